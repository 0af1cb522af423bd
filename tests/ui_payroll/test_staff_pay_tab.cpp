// A salaried-staff category's pay tab: its people only, the months it opens, the detail before a
// computation, the tab of a user who may not see staff pay, and a person's month worked from open
// to reopened through the bar, with the documents' proposed names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "darsova/config.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/payroll/staff_pay_tab.h"
#include "pay_tab_view.h"
#include "salary_pay_view.h"
#include "salary_tab_support.h"
#include "services/test_staff_fixture.h"
#include "support/screens/screen_app.h"
#include "support/statement_count.h"

namespace darsova::testing {
namespace {

using namespace salary_tab;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::payroll::StaffPayTab;

// The category the tabs under test are opened for.
const QString CLEANING = QStringLiteral("SAL_NETTOYAGE");

// Runs the staff service fixture with the clock held in March 2025, the month that the queries and
// the expected file names spell out.
class StaffTabTest : public staff::StaffTest {
  protected:
    void SetUp() override {
        StaffTest::SetUp();
        // Set after the base SetUp. The date decides which month the tab selects at its first
        // show, so changing it means changing the "2025-03" literals as well.
        at_.emplace(clock::wall(QDate(2025, 3, 28), QTime(9, 5)));
    }
    void TearDown() override {
        // The clock is released before the base fixture is torn down, the reverse of the order in
        // SetUp.
        at_.reset();
        StaffTest::TearDown();
    }
    ui::components::AppContext context(const std::set<QString>& permissions = staff::kStaffPermissions) {
        return {actor_with(permissions), std::nullopt};
    }
    // Counts the periods of all categories, not just the one shown by the tab.
    long long periods() { return count("PERIODES_PAIE_PERSONNEL"); }
    // Gives an empty string when the person has no period for the month, so a missing row fails
    // the comparison with a status instead of stopping the test.
    QString period_status(Id staff_id) {
        return read([&](db::Session& s) {
            return s
                .scalar<QString>(
                    "SELECT statut FROM PERIODES_PAIE_PERSONNEL WHERE personnel_id = ? AND mois = ?",
                    staff_id, QStringLiteral("2025-03"))
                .value_or(QString());
        });
    }

    // Optional so that the clock can start after the base SetUp and end before the base TearDown,
    // which a plain member could not do.
    std::optional<clock::FixedClock> at_;
};

TEST_F(StaffTabTest, TheTabListsItsCategoryByNameAndItsMonthOpensEveryonesPeriods) {
    const Id sara = person("Alami", "Sara", "3000", CLEANING);
    const Id karim = person("Bennis", "Karim", "2500", CLEANING);
    // Of another category: absent from the table, yet counted among the periods opened below.
    person("Zaki", "Imane", "4000", QStringLiteral("SAL_SECURITE"));
    const Id gone = person("Archive", "Laila", "2000", CLEANING);
    // Archived: neither listed nor given a period, though of the right category.
    set_status(gone, QStringLiteral("ARCHIVE"));
    // Sara's month is computed and partly paid before the tab is built, so the table must show
    // stored figures: 3000 due less 1000 paid leaves 2000, hence PARTIEL.
    const Id p = computed_month("3000", sara);
    pay(p, "1000");
    ScriptedPrompts prompts;
    auto ctx = context();
    StaffPayTab tab(ctx, CLEANING);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    const auto shown = rows(*view.table);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (QStringList{"Alami Sara", money("3000"), money("3000"), money("0"), money("1000"),
                                     money("2000"), st("PARTIEL")}));
    // Without a computation the salary and the due amount are dashes while the other amounts are
    // zero. The salary on Karim's record appears only in the detail line, checked below.
    EXPECT_EQ(shown[1], (QStringList{"Bennis Karim", QStringLiteral("\u2014"), QStringLiteral("\u2014"),
                                     money("0"), money("0"), money("0"), st("NON_CALCULEE")}));
    // The total adds what was computed, so Karim's 2500 is not in the due amount, but he is
    // counted among the two people.
    EXPECT_EQ(view.totals->text(),
              i18n::tr("payroll.staff_total", {{"due", money("3000")}, {"paid", money("1000")}, {"n", 2}}));
    // Every category's people not archived got the month, as the overview opens it.
    EXPECT_EQ(periods(), 3);

