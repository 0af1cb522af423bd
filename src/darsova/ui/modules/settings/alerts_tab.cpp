#include "darsova/ui/modules/settings/alerts_tab.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "darsova/database/models.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/finance/whatsapp.h"
#include "darsova/services/settings/alert_reads.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/quick_form.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::settings {

namespace {

using components::guarded;
using components::named;
namespace settings_reads = services::settings::reads;

constexpr int kThresholdMax = 500;
constexpr int kSpinWidth = 90;
constexpr int kParentsMinHeight = 260;

}  // namespace

AlertsTab::AlertsTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    const bool manage = ctx.actor.can(perm::PARAMETRES_GERER);
    const bool see_parents = ctx.actor.can(perm::PARENTS_VOIR);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* tabs = named(new QTabWidget(this), "alerts_tabs");
    outer->addWidget(tabs);

    // Parents to warn.
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    auto* hint = new QLabel(i18n::tr("settings.absence_threshold_hint"), content);
    hint->setObjectName(QStringLiteral("Muted"));
    hint->setWordWrap(true);
    col->addWidget(hint);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(i18n::tr("settings.absence_threshold"), content));
    threshold = named(new QSpinBox(content), "alerts_threshold");
    threshold->setRange(0, kThresholdMax);
    threshold->setMinimumWidth(kSpinWidth);
    threshold->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    components::allow(threshold, manage);
    row->addWidget(threshold);
    btn_save = components::own_name(components::primary_button(i18n::tr("common.save")), "alerts_save");
    components::allow(btn_save, manage);
    connect(btn_save, &QPushButton::clicked, this, [this] { guarded(this, [this] { save_threshold(); }); });
    row->addWidget(btn_save);
    row->addStretch(1);
    col->addLayout(row);
    parent_line = components::own_name(new QLabel(content), "alerts_summary");
    parent_line->setObjectName(QStringLiteral("Info"));
    parent_line->setWordWrap(true);
    col->addWidget(parent_line);
    parents = named(
        new components::DataTable(i18n::tr_all({"students.code", "nav.students", "settings.absences_col",
                                                "parents.name", "parents.phone"}),
                                  content, false),
        "alerts_parents");
    parents->setMinimumHeight(kParentsMinHeight);
    col->addWidget(parents, 1);
    auto* actions = new QHBoxLayout;
    btn_export = named(new QPushButton(i18n::tr("common.export_excel"), content), "alerts_export");
    components::allow(btn_export, see_parents && ctx.actor.can(perm::DOCUMENTS_EXPORTER));
    connect(btn_export, &QPushButton::clicked, this, [this] { guarded(this, [this] { export_parents(); }); });
    actions->addWidget(btn_export);
    btn_whatsapp = named(new QPushButton(i18n::tr("whatsapp.button"), content), "alerts_whatsapp");
    btn_whatsapp->setToolTip(i18n::tr("whatsapp.button_hint"));
    components::allow(btn_whatsapp, see_parents);
    connect(btn_whatsapp, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { whatsapp_absence(); }); });
    actions->addWidget(btn_whatsapp);
    actions->addStretch(1);
    col->addLayout(actions);
    tabs->addTab(components::scrollable(content), i18n::tr("settings.parent_alerts"));

    // Document alert delays.
    auto* docs = new QWidget;
    auto* dcol = new QVBoxLayout(docs);
    table =
        named(new components::DataTable(
                  i18n::tr_all({"transport.alert_type", "settings.delays", "pedagogy.active"}), docs, false),
              "alerts_table");
    dcol->addWidget(table, 1);
    btn_edit = named(new QPushButton(i18n::tr("common.edit"), docs), "alerts_edit");
    components::allow(btn_edit, manage);
    connect(btn_edit, &QPushButton::clicked, this, [this] { guarded(this, [this] { edit(); }); });
    dcol->addWidget(btn_edit, 0, Qt::AlignLeading);
    tabs->addTab(docs, i18n::tr("settings.alerts_documents"));
}

void AlertsTab::refresh() {
    load_parent_alerts();
    load_delays();
}

