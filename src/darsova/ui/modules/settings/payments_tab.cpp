/*
 * Edits two independent things: the receipt prefix, through its own field and button, and the
 * payment modes, through a RefTab driven by the callbacks of modes_editor(). refresh() reloads
 * both; prefix_state_ remembers the prefix it showed, so that save_prefix() can tell whether there
 * is anything to write. The right to change either is read once, when the tab is built.
 */
#include "darsova/ui/modules/settings/payments_tab.h"

#include <QDate>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/settings/settings_reads.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::settings {

namespace {

namespace settings = services::settings;
namespace settings_reads = services::settings::reads;
using components::Field;
using components::FieldValues;
using components::TableRow;
using Id = std::int64_t;

// Serves both as the value settings::get falls back on and as the text shown when the query itself
// fails.
const QString DEFAULT_PREFIX = QStringLiteral("RC");

// Builds the editor from three callbacks: rows fills the list, item loads one mode into the form,
// save writes the form back. RefTab decides when each of them runs.
components::RefTab* modes_editor(components::AppContext& ctx, bool can_edit, QWidget* parent) {
    // A copy, which the save callback copies again: the callback outlives this function, so a
    // reference to this local would dangle.
    const services::Actor actor = ctx.actor;
    static constexpr const char* COLUMNS[] = {"pedagogy.code", "pedagogy.label_fr", "pedagogy.label_ar",
                                              "settings.needs_reference", "pedagogy.active"};
    const QStringList columns = i18n::tr_all(COLUMNS);
    // The keys code, fr, ar, ref and actif tie these fields to the map built by item and to the
    // lookups in save; renaming one means changing all three places.
    std::vector<Field> fields{
        Field(QStringLiteral("code"), i18n::tr("pedagogy.code"), QStringLiteral("text"), true),
        Field(QStringLiteral("fr"), i18n::tr("pedagogy.label_fr"), QStringLiteral("text"), true),
        Field(QStringLiteral("ar"), i18n::tr("pedagogy.label_ar"), QStringLiteral("text"), false),
        Field(QStringLiteral("ref"), i18n::tr("settings.needs_reference"), QStringLiteral("bool"), false, {},
              0, 1, false),
        Field(QStringLiteral("actif"), i18n::tr("pedagogy.active"), QStringLiteral("bool")),
    };
    auto rows = [](db::Session& s) {
        std::vector<TableRow> out;
        const QString yes = i18n::tr("common.yes");
        const QString no = i18n::tr("common.no");
        // Cells follow the order of COLUMNS. The reference cell is left blank rather than saying
        // no, while the active cell spells out both answers: an active mode that needs no
        // reference ends with a blank, then yes.
        for (const auto& m : settings_reads::payment_modes(s))
            out.emplace_back(
                m.id, std::vector<i18n::Value>{m.code, m.libelle_fr, m.libelle_ar,
                                               m.exige_reference ? yes : QString(), m.actif ? yes : no});
        return out;
    };
    // Reads the mode again by its id instead of reusing the row, whose last two cells are
    // translated words; the form needs the real booleans.
    auto item = [](db::Session& s, Id id) {
        const auto m = settings_reads::payment_mode(s, id);
        return QVariantMap{{QStringLiteral("code"), m.code},
                           {QStringLiteral("fr"), m.libelle_fr},
                           {QStringLiteral("ar"), m.libelle_ar},
                           {QStringLiteral("ref"), m.exige_reference},
                           {QStringLiteral("actif"), m.actif}};
    };
    // The id is handed to the service as it came, present or empty, and the id of the written mode
    // is returned to the editor.
    auto save = [actor](db::Session& s, std::optional<Id> id, const FieldValues& d) -> std::optional<Id> {
        const auto text = [&](const char* key) { return d.value(QString::fromLatin1(key)).toString(); };
        return settings::save_payment_mode(s, actor, text("code"), text("fr"), text("ar"),
                                           d.value(QStringLiteral("ref")).toBool(),
                                           d.value(QStringLiteral("actif")).toBool(), id)
            .id;
    };
    return new components::RefTab(ctx, columns, std::move(fields), rows, item, save, can_edit, {}, parent);
}

}  // namespace

PaymentsTab::PaymentsTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    const bool can = ctx.actor.can(perm::PARAMETRES_GERER);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(i18n::tr("settings.receipt_prefix"), this));
    prefix = components::named(new QLineEdit(this), "payments_prefix");
    prefix->setMaximumWidth(120);
    row->addWidget(prefix);
    btn_prefix = components::named(new QPushButton(i18n::tr("common.save"), this), "payments_prefix_save");
    components::allow(btn_prefix, can);
    row->addWidget(btn_prefix);
    example = components::own_name(components::named(new QLabel(this), "Muted"), "payments_example");
    // The stretch gives the example the width left over by the narrow prefix field.
    row->addWidget(example, 1);
    layout->addLayout(row);
    layout->addWidget(new QLabel(i18n::tr("settings.payment_modes"), this));
    modes = components::named(modes_editor(ctx, can, this), "payments_modes");
    layout->addWidget(modes, 1);
    connect(btn_prefix, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { save_prefix(); }); });
}

void PaymentsTab::refresh() {
    const auto stored = components::query([](db::Session& s) {
        return settings::get(s, QString::fromLatin1(settings::RECEIPT_PREFIX_KEY), DEFAULT_PREFIX);
    });
    // Unreadable: the default, which is what the receipts would carry on a fresh centre.
    const QString shown = stored ? *stored : DEFAULT_PREFIX;
    prefix->setText(shown);
    // Taken after setText, so that the remembered value is the one just shown; the other way
    // round, an untouched field would count as changed.
    prefix_state_.loaded({prefix});
    // With the prefix RC in the year 2030 this gives RC-2030-000001. It goes through i18n::ltr
    // below because a right-to-left sentence could otherwise display the parts around the hyphens
    // in another order.
    const QString first =
        shown + QStringLiteral("-") + QString::number(clock::today().year()) + QStringLiteral("-000001");
    example->setText(i18n::tr("settings.receipt_example", {{QStringLiteral("example"), i18n::ltr(first)}}));
    // Independent of the prefix query: the list is reloaded even when the prefix could not be
    // read.
    modes->refresh();
}

void PaymentsTab::save_prefix() {
    if (prefix_state_.unchanged()) return;  // nothing changed: nothing to write
    const QString typed = prefix->text();
    const auto saved = components::run_service(
        this, [&](db::Session& s) { settings::save_numbering(s, ctx.actor, typed); },
        QStringLiteral("common.saved"));
    // Neither the example nor prefix_state_ is updated here; both move only in refresh().
    if (saved) ctx.changed(this);
}

}  // namespace darsova::ui::settings
