// The drivers' pay tab: who the month lists and its totals, the detail of the selected driver's
// month, the operations' forms (read without opening the month), a driver's month worked from open
// to reopened through the bar, and the documents' proposed names.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>

#include "darsova/config.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/payroll/driver_pay_tab.h"
#include "pay_tab_view.h"
#include "salary_pay_view.h"
#include "salary_tab_support.h"
#include "services/test_driver_pay_fixture.h"
#include "support/screens/screen_app.h"

namespace darsova::testing {
namespace {

using namespace salary_tab;
namespace dps = services::driver_pay;
using ui::components::AmountField;
using ui::components::PromptKind;
using ui::components::QuickForm;
using ui::components::ScriptedPrompts;
using ui::payroll::DriverPayTab;

// Stands in the base and net cells of a month that is not computed, where a zero would read as a
// computed figure.
const QString DASH = QStringLiteral("\u2014");

// The driver pay fixture with the clock held at 28 March 2025, 09:05, which makes 2025-03 the
// month the tab opens on. The expected dates, months and file names below depend on that day.
class DriverTabTest : public driver_pay::DriverPayTest {
  protected:
    void SetUp() override {
        DriverPayTest::SetUp();
        at_.emplace(clock::wall(QDate(2025, 3, 28), QTime(9, 5)));
    }
    void TearDown() override {
        // Released before the base teardown, the reverse of SetUp.
        at_.reset();
        DriverPayTest::TearDown();
    }
    // Takes the set by value, so adding the documents right changes neither the fixture's constant
    // nor the caller's set. Even a test that passes a narrow set gets that right, which matters
    // when it checks which buttons are enabled.
    ui::components::AppContext context(std::set<QString> permissions = driver_pay::kDriverPayPermissions) {
        permissions.insert(QStringLiteral("documents.voir"));
        return {actor_with(permissions), std::nullopt};
    }
    // The year 2024-09..2025-06, active, so that the tab offers its months.
    void active_year() {
        const auto a = actor_with(kStructurePermissions);
        write([&](db::Session& s) {
            namespace ped = services::pedagogy;
            // The year is saved first because activating it needs the identifier that the save
            // returns.
            const auto y = ped::save_school_year(s, a, QStringLiteral("2024-2025"), QDate(2024, 9, 1),
                                                 QDate(2025, 6, 30));
            ped::set_active_year(s, a, y.id);
        });
    }
    // Counts the driver's months whatever their date or status, so zero proves that nothing opened
    // one. COUNT yields a row even when nothing matches, hence the direct dereference.
    long long periods(Id driver_id) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>(
                "SELECT COUNT(*) FROM PERIODES_PAIE_CHAUFFEURS WHERE chauffeur_id = ?", driver_id);
        });
    }
    // The status of March 2025 alone; an empty string when the driver has no record for that
    // month.
    QString period_status(Id driver_id) {
        return read([&](db::Session& s) {
            return s
                .scalar<QString>(
                    "SELECT statut FROM PERIODES_PAIE_CHAUFFEURS WHERE chauffeur_id = ? AND mois = ?",
                    driver_id, QStringLiteral("2025-03"))
                .value_or(QString());
        });
    }

    std::optional<clock::FixedClock> at_;
};

