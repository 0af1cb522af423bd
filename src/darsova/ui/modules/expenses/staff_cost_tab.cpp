/*
 * Turns one staff cost report into three cards and a table of lines. The constructor only lays out
 * the widgets and leaves the combos, card bodies and table empty, so months() has no range to give
 * until refresh() has filled the combos. Within a single database read, refresh() fills them,
 * takes the range back through months() and fetches the report; it then writes the cards with
 * card_text and the rows with write_line. print_report() shares only months() with that path: its
 * statement is built from the database, not from the rows on screen.
 */
#include "darsova/ui/modules/expenses/staff_cost_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/expense_reports.h"
#include "darsova/services/common.h"
#include "darsova/services/payroll/staff_costs.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/cell_texts.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/payroll/pay_lists.h"

namespace darsova::ui::expenses {

namespace {

using components::named;
namespace prl = services::payroll;

// The key serves twice: as the entry in the cards map and as the end of the body label's object
// name. The title is a translation key.
struct CardKey {
    const char* key;
    const char* title;
};
// The order here is the order of the grid's columns. refresh() looks the bodies up by these same
// keys with at(), which throws on a missing one, so a key renamed here must be renamed there too.
const CardKey CARDS[] = {
    {"teachers", "overview.teachers"}, {"drivers", "overview.drivers"}, {"combined", "overview.combined"}};

// The result goes into a rich text label, so labels and amounts are escaped before the bold and
// line break markup is put round them. When shown is false the totals are not read at all.
QString card_text(const prl::Totals& t, bool shown) {
    if (!shown) return i18n::tr("errors.permission_denied", {{"permission", QStringLiteral("paie")}});
    const auto line = [](const char* key, const Total& v, bool bold) {
        const QString amount = components::fmt_money(v).toHtmlEscaped();
        return i18n::tr(key).toHtmlEscaped() + QStringLiteral(" : ") +
               (bold ? QStringLiteral("<b>") + amount + QStringLiteral("</b>") : amount);
    };
    return line("overview.due", t.due, true) + QStringLiteral("<br>") +
           line("payroll.advances", t.advances, false) + QStringLiteral("<br>") +
           line("payroll.paid", t.paid, false) + QStringLiteral("<br>") + line("payroll.rest", t.rest, true) +
           QStringLiteral("<br>") + line("overview.open_advances", t.open_advances, false);
}

// A line's texts written into the table's cells; a year holds thousands of lines sharing a few
// dozen amounts, pay modes and states, each text made once per distinct value.
void write_line(components::CellTexts& texts, const prl::StaffLine& l, QString* cell) {
    // A pay mode is looked up only for a teacher's line that has a detail; the rest, drivers
    // included, read as a fixed salary, even when a driver's line carries a detail.
    const bool by_mode = l.population == QLatin1String("ENSEIGNANT") && !l.detail.isEmpty();
    // The prefixes keep the kinds of text apart in the shared memo: a population and a status with
    // the same code would otherwise get each other's text.
    cell[0] = texts.text(QStringLiteral("pop/") + l.population, [&](const QString&) {
        return i18n::tr(QStringLiteral("overview.pop_%1").arg(l.population));
    });
    cell[1] = l.person;
    cell[2] = l.mois;
    cell[3] = by_mode ? texts.text(QStringLiteral("mode/") + l.detail,
                                   [&](const QString&) {
                                       return i18n::tr(QStringLiteral("payroll.mode_%1").arg(l.detail));
                                   })
                      : texts.text(QStringLiteral("fixed"),
                                   [](const QString&) { return i18n::tr("overview.fixed_salary"); });
    cell[4] = texts.money(l.due);
    cell[5] = texts.money(l.advances);
    cell[6] = texts.money(l.paid);
    cell[7] = texts.money(l.rest());
    cell[8] = texts.text(QStringLiteral("status/") + l.status,
                         [&](const QString&) { return components::pay_status_text(l.status); });
}

}  // namespace

OverviewTab::OverviewTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m1 = named(new QComboBox, "overview_from");
    m2 = named(new QComboBox, "overview_to");
    btn_print = named(new QPushButton(i18n::tr("overview.print")), "overview_print");
    components::allow(btn_print, ctx.actor.can(perm::DOCUMENTS_VOIR));
    connect(btn_print, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { print_report(); }); });
    top->addWidget(new QLabel(i18n::tr("finance.from")));
    top->addWidget(m1);
    top->addWidget(new QLabel(i18n::tr("finance.to")));
    top->addWidget(m2);
    top->addWidget(btn_print);
    top->addStretch(1);
    layout->addLayout(top);

    auto* grid = new QGridLayout;
    int column = 0;
    for (const auto& [key, title_key] : CARDS) {
        auto* card = new components::Card(this);
        auto* inside = new QVBoxLayout(card);
        auto* title = named(new QLabel(i18n::tr(title_key), card), "PageTitle");
        // Short lines broken by <br>: no word wrap, whose height-for-width would make the page's
        // preferred height its minimum inside the window's scroll area.
        auto* body = new QLabel(card);
        body->setObjectName(QStringLiteral("overview_") + QLatin1String(key));
        body->setTextFormat(Qt::RichText);
        inside->addWidget(title);
        inside->addWidget(body);
        inside->addStretch(1);
        cards[QString::fromLatin1(key)] = body;
        grid->addWidget(card, 0, column++);
    }
    layout->addLayout(grid);

    // Nine headers, in the order in which write_line fills cell[0] to cell[8]; a column added or
    // moved here must change there as well.
    table = named(
        new components::DataTable(i18n::tr_all({"overview.population", "overview.person", "payroll.month",
                                                "overview.detail", "overview.due", "payroll.advances",
                                                "payroll.paid", "payroll.rest", "common.status"}),
                                  this),
        "overview_table");
    layout->addWidget(table, 1);
}

