// The staff cost overview tab: its month choices, the range of months whichever combo holds the
// later one, the cards and lines each population shows only to an actor allowed to see its pay,
// the drivers left out of the screen while school transport is off, and the printed statement.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "darsova/database/base.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/modules/expenses/staff_cost_tab.h"
#include "expenses_support.h"
#include "staff_cost_view.h"
#include "support/actors.h"
#include "support/money_text.h"

namespace darsova::testing::expenses_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::expenses::OverviewTab;

// Makes March 2026 the current month, the one whose pay the fixture computes and both month combos
// start on.
const QDateTime NOW(QDate(2026, 3, 15), QTime(10, 0));

// Gives one teacher and one driver a computed pay for March 2026, 4000 and 2500, with nothing paid
// yet. Together they make the 6500 of the combined card.
class StaffCostTabTest : public ExpenseScreenTest {
  protected:
    void SetUp() override {
        ExpenseScreenTest::SetUp();
        // Rows go in parent first, because each one needs the id that the insert before it filled
        // in: teacher, then period, then calculation.
        write([&](db::Session& s) {
            models::Enseignant t;
            t.code = QStringLiteral("E-1");
            t.nom = QStringLiteral("Idrissi");
            t.prenom = QStringLiteral("Nadia");
            t.nom_latin = t.nom;
            db::insert(s, t);
            models::PeriodeRemunerationEnseignant p;
            p.enseignant_id = t.id;
            p.mois = QStringLiteral("2026-03");
            db::insert(s, p);
            models::CalculRemunerationEnseignant c;
            c.periode_id = p.id;
            c.mode = QStringLiteral("MENSUEL");
            c.montant_calcule = Money(4000);
            c.snapshot_json = QStringLiteral("{}");
            c.calcule_le = clock::now();
            db::insert(s, c);
            // The teacher's calculation is inserted directly, without the pay service, so the
            // period's status has to be set by hand. A period left without a calculation is listed
            // as not computed, as a later test shows.
            s.exec("UPDATE \"PERIODES_REMUNERATION_ENSEIGNANTS\" SET statut = 'CALCULEE' WHERE id = ?", p.id);

            models::Chauffeur d;
            d.code = QStringLiteral("CH-1");
            d.nom = QStringLiteral("Chafik");
            d.prenom = QStringLiteral("Omar");
            d.cin = QStringLiteral("D1");
            d.telephone = QStringLiteral("06");
            db::insert(s, d);
            namespace dps = services::driver_pay;
            // The driver goes through the real service instead. The salary must exist before the
            // period is computed, and since it starts on 1 January it covers March.
            dps::set_salary(s, admin, d.id, money_of(QStringLiteral("2500")), QDate(2026, 1, 1));
            dps::ledger.compute_period(s, admin,
                                       dps::ledger.get_period(s, admin, d.id, QStringLiteral("2026-03")).id);
        });
    }
    // Reads the first column only, one entry per line, so a population with two people would
    // appear twice.
    static QStringList populations(const OverviewTab& tab) {
        QStringList out;
        const auto* table = staff_cost_view(tab).table;
        for (int r = 0; r < table->model()->rowCount(); ++r) out << *table->model()->text(r, 0);
        return out;
    }
    // The text names the general "paie" permission whichever population is refused, so one
    // expected string serves both the teachers' card and the combined one.
    static QString denied() {
        return i18n::tr("errors.permission_denied", {{"permission", QStringLiteral("paie")}});
    }
};