// Five drivers cover the listing rule: a computed month, a salary without a computation, a month
// without a salary, neither of the two, and an archived driver with a month. The first three are
// listed, sorted by name, and the last two are left out.
TEST_F(DriverTabTest, TheMonthListsPaidDriversByNameWithTheirFiguresAndTotals) {
    const Id tazi = driver("Tazi", "Omar");
    salary(tazi, "1000", QDate(2025, 1, 1));
    const Id alaoui = driver("Alaoui", "Said");
    const Id paid = computed_month("2000", alaoui);
    pay(paid, "500");
    // Only the charged part of the advance counts against the month: 2000 due, less 500 paid and
    // 200 of the 300 advanced, leaves the 1300 expected below.
    impute(advance(alaoui, "300"), paid, "200");
    const Id idle = driver("Berrada", "Ali");  // neither salary nor month: not listed
    const Id old = driver("Chraibi", "Hind");  // a month without salary: listed
    period(old);
    const Id gone = driver("Archive", "Nadia", "ARCHIVE");
    period(gone);
    ScriptedPrompts prompts;
    auto ctx = context();
    DriverPayTab tab(ctx);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    const auto shown = rows(*view.table);
    ASSERT_EQ(shown.size(), 3u);
    // The cells run name, base, net, charged advances, settlements, rest and status; the later
    // tests pick cells by these positions, such as 5 for the rest and 6 for the status.
    EXPECT_EQ(shown[0], (QStringList{"Alaoui Said", money("2000"), money("2000"), money("200"), money("500"),
                                     money("1300"), st("PARTIEL")}));
    EXPECT_EQ(shown[1][0], QStringLiteral("Chraibi Hind"));
    EXPECT_EQ(shown[2],
              (QStringList{"Tazi Omar", DASH, DASH, money("0"), money("0"), money("0"), st("NON_CALCULEE")}));
    EXPECT_TRUE(row_of(*view.table, idle).isEmpty());
    EXPECT_TRUE(row_of(*view.table, gone).isEmpty());
    // The computed months count in the due total; settlements and imputed advances in the paid one.
    EXPECT_EQ(view.totals->text(),
              i18n::tr("payroll.drivers_total", {{"due", money("2000")}, {"paid", money("700")}, {"n", 3}}));
    // The overview opened the month of the driver paid that month, and of no one else.
    EXPECT_EQ(period_status(tazi), QStringLiteral("OUVERTE"));
    EXPECT_EQ(periods(idle), 0);
    // Refreshing the list selects nobody, so the detail line still asks for a person.
    EXPECT_EQ(salary_pay_view(tab).calc_info->text(), i18n::tr("payroll.select_person"));
    EXPECT_EQ(prompts.calls().size(), 0u);
}