std::vector<QString> OverviewTab::months() const {
    QString a = m1->currentData().toString(), b = m2->currentData().toString();
    // The keys are compared as text, which relies on their sorting in date order. An empty key
    // sorts before the others, so after the swap testing a alone catches a missing month in either
    // combo.
    if (b < a) std::swap(a, b);
    if (a.isEmpty()) return {};
    return services::common::iter_months(services::common::month_bounds(a).first,
                                         services::common::month_bounds(b).first);
}

void OverviewTab::refresh() {
    // Both combos start on the current month, then keep the user's choice by its key.
    const QVariant start(services::common::month_key(clock::today()));
    // Taken before the refill below replaces the items. A combo with no items falls back to the
    // current month, so the first range is that single month.
    const QVariant keep1 = m1->count() ? m1->currentData() : start;
    const QVariant keep2 = m2->count() ? m2->currentData() : start;
    struct Loaded {
        prl::StaffCostReport report;
        bool transport = false;
    };
    // The month choices in the same read as the view: the first visit reads what a refresh reads.
    const auto loaded = components::query(
        [&](db::Session& s) {
            // This callback writes to the combos, so it has to run on the window's thread: Qt
            // widgets may not be touched from another.
            components::BusyCursor busy;
            const auto items = payroll::months_items(s);
            components::fill_combo(m1, items, std::nullopt, keep1);
            components::fill_combo(m2, items, std::nullopt, keep2);
            Loaded out;
            out.report = prl::staff_cost(s, ctx.actor, months());
            out.transport = services::settings::transport_enabled(s);
            return out;
        },
        this);
    if (!loaded) return;  // shown by query; the cards and lines stay
    const auto* report = &loaded->report;
    const bool transport = loaded->transport;

    cards.at(QStringLiteral("teachers"))->setText(card_text(report->teachers_total, report->show_teachers));
    // The report is fetched the same way whatever the switch says; transport only decides what is
    // displayed.
    if (transport) {
        cards.at(QStringLiteral("drivers"))->setText(card_text(report->drivers_total, report->show_drivers));
        // One visible population is enough for the combined card to show amounts instead of the
        // refusal.
        cards.at(QStringLiteral("combined"))
            ->setText(card_text(report->combined(), report->show_teachers || report->show_drivers));
    } else {
        // Clearing removes the amounts or refusal left by an earlier refresh, and the combined
        // card falls back to the teachers' totals and right.
        cards.at(QStringLiteral("drivers"))->clear();
        cards.at(QStringLiteral("combined"))
            ->setText(card_text(report->teachers_total, report->show_teachers));
    }

    // Teachers come first, then drivers. With 3 teacher lines and 2 driver lines, rows 0 to 2 are
    // teachers and row 3 reads drivers[0]; with transport off the count stays 3 and the drivers
    // are never indexed.
    const std::size_t teachers = report->teachers.size();
    const std::size_t count = teachers + (transport ? report->drivers.size() : 0);
    components::CellTexts texts;
    table->set_texts(count, [&](std::size_t i, QVariant& id, QString* cell) {
        // The identifier is just the position in this load, so it may point to another line after
        // the next refresh.
        id = QVariant::fromValue(static_cast<qlonglong>(i));
        write_line(texts, i < teachers ? report->teachers[i] : report->drivers[i - teachers], cell);
    });
}

void OverviewTab::print_report() {
    // Read from the combos at the click. The callback holds its own copies of the months and the
    // actor, so it does not depend on the tab's state when it runs.
    const auto chosen = months();
    components::print_pdf(this, i18n::tr("overview.print"), QStringLiteral("cout_personnel.pdf"),
                          [chosen, actor = ctx.actor](db::Session& s, const QString& path) {
                              return reports::expense_reports::staff_cost_pdf(s, chosen, path, actor);
                          });
}

}  // namespace darsova::ui::expenses
