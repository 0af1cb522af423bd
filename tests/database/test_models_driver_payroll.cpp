// Driver pay tables: salaries and pay months unique per driver, the checks on amounts and line
// kinds, a new month's state, contribution rates with four decimals, the month's snapshot, and
// what an advance and a month still owe.
#include "database/money_models_fixture.h"

namespace darsova {
namespace {

using namespace models;

// Each test starts with one driver and his stored pay month, 2024-10, which lines, imputations,
// settlements and contributions refer to. salary() and advance() return rows that are not stored,
// so a test may store them, expect a refusal or just compute on them.
class ModelsDriverPayroll : public testing::MoneyModelsTest {
  protected:
    void SetUp() override {
        // The base set-up has to run before driver_id() and add() are used; GoogleTest does not
        // call it when this override exists.
        MoneyModelsTest::SetUp();
        driver_ = driver_id();
        PeriodePaieChauffeur p;
        p.chauffeur_id = driver_;
        p.mois = QStringLiteral("2024-10");
        period_ = add(p);
    }
    // Amounts are passed as text and go through money(), so no binary fraction comes between the
    // test's figure and the stored one.
    HistoriqueSalaireChauffeur salary(const char* montant, const QDate& debut) {
        HistoriqueSalaireChauffeur s;
        s.chauffeur_id = driver_;
        s.salaire_base = money(montant);
        s.date_debut = debut;
        return s;
    }
    // The payment mode and the user come from the fixture, which leaves the amount as the one
    // thing the table can refuse. The status is left at its default.
    AvanceChauffeur advance(const char* montant) {
        AvanceChauffeur a;
        a.chauffeur_id = driver_;
        a.date_avance = QDate(2024, 10, 10);
        a.montant = money(montant);
        a.mode_paiement_id = mode_id();
        a.utilisateur_id = user_id();
        return a;
    }