// Follows one driver's detail from a salary line to a full computation, then through two other
// months. Elements and settlements belong to the month shown, whereas advances belong to the
// driver and stay listed when the month changes.
TEST_F(DriverTabTest, TheDetailShowsTheSalaryLineUntilComputedThenTheComputationAndItsRows) {
    active_year();
    const Id tazi = driver("Tazi", "Omar");
    salary(tazi, "1000", QDate(2025, 1, 1));
    const Id p = period(tazi);
    element(p, "PRIME", "150", "Prime de fête");
    // A month computed once, under a salary no longer on record for it.
    const Id old = driver("Chraibi", "Hind");
    const Id december = period(old, "2024-12");
    write([&](db::Session& s) {
        // Writing the net directly makes the month count as computed without a salary on record, a
        // state that computing it from a salary would not give.
        s.exec("UPDATE PERIODES_PAIE_CHAUFFEURS SET net_du = 500 WHERE id = ?", december);
    });
    ScriptedPrompts prompts;
    auto ctx = context();
    DriverPayTab tab(ctx);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    view.table->select_id(tazi);
    EXPECT_EQ(salary_pay_view(tab).calc_info->text(),
              i18n::tr("payroll.salary_line",
                       {{"amount", money("1000")}, {"since", QStringLiteral("01/01/2025")}}) +
                  QStringLiteral(" \u2014 ") + i18n::tr("payroll.not_computed"));
    EXPECT_EQ(rows(*salary_pay_view(tab).t_elems),
              (std::vector<QStringList>{{i18n::tr("payroll.el_PRIME"), "Prime de fête", money("150")}}));
    EXPECT_EQ(salary_pay_view(tab).calc_info->layoutDirection(), Qt::LeftToRight);

    // The computation gives 1000 + 150 = 1150. The steps that follow charge 100 of an advance and
    // settle 1100, so the rest ends at 1150 - 100 - 1100 = -50.
    compute(p);
    const Id a1 = advance(tazi, "400", QDate(2025, 2, 10));
    impute(a1, p, "100");
    const Id a2 = advance(tazi, "50", QDate(2025, 3, 2));
    // Cancelled before anything is charged to it, this advance must still be listed, but with zero
    // left rather than its 50.
    write([&](db::Session& s) { dps::ledger.cancel_advance(s, actor, a2, QStringLiteral("erreur")); });
    const Id r = pay(p, "300");
    // The cancelled 300 must drop out of the paid total: counted, it would make that total 1400
    // and the rest -350.
    write([&](db::Session& s) { dps::ledger.cancel_payment(s, actor, r, QStringLiteral("erreur")); });
    write([&](db::Session& s) {
        // The rest is 1050 at this point, so 1100 goes beyond it; the exceptional flag and its
        // reason let the settlement through.
        dps::ledger.record_payment(s, actor, p, money_of("1100"), mode(), QDate(2025, 3, 30),
                                   QStringLiteral("R-1"), true, QStringLiteral("fin de contrat"));
    });
    tab.refresh();
    EXPECT_EQ(salary_pay_view(tab).calc_info->text(),
              i18n::tr("payroll.driver_calc_line", {{"base", money("1000")},
                                                    {"primes", money("150")},
                                                    {"indemn", money("0")},
                                                    {"retenues", money("0")},
                                                    {"net", money("1150")},
                                                    {"adv", money("100")},
                                                    {"paid", money("1100")},
                                                    {"rest", money("-50")}}));
    // The label is read from the database, so the check does not depend on the wording stored for
    // cash.
    const QString cash = read([&](db::Session& s) {
        return *s.scalar<QString>("SELECT libelle_fr FROM MODES_PAIEMENT WHERE code = 'ESPECES'");
    });
    // Every settlement, the cancelled one included; the exceptional one marked.
    auto pays = rows(*salary_pay_view(tab).t_pay);
    // Sorting fixes an order for the comparison, so the test does not hold the table to one. The
    // rows compare as text from their first cell, which puts 30/03/2025 before 31/03/2025.
    std::sort(pays.begin(), pays.end());
    EXPECT_EQ(
        pays,
        (std::vector<QStringList>{
            {"30/03/2025", money("1100"), cash, "R-1", i18n::tr("common.yes"), i18n::tr("status.VALIDE")},
            {"31/03/2025", money("300"), cash, "", "", i18n::tr("status.ANNULE")}}));
    // Every advance of the driver, newest first; the cancelled one with nothing left.
    EXPECT_EQ(
        rows(*salary_pay_view(tab).t_adv),
        (std::vector<QStringList>{
            {"02/03/2025", money("50"), money("0"), money("0"), "avance", i18n::tr("status.ANNULE")},
            {"10/02/2025", money("400"), money("100"), money("300"), "avance", i18n::tr("status.VALIDE")}}));

    // Another month keeps the driver selected and shows that month; a month without salary says
    // so even when computed.
    view.month->setCurrentIndex(view.month->findData(QStringLiteral("2025-02")));
    EXPECT_EQ(view.table->selected_id().toLongLong(), tazi);
    // The salary runs from January, so February has a salary line but no computation, and the line
    // ends with the words for that.
    EXPECT_TRUE(salary_pay_view(tab).calc_info->text().endsWith(i18n::tr("payroll.not_computed")));
    EXPECT_EQ(rows(*salary_pay_view(tab).t_pay).size(), 0u);
    // Both advances remain although February has no settlement, because they are listed by driver
    // and not by month.
    EXPECT_EQ(rows(*salary_pay_view(tab).t_adv).size(), 2u);
    view.month->setCurrentIndex(view.month->findData(QStringLiteral("2024-12")));
    view.table->select_id(old);
    EXPECT_EQ(salary_pay_view(tab).calc_info->text(), i18n::tr("payroll.no_salary"));
    EXPECT_EQ(rows(*salary_pay_view(tab).t_adv).size(), 0u);
    EXPECT_EQ(prompts.calls().size(), 0u);
}