void AlertsTab::load_parent_alerts() {
    const auto read = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            return settings_reads::parent_alerts(s, ctx.actor, ctx.year_id);
        },
        this);
    if (!read) return;  // shown by query; what stood there stays
    threshold->setValue(read->threshold);
    if (read->threshold <= 0)
        parent_line->setText(i18n::tr("settings.parent_alerts_off"));
    else if (!read->allowed)
        parent_line->setText(i18n::tr("settings.parent_alerts_hidden"));
    else
        parent_line->setText(
            i18n::tr("settings.parent_alerts_line", {{"n", static_cast<long long>(read->alerts.size())},
                                                     {"t", static_cast<long long>(read->threshold)}}));
    std::vector<components::TableRow> rows;
    rows.reserve(read->alerts.size());
    for (const auto& a : read->alerts)
        rows.emplace_back(
            a.eleve_id,
            std::vector<i18n::Value>{a.code, a.eleve, static_cast<long long>(a.absences),
                                     components::text_cell(a.parent), components::phone_cell(a.telephone)});
    parents->set_rows(std::move(rows));
}

void AlertsTab::load_delays() {
    const auto read = components::query([](db::Session& s) { return settings_reads::delay_rows(s); });
    std::vector<components::TableRow> rows;
    if (read)
        for (const auto& r : *read)
            rows.emplace_back(QVariant(r.code), std::vector<i18n::Value>{r.label, r.delays, r.active_text});
    table->set_rows(std::move(rows));  // a failed read (only logged) empties the table
}

void AlertsTab::save_threshold() {
    const int n = threshold->value();
    const auto saved = components::run_service(
        this, [&](db::Session& s) { services::settings::save_absence_threshold(s, ctx.actor, n); },
        QStringLiteral("common.saved"));
    if (saved) ctx.changed(this);
}

void AlertsTab::whatsapp_absence() {
    if (!ctx.actor.can(perm::PARENTS_VOIR)) return;
    const QModelIndex current = parents->view()->currentIndex();
    if (!parents->selected_id().isValid() || !current.isValid()) {
        components::prompts().info(this, i18n::tr("students.select_student_first"));
        return;
    }
    // The cells as shown, in the view's order: the user may have sorted the table.
    const auto cell = [&](int column) {
        return parents->proxy()->index(current.row(), column).data().toString();
    };
    const QString name = cell(1);
    QString digits = cell(2);  // direction marks around the number in Arabic
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const int count = digits.toInt();
    const QString phone = cell(4);
    // An unreadable name has been shown; the message goes on without it.
    const QString centre =
        components::query(
            [](db::Session& s) { return services::settings::get(s, QStringLiteral("centre.nom")); }, this)
            .value_or(QString());
    namespace fin = services::finance;
    const auto url = fin::link(phone, fin::absence_text(name, count, centre));
    if (!url) {
        components::prompts().warn(this, i18n::tr("whatsapp.no_phone"));
        return;
    }
    components::prompts().open_url(QUrl(*url));
}

void AlertsTab::export_parents() {
    if (!ctx.actor.can(perm::PARENTS_VOIR)) return;
    components::export_shown_rows(this, ctx.actor, *parents, QStringLiteral("ELEVES"),
                                  QStringLiteral("alertes_parents"), i18n::tr("settings.parent_alerts"));
}

void AlertsTab::edit() {
    const QVariant rid = table->selected_id();
    if (!rid.isValid()) return;
    const QString code = rid.toString();
    const auto row = components::query([&](db::Session& s) { return settings_reads::delay_row(s, code); });
    if (!row || !*row) {
        // Gone since the list was read, or unreadable: the list shows what stands now.
        load_delays();
        return;
    }
    const auto values = components::ask_changes(
        this, (*row)->label,
        {components::FormRow(QStringLiteral("delays"), i18n::tr("settings.delays_hint"),
                             QStringLiteral("text"), (*row)->delays),
         components::FormRow(QStringLiteral("on"), i18n::tr("pedagogy.active"), QStringLiteral("check"),
                             (*row)->active)});
    if (!values) return;
    const QString delays = values->value(QStringLiteral("delays")).toString();
    const bool on = values->value(QStringLiteral("on")).toBool();
    const auto saved = components::run_service(
        this, [&](db::Session& s) { services::settings::save_alert(s, ctx.actor, code, delays, on); });
    if (saved) ctx.changed(this);
}

void AlertsTab::showEvent(QShowEvent* event) {
    // Under the style sheet a fixed-width spin box can lose its height to the row.
    threshold->setMinimumHeight(threshold->minimumSizeHint().height());
    QWidget::showEvent(event);
}

}  // namespace darsova::ui::settings