    std::int64_t driver_ = 0;
    PeriodePaieChauffeur period_;
};

TEST_F(ModelsDriverPayroll, NewMonthIsOpenAndNotComputed) {
    const auto p = reload<PeriodePaieChauffeur>(period_.id);
    EXPECT_EQ(p.statut, "OUVERTE");
    // The five totals start at zero and not empty, and the text also checks their two decimals.
    for (const Money* total : {&p.total_primes, &p.total_indemnites, &p.total_retenues,
                               &p.cotisations_salariales, &p.cotisations_patronales})
        EXPECT_EQ(total->to_string(), "0.00");
    // Here empty has a meaning of its own: a month without a net has not been computed, which
    // differs from a month computed at zero. One expectation covers the four fields, so a failure
    // does not tell which one was set.
    EXPECT_FALSE(p.salaire_base || p.net_du || p.snapshot_json || p.calcule_le);
    EXPECT_FALSE(p.calculee());
    // Even with nothing imputed and nothing paid, a month without a net is reported as not
    // computed rather than as paid.
    EXPECT_EQ(p.statut_paiement(Money(0), Money(0)), "NON_CALCULEE");

    PeriodePaieChauffeur again;
    again.chauffeur_id = driver_;
    again.mois = QStringLiteral("2024-10");
    // SQLite names the columns of the broken key in its message, so the search proves that the
    // pair of driver and month is what refused the row.
    EXPECT_NE(
        insert_refusal(again).find("PERIODES_PAIE_CHAUFFEURS.chauffeur_id, PERIODES_PAIE_CHAUFFEURS.mois"),
        std::string::npos);
    // The driver changes and the month stays. An empty text from insert_refusal() means that the
    // row was accepted.
    again.chauffeur_id = driver_id(QStringLiteral("CH-0002"));
    EXPECT_EQ(insert_refusal(again), "") << "the same month of another driver";
}

TEST_F(ModelsDriverPayroll, SalaryIsPositiveAndUniquePerStartDay) {
    const auto s = reload<HistoriqueSalaireChauffeur>(add(salary("3500", QDate(2024, 1, 1))).id);
    EXPECT_EQ(s.nature, "BRUT");
    EXPECT_EQ(s.salaire_base.to_string(), "3500.00");
    // The amount differs but the start day is the same: the amount is not part of the key, so a
    // second salary from that day is refused.
    EXPECT_NE(insert_refusal(salary("3600", QDate(2024, 1, 1))).find("UNIQUE"), std::string::npos);
    // Another start day keeps the unique key out of the way, and the check on the amount is left
    // as the reason. The refused row is not stored, which is why the next line can use 1 February
    // again.
    EXPECT_NE(
        insert_refusal(salary("0", QDate(2024, 2, 1))).find("ck_HISTORIQUE_SALAIRES_CHAUFFEURS_salaire"),
        std::string::npos);
    EXPECT_EQ(insert_refusal(salary("3600", QDate(2024, 2, 1))), "");
}

TEST_F(ModelsDriverPayroll, AmountsArePositiveAndLinesOfThreeKinds) {
    // The advance is stored first because the imputations need its id.
    const auto a = add(advance("500"));
    // This function and the next two really try to insert a row and return the text of the
    // refusal, empty when the row was accepted. Everything but the arguments is valid, so a
    // refusal can be put down to them.
    auto line = [&](const char* type, const char* montant) {
        ElementPaieChauffeur e;
        e.periode_id = period_.id;
        e.type = QString::fromUtf8(type);
        e.libelle = QStringLiteral("Prime");
        e.montant = money(montant);
        e.utilisateur_id = user_id();
        return insert_refusal(e);
    };
    auto imputation = [&](const char* montant) {
        ImputationAvanceChauffeur i;
        i.avance_id = a.id;
        i.periode_id = period_.id;
        i.montant = money(montant);
        i.utilisateur_id = user_id();
        return insert_refusal(i);
    };
    auto settlement = [&](const char* montant) {
        ReglementChauffeur r;
        r.periode_id = period_.id;
        r.date_reglement = QDate(2024, 10, 31);
        r.montant = money(montant);
        r.mode_paiement_id = mode_id();
        r.utilisateur_id = user_id();
        return insert_refusal(r);
    };
    struct Case {
        const char* what;
        std::string refused;
        const char* constraint;
    };
    // The elements are initialised from top to bottom, so the insertions run in that order and the
    // accepted rows stay in the tables. The kinds are compared with their case: PRIME is accepted,
    // prime is refused by the same constraint as BONUS.
    const Case cases[] = {
        {"bonus", line("PRIME", "100"), ""},
        {"allowance", line("INDEMNITE", "50"), ""},
        {"deduction", line("RETENUE", "30"), ""},
        {"unknown kind", line("BONUS", "100"), "ck_ELEMENTS_PAIE_CHAUFFEURS_type"},
        {"kind in lower case", line("prime", "100"), "ck_ELEMENTS_PAIE_CHAUFFEURS_type"},
        {"line of zero", line("PRIME", "0"), "ck_ELEMENTS_PAIE_CHAUFFEURS_montant"},
        {"advance of zero", insert_refusal(advance("0")), "ck_AVANCES_CHAUFFEURS_montant"},
        {"imputation", imputation("200"), ""},
        {"imputation of zero", imputation("0"), "ck_IMPUTATIONS_AVANCES_CHAUFFEURS_montant"},
        {"settlement", settlement("1000"), ""},
        {"settlement of zero", settlement("0"), "ck_REGLEMENTS_CHAUFFEURS_montant"},
    };
    for (const auto& c : cases) {
        // An empty constraint marks a case that must be accepted. Otherwise the refusal must name
        // the expected constraint, so a row refused for another reason fails the test.
        if (*c.constraint == '\0')
            EXPECT_EQ(c.refused, "") << c.what;
        else
            EXPECT_NE(c.refused.find(c.constraint), std::string::npos) << c.what << ": " << c.refused;
    }
    // settlement() gave back a text and no row, so the stored one is found by its amount; the
    // settlement of zero was refused and cannot be confused with it.
    const auto r =
        read([&](db::Session& s) { return db::select_one<ReglementChauffeur>(s, "WHERE montant = 1000"); });
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->exceptionnel);
    EXPECT_EQ(r->statut, "VALIDE");
}

TEST_F(ModelsDriverPayroll, ContributionRatesKeepFourDecimals) {
    ParametreCotisation param;
    param.code = QStringLiteral("T_CNSS");
    param.libelle_fr = param.libelle_ar = QStringLiteral("CNSS");
    param.nature = QStringLiteral("COTISATION");
    // The variable takes the returned row because its id is needed just below. A contribution line
    // refers to a dated rate, which itself refers to a parameter, so they are stored in that
    // order.
    param = add(param);
    HistoriqueParametreCotisation h;
    h.parametre_id = param.id;
    h.date_debut = QDate(2024, 1, 1);
    h.reference = QStringLiteral("Décret");
    h = add(h);

    CotisationChauffeur c;
    c.periode_id = period_.id;
    c.historique_parametre_id = h.id;
    c.code = QStringLiteral("CNSS");
    // The figures agree with each other: 6000 at 4.48 percent is 268.80, and at 8.98 percent
    // 538.80. They are given by hand; the test checks their storage, not the calculation.
    c.assiette = money("6000");
    c.taux_salarial = amount("4.48");
    c.taux_patronal = amount("8.98");
    c.montant_salarial = money("268.8");
    c.montant_patronal = money("538.8");
    const auto stored = reload<CotisationChauffeur>(add(c).id);
    EXPECT_EQ(stored.taux_salarial.to_string(), "4.4800");
    EXPECT_EQ(stored.taux_patronal.to_string(), "8.9800");
    EXPECT_EQ(stored.montant_salarial.to_string(), "268.80");
    // Each computation deletes the month's rows.
    write([&](db::Session& s) { db::remove(s, stored); });
    EXPECT_EQ(count("COTISATIONS_CHAUFFEURS"), 0);
}

TEST_F(ModelsDriverPayroll, ComputedMonthKeepsItsSnapshotAndTime) {
    SnapshotPaieChauffeur snap;
    snap.salaire_id = 4;
    snap.salaire = money("3500");
    snap.nature = QStringLiteral("BRUT");
    // The whole text is compared, so the order of the keys and the spaces count too. The id is a
    // bare number, the salary a quoted text with two decimals, and a month without contributions
    // keeps an empty list.
    EXPECT_EQ(snap.to_json(),
              R"({"salaire_id": 4, "salaire": "3500.00", "nature": "BRUT", "cotisations": []})");

    // Works on a copy; period_ keeps the state it had after SetUp().
    auto p = period_;
    p.salaire_base = money("3500");
    p.total_primes = money("100");
    p.total_retenues = money("30");
    // 3500 + 100 - 30 = 3570, set by hand as a computation would leave it.
    p.net_du = money("3570");
    p.snapshot_json = snap.to_json();
    p.calcule_le = QDateTime(QDate(2024, 10, 31), QTime(17, 0));
    write([&](db::Session& s) { db::update(s, p); });
    const auto stored = reload<PeriodePaieChauffeur>(p.id);
    EXPECT_TRUE(stored.calculee());
    EXPECT_EQ(stored.net_du->to_string(), "3570.00");
    // The snapshot must come back character for character, without being reformatted by the
    // database.
    EXPECT_EQ(stored.snapshot_json, snap.to_json());
    EXPECT_EQ(stored.calcule_le, p.calcule_le);
}

// An amount held as Money is stored as the exact decimal of the same value was: the same plain
// number in the column (a whole one kept as an integer by its affinity), read back to the cent.
TEST_F(ModelsDriverPayroll, AmountsAreStoredAsTheDecimalOfTheSameValueWas) {
    // quote() shows the type along with the value: a whole amount kept as an integer prints 3570,
    // while a floating-point one would print 3570.0.
    const struct {
        const char* amount;
        const char* stored;  // quote() of the column
        const char* read;
    } cases[] = {{"3570", "3570", "3570.00"},
                 {"1234.5", "1234.5", "1234.50"},
                 {"0.1", "0.1", "0.10"},
                 {"-120.05", "-120.05", "-120.05"},
                 {"9999999999.99", "9999999999.99", "9999999999.99"}};
    for (const auto& c : cases) {
        // Each round reads the month again and overwrites its net, so all the cases go through the
        // same row.
        auto p = reload<PeriodePaieChauffeur>(period_.id);
        p.net_du = money(c.amount);
        write([&](db::Session& s) { db::update(s, p); });
        // The column and its comparison value are read in one session, because a temporary table
        // is visible only to the connection that created it.
        const auto [stored, as_decimal] = write([&](db::Session& s) {
            const auto column = s.scalar<QString>(
                "SELECT quote(net_du) FROM \"PERIODES_PAIE_CHAUFFEURS\" WHERE id = ?", p.id);
            // What binding the exact decimal itself, as the column's value once was, stores.
            s.exec("CREATE TEMP TABLE IF NOT EXISTS t_amount (v NUMERIC(12, 2))");
            // The table may still hold the previous round's value; emptying it leaves the SELECT
            // below a single row to find.
            s.exec("DELETE FROM t_amount");
            s.exec("INSERT INTO t_amount (v) VALUES (?)", amount(c.amount));
            return std::pair{column, s.scalar<QString>("SELECT quote(v) FROM t_amount")};
        });
        EXPECT_EQ(stored, QString::fromLatin1(c.stored)) << c.amount;
        // The first check compares with the figure written in the case, this one with what the
        // same decimal gives when bound directly to a NUMERIC column.
        EXPECT_EQ(stored, as_decimal) << c.amount;
        EXPECT_EQ(reload<PeriodePaieChauffeur>(p.id).net_du->to_string(), c.read) << c.amount;
    }
}

TEST_F(ModelsDriverPayroll, WhatAnAdvanceAndAMonthStillOwe) {
    struct AdvanceCase {
        const char* statut;
        const char *montant, *impute, *solde;
    };
    // The balance is the amount less what was imputed: 500 - 200 = 300. A cancelled advance owes
    // nothing, although its 500 was never imputed.
    const AdvanceCase advances[] = {
        {"VALIDE", "500", "0", "500.00"},
        {"VALIDE", "500", "200", "300.00"},
        {"VALIDE", "500", "500", "0.00"},
        {"ANNULEE", "500", "0", "0.00"},
    };
    for (const auto& c : advances) {
        // The advance is not stored: solde() works from the object and from the imputed sum that
        // the caller passes.
        auto a = advance(c.montant);
        a.statut = QString::fromUtf8(c.statut);
        EXPECT_EQ(a.solde(money(c.impute)).to_string(), c.solde) << c.statut << " " << c.impute;
    }

    struct MonthCase {
        const char* what;
        // Optional, so that a month without a net stays apart from a net of zero.
        std::optional<const char*> net;
        const char *imputed, *paid;
        const char* statut;
        const char* reste;
        const char* status;
    };
    // The rest is the net less the imputed and paid sums, a missing net counting as zero: 0 - 0 -
    // 200 = -200, and 150 - 50 - 50 = 50. It is not cut off at zero. For the status, a missing net
    // and a closed month come before the amounts; then a rest of zero or less is PAYE, even if
    // imputations alone covered it, and a rest that is partly covered is PARTIEL.
    const MonthCase months[] = {
        {"never computed", std::nullopt, "0", "0", "OUVERTE", "0.00", "NON_CALCULEE"},
        {"lines changed after a payment", std::nullopt, "0", "200", "OUVERTE", "-200.00", "NON_CALCULEE"},
        {"computed, nothing paid", "150", "0", "0", "OUVERTE", "150.00", "NON_PAYE"},
        {"imputation of the whole rest", "150", "150", "0", "OUVERTE", "0.00", "PAYE"},
        {"exceptional payment above the rest", "150", "0", "200", "OUVERTE", "-50.00", "PAYE"},
        {"partly paid", "150", "50", "50", "OUVERTE", "50.00", "PARTIEL"},
        {"closed", "150", "0", "0", "CLOTUREE", "150.00", "CLOTUREE"},
    };
    for (const auto& c : months) {
        PeriodePaieChauffeur p;
        if (c.net) p.net_du = money(*c.net);
        p.statut = QString::fromUtf8(c.statut);
        EXPECT_EQ(p.reste(money(c.imputed), money(c.paid)).to_string(), c.reste) << c.what;
        EXPECT_EQ(p.statut_paiement(money(c.imputed), money(c.paid)), c.status) << c.what;
    }
}

TEST_F(ModelsDriverPayroll, JournalRowsAreStampedAndReferencedMonthsStay) {
    clock::FixedClock at(QDateTime(QDate(2024, 11, 2), QTime(9, 0)));
    CloturePaieChauffeur close;
    close.periode_id = period_.id;
    close.action = QStringLiteral("CLOTURE");
    close.utilisateur_id = user_id();
    close = add(close);
    // One minute separates the two rows, so a stamp copied from the first would be noticed on the
    // second.
    at.advance_secs(60);
    // The copy carries over the month and the user. The id goes back to 0 to make it a new row,
    // and the time is emptied so that the insertion stamps it again; with the old one kept, it
    // would still read 9:00.
    CloturePaieChauffeur reopen = close;
    reopen.id = 0;
    reopen.horodatage = QDateTime();
    reopen.action = QStringLiteral("REOUVERTURE");
    reopen.justification = QStringLiteral("Erreur de prime");
    reopen = add(reopen);
    // Without an ORDER BY the database promises no order, and the checks below rely on the closing
    // coming before the reopening.
    const auto rows = read([&](db::Session& s) {
        return db::select<CloturePaieChauffeur>(s, "WHERE periode_id = ? ORDER BY id", period_.id);
    });
    // Stops the test before rows[0] and rows[1] are read if one of them is absent.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].action, "CLOTURE");
    EXPECT_FALSE(rows[0].justification.has_value());
    EXPECT_EQ(rows[0].horodatage, QDateTime(QDate(2024, 11, 2), QTime(9, 0)));
    EXPECT_EQ(rows[1].horodatage, QDateTime(QDate(2024, 11, 2), QTime(9, 1)));
    // The two journal rows refer to the month, so deleting it must fail on the foreign key.
    EXPECT_NE(refusal([&](db::Session& s) { db::remove(s, period_); }).find("FOREIGN KEY"),
              std::string::npos);
}

}  // namespace
}  // namespace darsova