// Breaks the elements read between two selections. The danger covered is the second driver's name
// standing beside the first one's figures, so the detail must come out empty after the failure and
// not merely unchanged.
TEST_F(DriverTabTest, AFailedDetailReadIsShownOnceAndLeavesNoOtherDriversFigures) {
    const Id tazi = driver("Tazi", "Omar");
    const Id p = computed_month("1000", tazi);
    element(p, "PRIME", "100");
    const Id alaoui = driver("Alaoui", "Said");
    salary(alaoui, "900", QDate(2025, 1, 1));
    ScriptedPrompts prompts;
    auto ctx = context();
    DriverPayTab tab(ctx);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    view.table->select_id(tazi);
    // Stops the test unless the first driver's row is on screen; without it, the empty table
    // expected at the end would prove nothing.
    ASSERT_EQ(rows(*salary_pay_view(tab).t_elems).size(), 1u);
    // The table is renamed only after the first selection, so just the second driver's read can
    // fail. The name is put back before the checks, which look at what the widgets hold and at the
    // prompts already recorded.
    write([](db::Session& s) { s.exec("ALTER TABLE ELEMENTS_PAIE_CHAUFFEURS RENAME TO GONE"); });
    view.table->select_id(alaoui);
    write([](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO ELEMENTS_PAIE_CHAUFFEURS"); });
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(prompts.calls().size(), 1u);
    EXPECT_TRUE(rows(*salary_pay_view(tab).t_elems).empty());
    EXPECT_TRUE(rows(*salary_pay_view(tab).t_adv).empty());
    EXPECT_TRUE(salary_pay_view(tab).calc_info->text().isEmpty());
}

// The driver is listed but never selected. The loop leaves out the month's statement, whose
// document covers the drivers' salaries as a whole and carries no driver in its proposed name.
TEST_F(DriverTabTest, EveryOperationWithoutASelectedDriverOnlyAsksToSelectOne) {
    salary(driver(), "1000", QDate(2025, 1, 1));
    ScriptedPrompts prompts;
    auto ctx = context();
    DriverPayTab tab(ctx);
    tab.refresh();  // the first show
    // The journal is compared with a count taken beforehand, so entries written while the data was
    // set up do not matter.
    const long long before = audits("AVANCE") + audits("CALCUL_PAIE");
    for (const char* key : {"payroll.adjustments", "payroll.advance", "payroll.compute", "payroll.impute",
                            "payroll.pay", "payroll.payslip", "payroll.close", "payroll.reopen"}) {
        // Cleared for each button, so the single prompt expected below belongs to this click and
        // not to an earlier one.
        prompts.reset();
        tab.button(QString::fromLatin1(key))->click();
        EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("payroll.select_person")}) << key;
        EXPECT_EQ(prompts.calls().size(), 1u) << key;
    }
    EXPECT_EQ(audits("AVANCE") + audits("CALCUL_PAIE"), before);
}

// The actor may view and close, and context adds the documents right. That enables the payslip,
// the month's statement and closing, while reopening stays disabled: the right to close a month
// does not bring the right to reopen it.
TEST_F(DriverTabTest, TheButtonsFollowTheActorsRightsAndSitOnOneBarInTheirOrder) {
    auto ctx = context({QStringLiteral("paie_chauffeurs.voir"), QStringLiteral("paie_chauffeurs.cloturer")});
    DriverPayTab tab(ctx);
    struct Case {
        const char* key;
        bool enabled;
    };
    for (const Case& c :
         {Case{"payroll.adjustments", false}, Case{"payroll.advance", false}, Case{"payroll.compute", false},
          Case{"payroll.impute", false}, Case{"payroll.month_state", true}, Case{"payroll.pay", false},
          Case{"payroll.payslip", true}, Case{"payroll.close", true}, Case{"payroll.reopen", false}})
        EXPECT_EQ(tab.button(QString::fromLatin1(c.key))->isEnabled(), c.enabled) << c.key;
    EXPECT_EQ(tab.button(QStringLiteral("payroll.compute"))->objectName(), QStringLiteral("Primary"));
    EXPECT_EQ(tab.button(QStringLiteral("payroll.pay"))->objectName(), QStringLiteral("Primary"));
    EXPECT_EQ(tab.button(QStringLiteral("payroll.reopen"))->objectName(), QStringLiteral("Danger"));
}

