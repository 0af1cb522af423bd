/*
 * Fills the currency list once, then has reset() decide on each refresh what is selected and what
 * is enabled. The shared state is can_: reset() works it out from the user's right and the lock,
 * and preview() carries it to the Save button, also when the selection moves. Cancel runs reset()
 * again, and save() sends the selected code to the service, then reports the change through ctx.
 */
#include "darsova/ui/modules/settings/currency_tab.h"

#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/currency_lock.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::settings {

namespace {

namespace cur = i18n::currency;

constexpr int COMBO_MIN_WIDTH = 320;

}  // namespace

CurrencyTab::CurrencyTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    auto* layout = new QVBoxLayout(this);
    auto* card = new components::Card(this);
    auto* form = new QFormLayout(card);
    combo = components::named(new QComboBox(card), "currency_choice");
    combo->setMinimumWidth(COMBO_MIN_WIDTH);
    // Built once, in the language of the window (a language change builds a new one).
    const bool arabic = i18n::language() == QLatin1String("ar");
    // Each item shows the name followed by the code in brackets and carries the bare code as its
    // data, which reset() searches and save() reads.
    for (const auto& c : cur::CURRENCIES())
        combo->addItem(
            (arabic ? c.name_ar : c.name_fr) + QStringLiteral("  (") + c.code + QStringLiteral(")"), c.code);
    form->addRow(i18n::tr("currency.choose"), combo);
    layout->addWidget(card);

    locked = components::own_name(components::named(new QLabel(this), "Muted"), "currency_locked");
    locked->setWordWrap(true);
    locked->hide();
    layout->addWidget(locked);

    auto* bar = new QWidget(this);
    auto* flow = new components::FlowLayout(bar);
    btn_cancel = components::named(new QPushButton(i18n::tr("common.cancel"), bar), "currency_cancel");
    // Named "Primary" by the theme.
    btn_save = components::own_name(components::primary_button(i18n::tr("common.save")), "currency_save");
    btn_save->setParent(bar);
    flow->addWidget(btn_cancel);
    flow->addWidget(btn_save);
    layout->addWidget(bar);
    layout->addStretch(1);

    // Nothing can be chosen until the lock has been read.
    for (QWidget* w :
         {static_cast<QWidget*>(combo), static_cast<QWidget*>(btn_cancel), static_cast<QWidget*>(btn_save)})
        w->setEnabled(false);

    // Connected after the list is filled: the first addItem moves the current index from -1 to 0
    // and would already emit this signal.
    connect(combo, &QComboBox::currentIndexChanged, this, [this](int) { preview(); });
    connect(btn_cancel, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { reset(); }); });
    connect(btn_save, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { save(); }); });
}

void CurrencyTab::refresh() {
    reset();
}

void CurrencyTab::reset() {
    {
        // Without the blocker, moving the index would run preview() while can_ still holds the
        // answer of the previous reset(). The last line calls it once can_ is up to date.
        const QSignalBlocker quiet(combo);
        // findData gives -1 when the active code is not in the list, and the first currency is
        // then selected instead of a blank.
        const int index = combo->findData(cur::active_code());
        combo->setCurrentIndex(index >= 0 ? index : 0);
    }
    // Unreadable: shown as unlocked; the service refuses a save when it is in fact locked.
    const bool is_locked = components::query([](db::Session& s) {
                               return services::settings::currency_locked(s);
                           }).value_or(false);
    // Both conditions count: a user holding the right still gets false once the currency is
    // locked. Save is not set here but through preview().
    can_ = ctx.actor.can(perm::PARAMETRES_GERER) && !is_locked;
    combo->setEnabled(can_);
    btn_cancel->setEnabled(can_);
    // Greyed for one of two reasons, each said.
    const QString why = is_locked ? i18n::tr("currency.locked")
                        : can_    ? QString()
                                  : i18n::tr("common.no_right");
    // The list type is spelled out because the three pointers have different classes, from which
    // no common type can be deduced. An empty text removes an earlier tooltip.
    for (QWidget* w : std::initializer_list<QWidget*>{combo, btn_cancel, btn_save}) w->setToolTip(why);
    // Only the lock is written out under the card; a missing right shows in the tooltips alone.
    locked->setText(is_locked ? i18n::tr("currency.locked") : QString());
    locked->setVisible(is_locked);
    preview();
}

void CurrencyTab::preview() {
    btn_save->setEnabled(can_);
}

void CurrencyTab::save() {
    const QString code = combo->currentData().toString();
    // When the service fails, save() leaves the selection as it is, so the user can try again or
    // cancel.
    const auto saved = components::run_service(
        this, [&](db::Session& s) { services::settings::save_currency(s, ctx.actor, code); },
        QStringLiteral("common.saved"));
    if (saved) ctx.changed(this);
}

}  // namespace darsova::ui::settings