    // Not computed: the record's salary, with no start date.
    view.table->select_id(karim);
    EXPECT_EQ(
        salary_pay_view(tab).calc_info->text(),
        i18n::tr("payroll.salary_line", {{"amount", money("2500")}, {"since", QStringLiteral("\u2014")}}) +
            QStringLiteral(" \u2014 ") + i18n::tr("payroll.not_computed"));
    EXPECT_EQ(prompts.calls().size(), 0u);
}

TEST_F(StaffTabTest, ATabTheUserMayNotSeeIsDisabledAndNeverRead) {
    person("Alami", "Sara", "3000", CLEANING);
    ScriptedPrompts prompts;
    // Two rights that are not for staff pay, so the tab is built for a user with permissions, just
    // not the one it asks for.
    auto ctx = context({QStringLiteral("documents.voir"), QStringLiteral("depenses.voir")});
    StaffPayTab tab(ctx, CLEANING);
    EXPECT_FALSE(tab.isEnabled());
    // Refreshed twice, so that neither the first show nor a later one runs a statement; even the
    // list of months is not read.
    const auto counted = statements_counted([&] {
        tab.refresh();
        tab.refresh();
    });
    EXPECT_EQ(counted.run, 0);
    EXPECT_EQ(prompts.calls().size(), 0u);
    EXPECT_EQ(periods(), 0);
    EXPECT_EQ(pay_tab_view(tab).month->count(), 0);

    // The same tab for a user who may see staff pay reads and opens the month.
    auto allowed = context();
    // On the same database, so the only difference from the tab above is the user's rights.
    StaffPayTab seen(allowed, CLEANING);
    EXPECT_TRUE(seen.isEnabled());
    seen.refresh();
    EXPECT_EQ(rows(*pay_tab_view(seen).table).size(), 1u);
    EXPECT_EQ(periods(), 1);
}

TEST_F(StaffTabTest, AStaffMembersMonthGoesFromOpenToComputedSettledClosedAndReopened) {
    const Id sara = person("Alami", "Sara", "3000", CLEANING);
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    auto ctx = context();
    StaffPayTab tab(ctx, CLEANING);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    ASSERT_EQ(tab.mois(), QStringLiteral("2025-03"));
    // The first show opened the period by itself; nothing in the test asked for it.
    EXPECT_EQ(period_status(sara), QStringLiteral("OUVERTE"));
    view.table->select_id(sara);

    // Answers are queued before the click, because the click opens the form and takes the answer
    // before it returns.
    prompts.answer_form(fill({{"indemn", "250"}}));
    tab.button("payroll.adjustments")->click();
    tab.button("payroll.compute")->click();
    // The salary of 3000 plus the 250 entered as an adjustment. The adjustment comes first because
    // the computation is what takes it in.
    EXPECT_EQ(row_of(*view.table, sara)[2], money("3250"));
    EXPECT_EQ(row_of(*view.table, sara)[6], st("NON_PAYE"));

    // An advance of 250 is given, then charged to the month by the next form, which proposes all
    // of it.
    prompts.answer_form(fill({{"amount", "250"}}));
    tab.button("payroll.advance")->click();
    prompts.answer_form_defaults();  // the whole advance
    tab.button("payroll.impute")->click();
    prompts.answer_form_defaults();  // the rest
    tab.button("payroll.pay")->click();
    // The 3250 due is covered by 250 of advance and 3000 of payment, the rest that the form
    // proposed, so the status is PAYE.
    EXPECT_EQ(row_of(*view.table, sara)[3], money("250"));
    EXPECT_EQ(row_of(*view.table, sara)[4], money("3000"));
    EXPECT_EQ(row_of(*view.table, sara)[6], st("PAYE"));
    // Each operation reloads the table, and the selection must survive it: the next button acts on
    // the selected person.
    EXPECT_EQ(view.table->selected_id().toLongLong(), sara);

    prompts.answer_confirm(true);
    tab.button("payroll.close")->click();
    EXPECT_EQ(period_status(sara), QStringLiteral("CLOTUREE"));
    EXPECT_EQ(row_of(*view.table, sara)[6], st("CLOTUREE"));
    prompts.answer_text(QStringLiteral("Prime oubliée"));
    tab.button("payroll.reopen")->click();
    // Reopening sets the stored status back to OUVERTE but leaves the computed amount and the
    // payments, so the table still says PAYE.
    EXPECT_EQ(period_status(sara), QStringLiteral("OUVERTE"));
    EXPECT_EQ(row_of(*view.table, sara)[2], money("3250"));
    EXPECT_EQ(row_of(*view.table, sara)[6], st("PAYE"));

    const QString slip = dir.filePath(QStringLiteral("bulletin.pdf"));
    prompts.answer_file(slip);
    tab.button("payroll.payslip")->click();
    // The document is written by a background task; without this wait the checks on the file could
    // run before it exists.
    ui::components::wait_for_background();
    const QString state = dir.filePath(QStringLiteral("etat.pdf"));
    prompts.answer_file(state);
    tab.button("payroll.month_state")->click();
    ui::components::wait_for_background();
    const auto asked = prompts.calls(PromptKind::SaveFile);
    ASSERT_EQ(asked.size(), 2u);
    const QDir exports(QDir(config::data_dir()).filePath(QStringLiteral("exports")));
    // The name proposed by the tab, not the one answered: the person's id and the month for a
    // payslip, the category and the month for the month's state.
    EXPECT_EQ(asked[0].text, exports.filePath(QStringLiteral("bulletin_personnel_%1_2025-03.pdf").arg(sara)));
    EXPECT_EQ(asked[1].text, exports.filePath(QStringLiteral("personnel_SAL_NETTOYAGE_2025-03.pdf")));
    EXPECT_TRUE(QFile::exists(slip));
    EXPECT_TRUE(QFile::exists(state));
    // Each document is opened once, from the path that was chosen, in the order the two were made.
    EXPECT_EQ(prompts.texts(PromptKind::OpenUrl),
              (QStringList{QUrl::fromLocalFile(slip).toString(), QUrl::fromLocalFile(state).toString()}));

    // One audit record for each operation above, and two IMPRESSION, for the payslip and the
    // month's state.
    for (const auto& [action, n] : std::vector<std::pair<const char*, long long>>{{"AJUSTEMENTS", 1},
                                                                                  {"CALCUL_PAIE", 1},
                                                                                  {"AVANCE", 1},
                                                                                  {"IMPUTATION_AVANCE", 1},
                                                                                  {"REGLEMENT_PERSONNEL", 1},
                                                                                  {"CLOTURE_PAIE", 1},
                                                                                  {"REOUVERTURE_PAIE", 1},
                                                                                  {"IMPRESSION", 2}})
        EXPECT_EQ(audits(action), n) << action;
    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);
    // A queued answer left over would mean that a form or question expected above did not open.
    EXPECT_EQ(prompts.unanswered(), 0);
}

}  // namespace
}  // namespace darsova::testing