// A form that is looked at and cancelled must leave no trace in the database. The month's record
// is deleted behind the tab's back, so any record found later can only come from an operation of
// this test.
TEST_F(DriverTabTest, TheFormsReadTheMonthWithoutOpeningItAndOnlyTheWriteOpensIt) {
    const Id tazi = driver();
    salary(tazi, "1000", QDate(2025, 1, 1));
    ScriptedPrompts prompts;
    auto ctx = context();
    DriverPayTab tab(ctx);
    tab.refresh();  // the first show
    pay_tab_view(tab).table->select_id(tazi);
    // The month, opened by the list, is gone again (another desk's rollback, say).
    write([&](db::Session& s) { s.exec("DELETE FROM PERIODES_PAIE_CHAUFFEURS"); });

    // The answer is queued before the click because the form asks for it while the click is still
    // being handled. The same order holds for the scripted answers in the other tests.
    prompts.answer_form_cancel();
    tab.button("payroll.adjustments")->click();
    prompts.answer_form_cancel();
    tab.button("payroll.pay")->click();
    // Still zero after two forms were shown, so neither reading the figures nor cancelling wrote a
    // month.
    EXPECT_EQ(periods(tazi), 0);
    const auto forms = prompts.calls(PromptKind::QuickForm);
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[1].items, (QStringList{"info", "amount", "date", "mode", "ref", "exc", "just"}));
    EXPECT_EQ(prompts.count(PromptKind::Critical) + prompts.count(PromptKind::Warn), 0);

    // The defaults of a month not opened: zeros, and a rest of zero proposed as nothing to pay.
    QStringList proposed;
    // The function runs while the form is open, so it reads the proposed amounts before changing
    // one. Returning true confirms the form.
    prompts.answer_form([&](QuickForm& f) {
        for (const char* k : {"primes", "indemn", "retenues"})
            proposed << static_cast<AmountField*>(f.widget(QString::fromLatin1(k)))->money().to_qstring();
        static_cast<AmountField*>(f.widget(QStringLiteral("primes")))
            ->set_amount(Money::of(Decimal::from_string("80")));
        return true;
    });
    tab.button("payroll.adjustments")->click();
    EXPECT_EQ(proposed, (QStringList{"0.00", "0.00", "0.00"}));
    EXPECT_EQ(periods(tazi), 1);  // opened by the write
    // The form was opened twice, but the cancelled one leaves no journal entry.
    EXPECT_EQ(audits("AJUSTEMENTS"), 1);
}

// Both operations need the month's settlements before they can show a form. With that table gone,
// each must report one error and stop there, instead of opening a form with wrong or empty
// figures.
TEST_F(DriverTabTest, AFailedReadOfTheMonthsFiguresIsShownOnceAndStopsTheOperation) {
    const Id tazi = driver();
    salary(tazi, "1000", QDate(2025, 1, 1));
    ScriptedPrompts prompts;
    auto ctx = context();
    DriverPayTab tab(ctx);
    tab.refresh();  // the first show
    pay_tab_view(tab).table->select_id(tazi);
    write([](db::Session& s) { s.exec("ALTER TABLE REGLEMENTS_CHAUFFEURS RENAME TO GONE"); });
    for (const char* key : {"payroll.adjustments", "payroll.pay"}) {
        prompts.reset();
        tab.button(QString::fromLatin1(key))->click();
        EXPECT_EQ(prompts.count(PromptKind::Critical), 1) << key;
        EXPECT_EQ(prompts.count(PromptKind::QuickForm), 0) << key;
        EXPECT_EQ(prompts.calls().size(), 1u) << key;
    }
    write([](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO REGLEMENTS_CHAUFFEURS"); });
    EXPECT_EQ(audits("AJUSTEMENTS") + audits("REGLEMENT_CHAUFFEUR"), 0);
}

// Three advances give three balances: 300 untouched, 200 - 50 = 150, and 100 - 100 = 0. The last
// is the newest by date but has nothing left, so it is not offered and the February one leads the
// list.
TEST_F(DriverTabTest, TheImputationFormOffersTheOpenAdvancesNewestFirstWithTheNewestBalance) {
    const Id tazi = driver();
    const Id p = computed_month("1000", tazi);
    const Id older = advance(tazi, "300", QDate(2025, 1, 5));
    const Id newer = advance(tazi, "200", QDate(2025, 2, 5));
    impute(newer, p, "50");
    const Id used = advance(tazi, "100", QDate(2025, 3, 1));
    impute(used, p, "100");
    ScriptedPrompts prompts;
    auto ctx = context();
    DriverPayTab tab(ctx);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    view.table->select_id(tazi);

    QStringList offered;
    QString amount;
    prompts.answer_form([&](QuickForm& f) {
        auto* combo = static_cast<QComboBox*>(f.widget(QStringLiteral("adv")));
        for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
        // The amount is read before the choice changes and is not typed again afterwards. The
        // charge checked below then shows that choosing the other advance did not replace it.
        amount = static_cast<AmountField*>(f.widget(QStringLiteral("amount")))->money().to_qstring();
        combo->setCurrentIndex(combo->findData(QVariant::fromValue<qlonglong>(older)));
        return true;
    });
    tab.button("payroll.impute")->click();
    const QString balance = i18n::tr("payroll.balance");
    EXPECT_EQ(
        offered,
        (QStringList{"05/02/2025 \u2014 " + money("200") + " (" + balance + " : " + money("150") + ")",
                     "05/01/2025 \u2014 " + money("300") + " (" + balance + " : " + money("300") + ")"}));
    // The newest advance's balance, kept when the older one is chosen.
    EXPECT_EQ(amount, QStringLiteral("150.00"));
    // Cell 2 is the charged part. It shows 150, whereas an amount that followed the choice would
    // have charged the older advance's whole 300.
    EXPECT_EQ(row_of(*salary_pay_view(tab).t_adv, older)[2], money("150"));
    EXPECT_EQ(view.table->selected_id().toLongLong(), tazi);

    // Nothing left to charge: said, without a form.
    impute(older, p, "150");
    impute(newer, p, "150");
    prompts.reset();
    tab.button("payroll.impute")->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("payroll.no_open_advance")});
    EXPECT_EQ(prompts.count(PromptKind::QuickForm), 0);
}