// Uses two tabs in turn, one without an active school year and one with it. No background wait
// follows refresh(), so this tab must have filled its combos by the time the call returns.
TEST_F(StaffCostTabTest, MonthChoicesStartOnTheCurrentMonthAndTheRangeIgnoresTheComboOrder) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    {
        OverviewTab tab(ctx);
        const auto view = staff_cost_view(tab);
        EXPECT_EQ(view.m1->count(), 0);  // built without reading
        tab.refresh();
        EXPECT_EQ(view.m1->count(), 1);  // no active year: the current month alone
        EXPECT_EQ(view.m1->currentData().toString(), QStringLiteral("2026-03"));
    }
    write([&](db::Session& s) {
        namespace ped = services::pedagogy;
        // September 2024 to June 2025 gives ten months. The current month, March 2026, lies
        // outside that year and is added in front, which makes the eleven choices expected below.
        const auto year = ped::save_school_year(s, admin, QStringLiteral("2024-2025"), QDate(2024, 9, 1),
                                                QDate(2025, 6, 30));
        ped::set_active_year(s, admin, year.id);
    });
    OverviewTab tab(ctx);
    const auto view = staff_cost_view(tab);
    tab.refresh();
    ASSERT_EQ(view.m1->count(), 11);  // the current month first, then the year's, newest first
    EXPECT_EQ(view.m1->itemData(0).toString(), QStringLiteral("2026-03"));
    EXPECT_EQ(view.m1->itemData(1).toString(), QStringLiteral("2025-06"));
    EXPECT_EQ(view.m2->currentData().toString(), QStringLiteral("2026-03"));
    view.m1->setCurrentIndex(view.m1->findData(QStringLiteral("2025-05")));
    // May 2025 to March 2026 is 8 + 3 = 11 months. The match with the eleven choices is a
    // coincidence: the range also holds July 2025 to February 2026, which the combos do not offer.
    const std::vector<QString> range = tab.months();
    ASSERT_EQ(range.size(), 11u);
    EXPECT_EQ(range.front(), QStringLiteral("2025-05"));
    EXPECT_EQ(range.back(), QStringLiteral("2026-03"));
    // Now the first combo holds the later month and the second the earlier one. months() must
    // still return the same list, oldest first.
    view.m2->setCurrentIndex(view.m2->findData(QStringLiteral("2025-05")));
    view.m1->setCurrentIndex(view.m1->findData(QStringLiteral("2026-03")));
    EXPECT_EQ(tab.months(), range);
}

