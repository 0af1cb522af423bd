// The cost view of teacher and driver pay over a list of months: every existing period makes a
// line (one not computed yet owes 0 and says so), the totals and the advances still open, the
// populations an actor sees, and the order of the lines.
#include <gtest/gtest.h>

#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/payroll/staff_costs.h"
#include "darsova/services/teacher_pay/pay_months.h"
#include "support/statement_count.h"
#include "test_staff_fixture.h"

namespace darsova::testing::staff {
namespace {

namespace prl = services::payroll;
namespace dps = services::driver_pay;
namespace tps = services::teacher_pay;

// Teacher months and advances are inserted as rows, while driver months go through the driver
// ledger. The view is then read in a read session, so a view that tried to open or compute a month
// would not go unnoticed.
class StaffCostTest : public StaffTest {
  protected:
    void SetUp() override {
        StaffTest::SetUp();
        // Replaces the base fixture's actor with one that may view, manage, close and reopen both
        // pays; the tests use each of these on at least one month.
        actor = actor_with({"paie_enseignants.voir", "paie_enseignants.gerer", "paie_enseignants.cloturer",
                            "paie_enseignants.reouvrir", "paie_chauffeurs.voir", "paie_chauffeurs.gerer",
                            "paie_chauffeurs.cloturer", "paie_chauffeurs.reouvrir"});
    }
    // The name serves as code and Latin name as well, and the first name is always P, so a teacher
    // "Zed" is expected as "Zed P" in the lines.
    Id teacher(const QString& nom) {
        return write([&](db::Session& s) {
            models::Enseignant t;
            t.code = "E-" + nom;
            t.nom = nom;
            t.prenom = QStringLiteral("P");
            t.nom_latin = nom;
            db::insert(s, t);
            return t.id;
        });
    }
    // A teacher month, with a current computation of `amount` when one is given.
    Id teacher_month(Id teacher_id, const QString& mois, const char* amount) {
        return write([&](db::Session& s) {
            models::PeriodeRemunerationEnseignant p;
            p.enseignant_id = teacher_id;
            p.mois = mois;
            db::insert(s, p);
            // An empty text means no computation, while "0" stores a computation of zero. The view
            // must tell them apart: the first gives NON_CALCULEE, the second NON_PAYE.
            if (*amount) {
                models::CalculRemunerationEnseignant c;
                c.periode_id = p.id;
                c.mode = QStringLiteral("MENSUEL");
                c.montant_calcule = Money::of(dec(amount));
                c.snapshot_json = QStringLiteral("{}");
                c.calcule_le = clock::now();
                db::insert(s, c);
                // The period's own status is set along with the computation, so that the two rows
                // agree as they would for a computed month.
                s.exec("UPDATE \"PERIODES_REMUNERATION_ENSEIGNANTS\" SET statut = 'CALCULEE' WHERE id = ?",
                       p.id);
            }
            return p.id;
        });
    }
    // A teacher's advance is charged whole to one period through its period column, or stays open
    // when period_id is nullopt. Driver advances differ: they are charged by amounts and can be
    // split.
    void teacher_advance(Id teacher_id, const char* amount, std::optional<Id> period_id,
                         const char* statut = "VALIDE") {
        write([&](db::Session& s) {
            models::AvanceEnseignant a;
            a.enseignant_id = teacher_id;
            a.date_avance = QDate(2025, 1, 5);
            a.montant = Money::of(dec(amount));
            a.periode_imputation_id = period_id;
            a.mode_paiement_id = mode();
            a.utilisateur_id = actor.id;
            a.statut = QString::fromLatin1(statut);
            db::insert(s, a);
        });
    }
    Id driver(const QString& nom) {
        return write([&](db::Session& s) {
            models::Chauffeur c;
            c.code = "CH-" + nom;
            c.nom = nom;
            c.prenom = QStringLiteral("P");
            c.cin = nom;
            c.telephone = QStringLiteral("06");
            db::insert(s, c);
            // The salary of 1000 from 1 January 2025 is what lets compute_period work on the
            // months used here, and makes every computed driver month owe 1000.
            dps::set_salary(s, actor, c.id, money_of("1000"), QDate(2025, 1, 1));
            return c.id;
        });
    }
    // get_period creates the month when it is not there yet; without the computation it stays open
    // with nothing due.
    Id driver_month(Id driver_id, const QString& mois, bool computed) {
        return write([&](db::Session& s) {
            const Id p = dps::ledger.get_period(s, actor, driver_id, mois).id;
            if (computed) dps::ledger.compute_period(s, actor, p);
            return p;
        });
    }
    // The actor is a parameter because what the report contains depends on the rights of the one
    // who asks.
    prl::StaffCostReport view(const services::Actor& who, const std::vector<QString>& months) {
        return read([&](db::Session& s) { return prl::staff_cost(s, who, months); });
    }
};

TEST_F(StaffCostTest, LinesTotalsAndOpenAdvances) {
    const Id zed = teacher("Zed");
    const Id abel = teacher("abel");
    const Id accent = teacher("Élie");
    teacher_month(abel, "2025-02", "500");
    teacher_month(zed, "2025-02", "300");
    teacher_month(accent, "2025-02", "100");
    teacher_month(zed, "2025-01", "0");                      // computed to nothing: listed
    const Id advanced = teacher_month(abel, "2025-03", "");  // only advanced on: listed
    teacher_month(accent, "2025-03", "");                    // never computed: listed, owing 0
    teacher_month(zed, "2025-04", "999");                    // outside the months
    teacher_advance(abel, "80", advanced);
    teacher_advance(zed, "40", std::nullopt);             // open
    teacher_advance(zed, "15", std::nullopt, "ANNULEE");  // not counted

    const Id d = driver("Driss");
    const Id march = driver_month(d, "2025-03", true);
    driver_month(driver("Brahim"), "2025-03", false);  // opened only: listed, owing 0
    // Of the 300 advanced, 120 is charged to March and 180 stays open; the 50 is not charged at
    // all. With 200 settled, March has 1000 - 120 - 200 = 680 left.
    write([&](db::Session& s) {
        const Id a = dps::ledger.record_advance(s, actor, d, money_of("300"), mode()).id;
        dps::ledger.impute_advance(s, actor, a, march, money_of("120"));
        dps::ledger.record_advance(s, actor, d, money_of("50"), mode());
        dps::ledger.record_payment(s, actor, march, money_of("200"), mode());
    });

    const auto r = view(actor, {"2025-01", "2025-02", "2025-03"});
    std::vector<std::tuple<QString, QString, QString, Decimal, Decimal, QString>> lines;
    for (const auto& l : r.teachers)
        lines.emplace_back(l.mois, l.person, l.detail, l.due.decimal(), l.rest().decimal(), l.status);
    // Lines go by month, then by name in plain character order: capital Z comes before small a,
    // and the accented É after both. A locale-aware or case-blind sort would change this. The
    // uncomputed month of abel owes 0 but has received 80, hence the rest of -80.
    EXPECT_EQ(lines, (std::vector<std::tuple<QString, QString, QString, Decimal, Decimal, QString>>{
                         {"2025-01", "Zed P", "MENSUEL", dec("0.00"), dec("0.00"), "NON_PAYE"},
                         {"2025-02", "Zed P", "MENSUEL", dec("300.00"), dec("300.00"), "NON_PAYE"},
                         {"2025-02", "abel P", "MENSUEL", dec("500.00"), dec("500.00"), "NON_PAYE"},
                         {"2025-02", "Élie P", "MENSUEL", dec("100.00"), dec("100.00"), "NON_PAYE"},
                         {"2025-03", "abel P", "", dec("0.00"), dec("-80.00"), "NON_CALCULEE"},
                         {"2025-03", "Élie P", "", dec("0.00"), dec("0.00"), "NON_CALCULEE"}}));
    // Due is 0 + 300 + 500 + 100 = 900, without April's 999. The rest is 900 - 80 = 820, as the
    // negative line counts in it.
    EXPECT_EQ(r.teachers_total.due, dec("900.00"));
    EXPECT_EQ(r.teachers_total.rest, dec("820.00"));
    // Only the 40 is open: the 80 is charged to a month and the 15 is cancelled.
    EXPECT_EQ(r.teachers_total.open_advances, dec("40.00"));

    ASSERT_EQ(r.drivers.size(), 2u);
    EXPECT_EQ(r.drivers[0].person, "Brahim P");
    // The driver has a salary of 1000, but an opened month owes nothing until it is computed.
    EXPECT_EQ(r.drivers[0].due, dec("0.00"));
    EXPECT_EQ(r.drivers[0].status, "NON_CALCULEE");
    EXPECT_EQ(r.drivers[1].detail, "FIXE");
    EXPECT_EQ(r.drivers[1].due, dec("1000.00"));
    EXPECT_EQ(r.drivers[1].rest(), dec("680.00"));
    EXPECT_EQ(r.drivers_total.due, dec("1000.00"));
    EXPECT_EQ(r.drivers_total.open_advances, dec("230.00"));  // 180 left of one, 50 of the other
    // Here paid holds settlements alone: 0 for teachers and 200 for drivers, without the 80 and
    // 120 of advances. This differs from the paid figure of ledger::MonthTotals, which adds
    // advances in. Due is 900 + 1000 and open advances 40 + 230.
    const auto both = r.combined();
    EXPECT_EQ(both.due, dec("1900.00"));
    EXPECT_EQ(both.paid, dec("200.00"));
    EXPECT_EQ(both.open_advances, dec("270.00"));

    // Open advances do not depend on the months asked; no period is opened by the view.
    const auto periods = count("PERIODES_PAIE_CHAUFFEURS");
    // With no months asked, the lines and dues are empty, but money still to be recovered from
    // people has to stay in view.
    const auto empty = view(actor, {});
    EXPECT_TRUE(empty.teachers.empty());
    EXPECT_EQ(empty.teachers_total.due, dec("0.00"));
    EXPECT_EQ(empty.teachers_total.open_advances, dec("40.00"));
    EXPECT_EQ(empty.drivers_total.open_advances, dec("230.00"));
    EXPECT_EQ(count("PERIODES_PAIE_CHAUFFEURS"), periods);
}

TEST_F(StaffCostTest, EachPopulationNeedsTheRightToSeeItsPay) {
    const Id t = teacher("Zed");
    teacher_month(t, "2025-02", "300");
    teacher_advance(t, "40", std::nullopt);
    driver_month(driver("Driss"), "2025-02", true);
    // The last case holds a viewing right for another payroll, which must open neither population.
    const struct {
        std::set<QString> rights;
        bool teachers;
        bool drivers;
    } cases[] = {{{"paie_chauffeurs.voir"}, false, true},
                 {{"paie_enseignants.voir"}, true, false},
                 {{"paie_personnel.voir"}, false, false}};
    // A population the actor may not see comes back with its flag off, no lines and zero totals.
    // The totals matter as much as the lines: the teachers' 40 of open advances would otherwise
    // show through, also in the combined figures.
    for (const auto& c : cases) {
        const auto r = view(actor_with(c.rights), {"2025-02"});
        EXPECT_EQ(r.show_teachers, c.teachers);
        EXPECT_EQ(r.show_drivers, c.drivers);
        EXPECT_EQ(r.teachers.size(), c.teachers ? 1u : 0u);
        EXPECT_EQ(r.drivers.size(), c.drivers ? 1u : 0u);
        EXPECT_EQ(r.teachers_total.open_advances, c.teachers ? dec("40.00") : dec("0.00"));
        EXPECT_EQ(r.combined().due,
                  (c.teachers ? dec("300.00") : dec("0.00")) + (c.drivers ? dec("1000.00") : dec("0.00")));
    }
}

// The view reads each month's pay months whole, whoever holds them: as many statements for a
// month of six people as for one of two, and a person archived since still shows the months they
// were paid for.
TEST_F(StaffCostTest, EachMonthIsReadWholeWhateverItsPeopleAndArchivedOnesStayListed) {
    const std::vector<QString> months{"2025-01", "2025-02"};
    // Each step creates one teacher and one driver of the same name, with both months computed.
    // The prefix keeps the names of the two calls apart.
    const auto add_people = [&](int n, const QString& prefix) {
        for (int i = 0; i < n; ++i) {
            const Id t = teacher(prefix + QString::number(i));
            const Id d = driver(prefix + QString::number(i));
            for (const QString& m : months) {
                teacher_month(t, m, "250");
                driver_month(d, m, true);
            }
        }
    };
    add_people(1, QStringLiteral("A"));
    // The count for one teacher and one driver is the reference. Three more of each are then
    // added, so a query per person or per period in the view would raise the second count and fail
    // the test.
    const int few = statements_run([&] { view(actor, months); });
    add_people(3, QStringLiteral("B"));
    EXPECT_EQ(statements_run([&] { view(actor, months); }), few);

    // A0 is the name of both a teacher and a driver, so each table has one person archived.
    write([&](db::Session& s) {
        s.exec("UPDATE \"ENSEIGNANTS\" SET statut = 'ARCHIVE' WHERE nom = 'A0'");
        s.exec("UPDATE \"CHAUFFEURS\" SET statut = 'ARCHIVE' WHERE nom = 'A0'");
    });
    const auto r = view(actor, months);
    // Four people over two months give eight lines in each population, the archived ones included.
    // The dues follow: 8 x 250 = 2000 and 8 x 1000 = 8000.
    ASSERT_EQ(r.teachers.size(), 8u);
    ASSERT_EQ(r.drivers.size(), 8u);
    EXPECT_EQ(r.teachers[0].person, "A0 P");
    EXPECT_EQ(r.teachers[0].due, dec("250.00"));
    EXPECT_EQ(r.drivers[0].person, "A0 P");
    EXPECT_EQ(r.teachers_total.due, dec("2000.00"));
    EXPECT_EQ(r.drivers_total.due, dec("8000.00"));
}

// What each line shows of its month once the month has been through what a pay month goes
// through: settlements recorded and cancelled, advances charged and cancelled, months closed, and
// closed then reopened. Every figure and state of every line, and the totals.
TEST_F(StaffCostTest, EveryLineShowsItsMonthThroughCancellationsClosingsAndReopenings) {
    const QString why = QStringLiteral("erreur de saisie");
    const Id amal = teacher("Amal");
    const Id badr = teacher("Badr");
    const Id amal_feb = teacher_month(amal, "2025-02", "400");
    const Id amal_mar = teacher_month(amal, "2025-03", "200");
    const Id badr_feb = teacher_month(badr, "2025-02", "300");
    teacher_month(badr, "2025-03", "");
    teacher_advance(badr, "50", badr_feb);
    write([&](db::Session& s) {
        // The cancelled 150 must leave no trace in the line: only the 100 recorded after it counts
        // as paid. Closing and reopening then has to bring the status back to the one the amounts
        // give, PARTIEL.
        const Id cancelled = tps::ledger.record_payment(s, actor, amal_feb, money_of("150"), mode()).id;
        tps::ledger.cancel_payment(s, actor, cancelled, why);
        tps::ledger.record_payment(s, actor, amal_feb, money_of("100"), mode());
        tps::ledger.close_period(s, actor, amal_feb);
        tps::ledger.reopen_period(s, actor, amal_feb, why);
        // This month is settled in full before closing, so it tells the two states apart: the line
        // must read CLOTUREE and not PAYE.
        tps::ledger.record_payment(s, actor, amal_mar, money_of("200"), mode());
        tps::ledger.close_period(s, actor, amal_mar);
    });

    const Id driss = driver("Driss");
    const Id brahim = driver("Brahim");
    const Id driss_feb = driver_month(driss, "2025-02", true);
    const Id driss_mar = driver_month(driss, "2025-03", true);
    driver_month(brahim, "2025-02", false);
    // The same path for drivers, where an advance is also split: 120 of 300 goes to February and
    // 180 stays open. Brahim's 70 is cancelled and must not appear among the open advances.
    write([&](db::Session& s) {
        const Id a = dps::ledger.record_advance(s, actor, driss, money_of("300"), mode()).id;
        dps::ledger.impute_advance(s, actor, a, driss_feb, money_of("120"));
        const Id cancelled = dps::ledger.record_payment(s, actor, driss_feb, money_of("200"), mode()).id;
        dps::ledger.cancel_payment(s, actor, cancelled, why);
        dps::ledger.record_payment(s, actor, driss_feb, money_of("300"), mode());
        dps::ledger.close_period(s, actor, driss_feb);
        dps::ledger.reopen_period(s, actor, driss_feb, why);
        dps::ledger.record_payment(s, actor, driss_mar, money_of("1000"), mode());
        dps::ledger.close_period(s, actor, driss_mar);
        const Id dropped = dps::ledger.record_advance(s, actor, brahim, money_of("70"), mode()).id;
        dps::ledger.cancel_advance(s, actor, dropped, why);
    });

    using Line = std::tuple<QString, QString, QString, Decimal, Decimal, Decimal, QString>;
    // Reduces each line to a tuple so that whole lists are compared at once, order included, and a
    // failure shows every column.
    const auto lines = [](const std::vector<prl::StaffLine>& shown) {
        std::vector<Line> out;
        for (const auto& l : shown)
            out.emplace_back(l.mois, l.person, l.detail, l.due.decimal(), l.advances.decimal(),
                             l.paid.decimal(), l.status);
        return out;
    };
    const auto r = view(actor, {"2025-02", "2025-03"});
    // Badr's February is PARTIEL through the advance of 50 alone, with no settlement. His March
    // has an empty detail because the pay mode comes from the computation, and there is none.
    EXPECT_EQ(lines(r.teachers),
              (std::vector<Line>{
                  {"2025-02", "Amal P", "MENSUEL", dec("400.00"), dec("0.00"), dec("100.00"), "PARTIEL"},
                  {"2025-02", "Badr P", "MENSUEL", dec("300.00"), dec("50.00"), dec("0.00"), "PARTIEL"},
                  {"2025-03", "Amal P", "MENSUEL", dec("200.00"), dec("0.00"), dec("200.00"), "CLOTUREE"},
                  {"2025-03", "Badr P", "", dec("0.00"), dec("0.00"), dec("0.00"), "NON_CALCULEE"}}));
    // Unlike a teacher's, an uncomputed driver month already shows its detail, FIXE.
    EXPECT_EQ(lines(r.drivers),
              (std::vector<Line>{
                  {"2025-02", "Brahim P", "FIXE", dec("0.00"), dec("0.00"), dec("0.00"), "NON_CALCULEE"},
                  {"2025-02", "Driss P", "FIXE", dec("1000.00"), dec("120.00"), dec("300.00"), "PARTIEL"},
                  {"2025-03", "Driss P", "FIXE", dec("1000.00"), dec("0.00"), dec("1000.00"), "CLOTUREE"}}));
    EXPECT_EQ(r.teachers_total.due, dec("900.00"));
    // The rest is 900 due less 50 of advances and 100 + 200 of settlements, so 550.
    EXPECT_EQ(r.teachers_total.rest, dec("550.00"));
    EXPECT_EQ(r.drivers_total.paid, dec("1300.00"));
    // Due 2000, less 120 charged and 1300 settled, leaves 580.
    EXPECT_EQ(r.drivers_total.rest, dec("580.00"));
    EXPECT_EQ(r.drivers_total.open_advances, dec("180.00"));
}

}  // namespace
}  // namespace darsova::testing::staff