// One month goes through the whole bar, each step relying on the figures left by the one before:
// net 1150, 150 charged, then 500 and 500 settled. A changed amount in an early step therefore
// shifts the later expectations.
TEST_F(DriverTabTest, ADriversMonthGoesFromOpenToComputedSettledClosedAndReopened) {
    const Id tazi = driver("Tazi", "Omar");
    salary(tazi, "1000", QDate(2025, 1, 1));
    ScriptedPrompts prompts;
    auto ctx = context();
    DriverPayTab tab(ctx);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    ASSERT_EQ(tab.mois(), QStringLiteral("2025-03"));
    EXPECT_EQ(row_of(*view.table, tazi)[6], st("NON_CALCULEE"));
    view.table->select_id(tazi);

    // Bonuses and deductions, then the computation.
    prompts.answer_form(fill({{"primes", "200"}, {"retenues", "50"}}));
    tab.button("payroll.adjustments")->click();
    tab.button("payroll.compute")->click();
    QStringList row = row_of(*view.table, tazi);
    EXPECT_EQ(row[1], money("1000"));
    EXPECT_EQ(row[2], money("1150"));
    EXPECT_EQ(row[6], st("NON_PAYE"));
    EXPECT_EQ(rows(*salary_pay_view(tab).t_elems).size(), 2u);
    // The table is reloaded after an operation, and the selection must survive that for the next
    // click to reach the same driver.
    EXPECT_EQ(view.table->selected_id().toLongLong(), tazi);

    // An advance, charged in part to the month.
    prompts.answer_form(fill({{"amount", "300"}}, {}, {{"reason", "Loyer"}}));
    tab.button("payroll.advance")->click();
    // The form names whose advance it is.
    EXPECT_EQ(prompts.calls(PromptKind::QuickForm).back().title,
              i18n::tr("payroll.advance_for", {{"name", QStringLiteral("Tazi Omar")}}));
    // Half of the 300 is charged, which leaves 150 on the advance and brings the month's rest to
    // 1150 - 150 = 1000.
    prompts.answer_form(fill({{"amount", "150"}}));
    tab.button("payroll.impute")->click();
    // The query has no condition because this test records a single advance; a second one would
    // make the row it returns uncertain.
    EXPECT_EQ(row_of(*salary_pay_view(tab).t_adv, read([&](db::Session& s) {
                  return *s.scalar<long long>("SELECT id FROM AVANCES_CHAUFFEURS");
              }))[3],
              money("150"));

    // A part of the pay; beyond the rest refused unless exceptional and justified.
    prompts.answer_form(fill({{"amount", "500"}}));
    tab.button("payroll.pay")->click();
    EXPECT_EQ(row_of(*view.table, tazi)[6], st("PARTIEL"));
    EXPECT_EQ(row_of(*view.table, tazi)[5], money("500"));
    prompts.reset();
    prompts.answer_form(fill({{"amount", "600"}}));
    tab.button("payroll.pay")->click();
    // The flag alone is not enough: with no justification, the second attempt is refused for the
    // missing reason and no longer for the amount.
    prompts.answer_form(fill({{"amount", "600"}}, {"exc"}));
    tab.button("payroll.pay")->click();
    EXPECT_EQ(
        prompts.texts(PromptKind::Warn),
        (QStringList{i18n::tr("errors.payment_exceeds_rest", {{"rest", Decimal::from_string("500.00")}}),
                     i18n::tr("errors.reason_required")}));
    EXPECT_EQ(audits("REGLEMENT_CHAUFFEUR"), 1);
    // The rest, as the form proposes it.
    prompts.reset();
    QString info;
    // Confirms without typing an amount, so what gets paid is the form's own proposal. The rest
    // falling from 500 to zero shows that the proposal was the whole rest.
    prompts.answer_form([&](QuickForm& f) {
        info = static_cast<QLabel*>(f.widget(QStringLiteral("info")))->text();
        return true;
    });
    tab.button("payroll.pay")->click();
    EXPECT_EQ(info, i18n::tr("payroll.rest_line", {{"rest", money("500")}}));
    EXPECT_EQ(row_of(*view.table, tazi)[6], st("PAYE"));
    EXPECT_EQ(row_of(*view.table, tazi)[5], money("0"));
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("common.saved")});

    // Closing asks first; a closed month refuses a computation.
    prompts.reset();
    // Declining comes first, to show that the question really guards the closing: the month must
    // still be open afterwards.
    prompts.answer_confirm(false);
    tab.button("payroll.close")->click();
    EXPECT_EQ(period_status(tazi), QStringLiteral("OUVERTE"));
    prompts.answer_confirm(true);
    tab.button("payroll.close")->click();
    EXPECT_EQ(period_status(tazi), QStringLiteral("CLOTUREE"));
    EXPECT_EQ(row_of(*view.table, tazi)[6], st("CLOTUREE"));
    // The person and the month in words, not only the key.
    const QString question = i18n::tr("payroll.confirm_close", {{"month", i18n::tr("months.3") + " 2025"},
                                                                {"name", QStringLiteral("Tazi Omar")}});
    EXPECT_EQ(prompts.texts(PromptKind::Confirm), (QStringList{question, question}));
    EXPECT_TRUE(question.contains(QStringLiteral("Tazi Omar")));
    // Selected again so that the computation is refused for the closed month and not for want of a
    // selected driver.
    view.table->select_id(tazi);
    tab.button("payroll.compute")->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              QStringList{i18n::tr("errors.period_closed", {{"month", QStringLiteral("2025-03")}})});

    // Reopening needs a reason; the month keeps its computation.
    prompts.reset();
    // A lone space counts as no reason at all, so the month stays closed until the second attempt.
    prompts.answer_text(QStringLiteral(" "));
    tab.button("payroll.reopen")->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.reason_required")});
    prompts.answer_text(QStringLiteral("Erreur de prime"));
    tab.button("payroll.reopen")->click();
    EXPECT_EQ(period_status(tazi), QStringLiteral("OUVERTE"));
    EXPECT_EQ(row_of(*view.table, tazi)[2], money("1150"));
    // The status after reopening follows from the figures, which were kept, and so returns to paid
    // instead of falling back to not computed.
    EXPECT_EQ(row_of(*view.table, tazi)[6], st("PAYE"));

    // One entry per operation that took effect. The refused settlements, the declined closing, the
    // computation on the closed month and the blank reason add nothing, so two settlements and one
    // of each other action remain.
    for (const auto& [action, n] : std::vector<std::pair<const char*, long long>>{{"AJUSTEMENTS", 1},
                                                                                  {"CALCUL_PAIE", 1},
                                                                                  {"AVANCE", 1},
                                                                                  {"IMPUTATION_AVANCE", 1},
                                                                                  {"REGLEMENT_CHAUFFEUR", 2},
                                                                                  {"CLOTURE_PAIE", 1},
                                                                                  {"REOUVERTURE_PAIE", 1}})
        EXPECT_EQ(audits(action), n) << action;
    // No scripted answer is left over, so each expected form or question was really asked.
    EXPECT_EQ(prompts.unanswered(), 0);
}