// Checks the table lines, each population's card and the combined card under the same rights, so
// that an amount hidden in one place does not come back through the sum in another.
TEST_F(StaffCostTabTest, EachPopulationShowsOnlyWithItsPayRightAndDriversOnlyWithTransport) {
    clock::FixedClock at(NOW);
    const QString teacher = i18n::tr("overview.pop_ENSEIGNANT"), driver = i18n::tr("overview.pop_CHAUFFEUR");
    struct Case {
        const char* what;
        std::set<QString> left_out;
        bool transport;
        QStringList lines;
        bool teachers_shown, drivers_shown, drivers_empty;
        const char* combined_due;  // empty: refused
    };
    // The combined amount adds up only what may be shown: 4000 + 2500 = 6500 with everything, 4000
    // when the drivers are refused or transport is off. With neither population left, the card
    // shows the refusal.
    const Case cases[] = {
        {"both", {}, true, {teacher, driver}, true, true, false, "6500"},
        {"teachers only", {"paie_chauffeurs.voir"}, true, {teacher}, true, false, false, "4000"},
        {"transport off", {}, false, {teacher}, true, false, true, "4000"},
        {"drivers only, transport off", {"paie_enseignants.voir"}, false, {}, false, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the tab is built and refreshed, and set again in every case, because the
        // setting would otherwise carry over from the case before.
        set_transport(c.transport);
        ScriptedPrompts prompts;
        auto ctx = context(every_permission_but(c.left_out));
        OverviewTab tab(ctx);
        const auto view = staff_cost_view(tab);
        tab.refresh();
        EXPECT_EQ(populations(tab), c.lines);
        // Cards hold rich text that opens with the amount due in bold. Only this beginning is
        // compared, so the lines after it can change without breaking the test.
        const auto due = [](const char* amount) {
            return i18n::tr("overview.due") + QStringLiteral(" : <b>") +
                   ui::components::fmt_money(Decimal::from_string(amount)) + QStringLiteral("</b>");
        };
        const QString teachers = view.cards.at(QStringLiteral("teachers"))->text();
        const QString drivers = view.cards.at(QStringLiteral("drivers"))->text();
        const QString combined = view.cards.at(QStringLiteral("combined"))->text();
        EXPECT_EQ(teachers.startsWith(due("4000")), c.teachers_shown) << teachers.toStdString();
        // The refusal must be the whole text of the card, and appear exactly when the teachers'
        // amount does not.
        EXPECT_EQ(teachers == denied(), !c.teachers_shown);
        // With transport off the drivers' card is blank instead of refused, even for an actor who
        // holds the right to see driver pay.
        if (c.drivers_empty)
            EXPECT_TRUE(drivers.isEmpty());
        else
            EXPECT_EQ(drivers.startsWith(due("2500")), c.drivers_shown) << drivers.toStdString();
        // Tests the first character: an empty string starts with the terminating zero and so
        // selects the refused branch.
        if (*c.combined_due)
            EXPECT_TRUE(combined.startsWith(due(c.combined_due))) << combined.toStdString();
        else
            EXPECT_EQ(combined, denied());
        EXPECT_EQ(prompts.calls().size(), 0u);
    }
}

// Lines of one month that differ in every shown text: each keeps its own population, detail,
// amounts and state, none takes another line's (the texts are made once per distinct value).
TEST_F(StaffCostTabTest, EachLineShowsItsOwnDetailAmountsAndState) {
    clock::FixedClock at(NOW);
    set_transport(true);
    QString waiting, nadia, omar;
    // Adds a second teacher whose March period has no calculation, so the table mixes a line not
    // yet computed with two that are computed but unpaid.
    write([&](db::Session& s) {
        models::Enseignant t;
        t.code = QStringLiteral("E-2");
        t.nom = QStringLiteral("Amrani");
        t.prenom = QStringLiteral("Karim");
        t.nom_latin = t.nom;
        db::insert(s, t);
        waiting = t.nom_complet();
        models::PeriodeRemunerationEnseignant p;
        p.enseignant_id = t.id;
        p.mois = QStringLiteral("2026-03");
        db::insert(s, p);  // not computed yet: owes nothing so far
        // Full names are taken from the model, so the expected lines follow whatever order and
        // spacing it gives them.
        nadia = db::select<models::Enseignant>(s, "WHERE code = 'E-1'").at(0).nom_complet();
        omar = db::select<models::Chauffeur>(s, "WHERE code = 'CH-1'").at(0).nom_complet();
    });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    OverviewTab tab(ctx);
    const auto view = staff_cost_view(tab);
    tab.refresh();
    namespace uc = ui::components;
    const auto money = [](const char* amount) { return uc::fmt_money(Decimal::from_string(amount)); };
    const QString teacher = i18n::tr("overview.pop_ENSEIGNANT"), driver = i18n::tr("overview.pop_CHAUFFEUR");
    const QString fixed = i18n::tr("overview.fixed_salary");
    const QString month = QStringLiteral("2026-03");
    // Teachers come before drivers, and Amrani before Idrissi although added later. The uncomputed
    // line shows the fixed-salary text and zeros, while the computed teacher shows the mode of the
    // calculation.
    const std::vector<QStringList> expected = {
        {teacher, waiting, month, fixed, money("0"), money("0"), money("0"), money("0"),
         uc::pay_status_text(QStringLiteral("NON_CALCULEE"))},
        {teacher, nadia, month, i18n::tr("payroll.mode_MENSUEL"), money("4000"), money("0"), money("0"),
         money("4000"), uc::pay_status_text(QStringLiteral("NON_PAYE"))},
        {driver, omar, month, fixed, money("2500"), money("0"), money("0"), money("2500"),
         uc::pay_status_text(QStringLiteral("NON_PAYE"))},
    };
    // Has to stop the test on a mismatch, since the loop uses the table's row number as an index
    // into the expected lines.
    ASSERT_EQ(view.table->model()->rowCount(), static_cast<int>(expected.size()));
    for (int r = 0; r < view.table->model()->rowCount(); ++r) {
        SCOPED_TRACE(r);
        QStringList shown;
        // Runs over every column the table has, so a column added to the screen makes the lists
        // differ in length and fails here until the expected lines are extended.
        for (int c = 0; c < view.table->model()->columnCount(); ++c)
            shown << *view.table->model()->text(r, c);
        EXPECT_EQ(shown, expected[static_cast<std::size_t>(r)]);
    }
    EXPECT_EQ(prompts.calls().size(), 0u);
}

// The button's state is read without a refresh, so it must be settled when the tab is built. The
// first block ends before the second set of scripted prompts is created, which keeps the two from
// overlapping.
TEST_F(StaffCostTabTest, ThePrintButtonNeedsTheDocumentsRightAndWritesTheStatementOfTheMonths) {
    clock::FixedClock at(NOW);
    {
        ScriptedPrompts prompts;
        auto ctx = context(every_permission_but({QStringLiteral("documents.voir")}));
        OverviewTab tab(ctx);
        const auto view = staff_cost_view(tab);
        EXPECT_FALSE(view.btn_print->isEnabled());
    }
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    OverviewTab tab(ctx);
    const auto view = staff_cost_view(tab);
    tab.refresh();
    const QString path = QDir(data_->path()).filePath(QStringLiteral("cout.pdf"));
    // Queued before the click for the save dialog. Both combos still stand on the current month,
    // so the statement covers March 2026 alone.
    prompts.answer_file(path);
    view.btn_print->click();
    // Printing finishes in the background, unlike the refresh of this tab, so the file, the
    // opening and the audit entry can be checked only after this wait.
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);
    EXPECT_TRUE(
        prompts.calls(PromptKind::SaveFile).at(0).text.endsWith(QStringLiteral("cout_personnel.pdf")));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 1);
    // Exactly one audit entry may name the document and its month. A second one would mean that a
    // single click was recorded twice.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'IMPRESSION' AND details "
                             "LIKE '%cout_personnel%2026-03%'")),
        1);
}

}  // namespace
}  // namespace darsova::testing::expenses_ui