// The exceptional mark follows the amount and not the ticked box. Both settlements tick it, but
// 400 is within the rest of 1000 and is stored as ordinary, without a reason, while 700 exceeds
// the remaining 600 and keeps the mark.
TEST_F(DriverTabTest, AnExceptionalSettlementIsRecordedAndMarkedAndOneWithinTheRestIsNot) {
    const Id tazi = driver();
    const Id p = computed_month("1000", tazi);
    ScriptedPrompts prompts;
    auto ctx = context();
    DriverPayTab tab(ctx);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    view.table->select_id(tazi);
    prompts.answer_form(fill({{"amount", "400"}}, {"exc"}));
    tab.button("payroll.pay")->click();
    prompts.answer_form(fill({{"amount", "700"}}, {"exc"}, {{"just", "Avance sur prime"}}));
    tab.button("payroll.pay")->click();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
    EXPECT_EQ(read([&](db::Session& s) {
                  return *s.scalar<long long>(
                      "SELECT COUNT(*) FROM REGLEMENTS_CHAUFFEURS WHERE periode_id = ? AND "
                      "exceptionnel = 1",
                      p);
              }),
              1);
    auto marks = rows(*salary_pay_view(tab).t_pay);
    // Cell 4 holds the mark. The cells are sorted so that the order of the settlements on screen
    // does not matter.
    QStringList exceptional;
    for (const auto& r : marks) exceptional << r[4];
    exceptional.sort();
    EXPECT_EQ(exceptional, (QStringList{QString(), i18n::tr("common.yes")}));
    // The settlements total 1100 against 1000 due, so the rest is shown as negative and is not
    // held at zero.
    EXPECT_EQ(row_of(*view.table, tazi)[5], money("-100"));
}

TEST_F(DriverTabTest, TheDocumentsProposeTheirNamesAndAreWrittenAndOpened) {
    const Id tazi = driver();
    salary(tazi, "1000", QDate(2025, 1, 1));
    // Declared before the tab and so destroyed after it, which keeps the folder in place for as
    // long as the tab exists.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    auto ctx = context();
    DriverPayTab tab(ctx);
    tab.refresh();  // the first show
    pay_tab_view(tab).table->select_id(tazi);
    // Removes the month that the list opened, so the counts below tell which document request
    // opens one.
    write([&](db::Session& s) { s.exec("DELETE FROM PERIODES_PAIE_CHAUFFEURS"); });
    prompts.answer_file(std::nullopt);  // cancelled: nothing written, no month opened
    tab.button("payroll.payslip")->click();
    // The document is written in the background. Waiting after each click keeps the checks from
    // running early and one request from overlapping the next.
    ui::components::wait_for_background();
    EXPECT_EQ(periods(tazi), 0);
    const QString slip = dir.filePath(QStringLiteral("bulletin.pdf"));
    prompts.answer_file(slip);
    tab.button("payroll.payslip")->click();
    ui::components::wait_for_background();
    const QString state = dir.filePath(QStringLiteral("etat.pdf"));
    prompts.answer_file(state);
    tab.button("payroll.month_state")->click();
    ui::components::wait_for_background();

    const auto asked = prompts.calls(PromptKind::SaveFile);
    // The cancelled request counts too: two payslip requests and one statement.
    ASSERT_EQ(asked.size(), 3u);
    const QDir exports(QDir(config::data_dir()).filePath(QStringLiteral("exports")));
    // The payslip's name carries the driver's identifier and the month, the statement's only the
    // month. Both are proposed under the data folder, whatever path the user then picks.
    EXPECT_EQ(asked[0].text, exports.filePath(QStringLiteral("bulletin_%1_2025-03.pdf").arg(tazi)));
    EXPECT_EQ(asked[0].extra, QStringLiteral("PDF (*.pdf)"));
    EXPECT_EQ(asked[2].text, exports.filePath(QStringLiteral("salaires_chauffeurs_2025-03.pdf")));
    EXPECT_TRUE(QFile::exists(slip));
    EXPECT_TRUE(QFile::exists(state));
    EXPECT_EQ(periods(tazi), 1);  // the payslip's write opened the month
    EXPECT_EQ(prompts.texts(PromptKind::OpenUrl),
              (QStringList{QUrl::fromLocalFile(slip).toString(), QUrl::fromLocalFile(state).toString()}));
    // Two entries for three requests: the cancelled payslip is not journaled.
    EXPECT_EQ(audits("IMPRESSION"), 2);
    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);
}

}  // namespace
}  // namespace darsova::testing
