// Teacher pay tables: the agreement checks, unique salaries, pay months and per-group rates, rates
// kept with four decimals whatever their size (hourly rates in large currencies included), the
// defaults of a computation, the snapshot's exact shape, and the payment status of a pay month.
#include "database/money_models_fixture.h"

namespace darsova {
namespace {

using namespace models;

// Checks teacher pay in two halves. The tests on this fixture store agreements, salaries, pay
// months, computations and their dependent rows, then read them back or look for the constraint
// named in the refusal. The plain tests after them need no database: they call the payment status
// rules directly and compare the snapshot's JSON text. Rows depend on one another, from teacher to
// pay month to computation to percentage line, so each parent is stored first and its id passed
// down.
class ModelsTeacherPayroll : public testing::MoneyModelsTest {
  protected:
    // Returned unsaved and without a rate, because POURCENTAGE and HEURE need a value that the
    // caller must add before inserting. MENSUEL can be stored as it is.
    ConventionRemunerationEnseignant agreement(const char* mode, const QDate& debut = QDate(2024, 1, 1)) {
        ConventionRemunerationEnseignant c;
        c.enseignant_id = teacher_id();
        c.mode = QString::fromUtf8(mode);
        c.date_debut = debut;
        return c;
    }
    // Unlike the two other helpers, this one stores its row, since callers need the id at once.
    PeriodeRemunerationEnseignant period(std::int64_t enseignant_id, const char* mois) {
        PeriodeRemunerationEnseignant p;
        p.enseignant_id = enseignant_id;
        p.mois = QString::fromUtf8(mois);
        return add(p);
    }
    // Fills in what the tests do not care about and leaves taux_ou_tarif empty. The row is not
    // stored, so a test can still change it.
    CalculRemunerationEnseignant computation(std::int64_t periode_id) {
        CalculRemunerationEnseignant c;
        c.periode_id = periode_id;
        c.mode = QStringLiteral("HEURE");
        c.montant_calcule = money("41.67");
        c.snapshot_json = QStringLiteral("{}");
        return c;
    }
};

TEST_F(ModelsTeacherPayroll, AgreementDemandsOnlyTheValueOfItsMode) {
    struct Case {
        const char* what;
        const char* mode;
        const char* taux;  // nullptr: empty
        const char* tarif;
        const char* constraint;  // empty: accepted
    };
    // A mode demands its own value and tolerates the other: a percentage of 30 with an hourly rate
    // of 100.00 passes, while HEURE with only a percentage of 30 is refused.
    const Case cases[] = {
        {"monthly, no value", "MENSUEL", nullptr, nullptr, ""},
        {"percentage with its rate", "POURCENTAGE", "30", nullptr, ""},
        {"percentage with both values", "POURCENTAGE", "30", "100.00", ""},
        {"hourly with its rate", "HEURE", nullptr, "100.00", ""},
        {"percentage without its rate", "POURCENTAGE", nullptr, "100.00",
         "ck_CONVENTIONS_REMUNERATION_ENSEIGNANTS_valeurs"},
        {"hourly without its rate", "HEURE", "30", nullptr,
         "ck_CONVENTIONS_REMUNERATION_ENSEIGNANTS_valeurs"},
        {"unknown mode", "FORFAIT", nullptr, nullptr, "ck_CONVENTIONS_REMUNERATION_ENSEIGNANTS_mode"},
        {"known mode in lower case", "mensuel", nullptr, nullptr,
         "ck_CONVENTIONS_REMUNERATION_ENSEIGNANTS_mode"},
    };
    for (const auto& c : cases) {
        auto a = agreement(c.mode);
        // A null pointer leaves the field empty, which the check treats differently from a value
        // of zero being given.
        if (c.taux) a.taux_pourcentage = amount(c.taux);
        if (c.tarif) a.tarif_horaire = money(c.tarif);
        // The accepted agreements pile up for one teacher with the same start day, so this table
        // has no unique key on that pair, unlike the salaries.
        const std::string refused = insert_refusal(a);
        if (*c.constraint == '\0')
            EXPECT_EQ(refused, "") << c.what;
        else
            EXPECT_NE(refused.find(c.constraint), std::string::npos) << c.what << ": " << refused;
    }
    // The modes the check admits are exactly the offered ones.
    for (const char* mode : MODES_ENSEIGNANT) {
        // Both values are set, so the check on values is satisfied for whichever mode comes and
        // only the mode can be refused.
        auto a = agreement(mode);
        a.taux_pourcentage = Decimal(10);
        a.tarif_horaire = Money(10);
        EXPECT_EQ(insert_refusal(a), "") << mode;
    }
}

TEST_F(ModelsTeacherPayroll, AgreementAndSalaryTakeTheirDefaults) {
    auto a = agreement("POURCENTAGE");
    // Required before the insert: a percentage agreement without its rate would be refused.
    a.taux_pourcentage = Decimal(30);
    const auto stored = reload<ConventionRemunerationEnseignant>(add(a).id);
    EXPECT_EQ(stored.assiette, "GROUPES");
    // The rate was given as 30 and is read back with four decimals, whereas amounts of money have
    // two.
    EXPECT_EQ(stored.taux_pourcentage->to_string(), "30.0000");
    EXPECT_FALSE(stored.tarif_horaire || stored.date_fin || stored.reference || stored.observations);

    HistoriqueSalaireEnseignant s;
    s.enseignant_id = teacher_id();
    s.salaire_mensuel = Money(5000);
    s.date_debut = QDate(2024, 1, 1);
    const auto salary = reload<HistoriqueSalaireEnseignant>(add(s).id);
    EXPECT_EQ(salary.nature, "BRUT");
    EXPECT_EQ(salary.salaire_mensuel.to_string(), "5000.00");

    // One salary row per teacher and start day.
    s.id = 0;
    EXPECT_NE(insert_refusal(s).find("UNIQUE"), std::string::npos);
    // A new start day is enough for a second salary, so a raise is a new row and the earlier
    // salary stays.
    s.date_debut = QDate(2024, 3, 15);
    EXPECT_EQ(insert_refusal(s), "");
}

// Rates live in NUMERIC(7, 4) columns, which SQLite does not bound: an hourly rate in a currency
// such as XOF is far above 999.9999 and must come back exactly, neither refused nor clamped.
TEST_F(ModelsTeacherPayroll, RatesKeepFourDecimalsWhateverTheirSize) {
    // The computations of the loop all belong to this one month, which shows that the table
    // accepts several per month.
    const auto p = period(teacher_id(), "2024-10");
    // From 1500 on, the values have more than the three whole digits that NUMERIC(7, 4) announces.
    // Expected values are texts, so a digit lost through floating point would show.
    const char* cases[][2] = {
        {"30", "30.0000"},     {"15.5", "15.5000"},          {"999.9999", "999.9999"},
        {"1500", "1500.0000"}, {"12345.6789", "12345.6789"}, {"1234567.8912", "1234567.8912"},
        {"0.0001", "0.0001"},
    };
    for (const auto& [value, read_back] : cases) {
        auto c = computation(p.id);
        c.taux_ou_tarif = amount(value);
        const auto stored = reload<CalculRemunerationEnseignant>(add(c).id);
        // Stops before the value is dereferenced on the next line.
        ASSERT_TRUE(stored.taux_ou_tarif.has_value()) << value;
        EXPECT_EQ(stored.taux_ou_tarif->to_string(), read_back) << value;
    }
    // The same for the per-group rate and a percentage line.
    auto a = agreement("POURCENTAGE");
    a.taux_pourcentage = amount("15");
    // The returned row replaces the local one because its id is needed for the group's rate.
    a = add(a);
    TauxPourcentageGroupe t;
    t.convention_id = a.id;
    t.groupe_id = group_id();
    // Differs from the agreement's own 15, so reading 33.3333 back can only come from this row.
    t.taux_pourcentage = amount("33.3333");
    EXPECT_EQ(reload<TauxPourcentageGroupe>(add(t).id).taux_pourcentage.to_string(), "33.3333");
}

TEST_F(ModelsTeacherPayroll, OneParticularRatePerAgreementAndGroup) {
    auto a1 = agreement("POURCENTAGE");
    a1.taux_pourcentage = Decimal(15);
    a1 = add(a1);
    // A second agreement of the same teacher, starting later. It exists only to give the group
    // another parent below.
    auto a2 = agreement("POURCENTAGE", QDate(2024, 6, 1));
    a2.taux_pourcentage = Decimal(20);
    a2 = add(a2);
    TauxPourcentageGroupe t;
    t.convention_id = a1.id;
    t.groupe_id = group_id();
    t.taux_pourcentage = Decimal(30);
    EXPECT_EQ(insert_refusal(t), "");
    // The same rate row again. Both columns appear in the message, so the pair is unique and
    // neither column is by itself.
    EXPECT_NE(
        insert_refusal(t).find("TAUX_POURCENTAGE_GROUPES.convention_id, TAUX_POURCENTAGE_GROUPES.groupe_id"),
        std::string::npos);
    t.convention_id = a2.id;
    EXPECT_EQ(insert_refusal(t), "") << "the same group under another agreement";
}

TEST_F(ModelsTeacherPayroll, PayMonthStartsOpenAndIsUniquePerTeacher) {
    const auto p = reload<PeriodeRemunerationEnseignant>(period(teacher_id(), "2024-10").id);
    EXPECT_EQ(p.statut, "OUVERTE");
    EXPECT_EQ(p.primes.to_string(), "0.00");
    EXPECT_EQ(p.indemnites.to_string(), "0.00");
    EXPECT_EQ(p.retenues.to_string(), "0.00");

    PeriodeRemunerationEnseignant again;
    // Built by hand and not with period, because the refusal has to be caught as a text.
    again.enseignant_id = teacher_id();
    again.mois = QStringLiteral("2024-10");
    EXPECT_NE(insert_refusal(again).find("PERIODES_REMUNERATION_ENSEIGNANTS.enseignant_id"),
              std::string::npos);
    // Only the teacher changes, so the month by itself is not unique.
    again.enseignant_id = enseignant(QStringLiteral("EN-0002")).id;
    EXPECT_EQ(insert_refusal(again), "") << "the same month of another teacher";
}

TEST_F(ModelsTeacherPayroll, ComputationIsCurrentAndStampedWhenInserted) {
    const auto p = period(teacher_id(), "2024-10");
    // The fixed time includes 125 milliseconds, so a column or conversion that kept whole seconds
    // would fail the comparison below. It must be in place before the computation is inserted.
    clock::FixedClock at(QDateTime(QDate(2024, 10, 31), QTime(18, 30, 15, 125)));
    auto c = computation(p.id);
    c.montant_calcule = money("-120.00");  // deductions above the pay: stored as it is
    const auto stored = reload<CalculRemunerationEnseignant>(add(c).id);
    // Neither courant nor calcule_le was set by the test: the first is a default and the second
    // comes from the clock.
    EXPECT_TRUE(stored.courant);
    EXPECT_EQ(stored.calcule_le, QDateTime(QDate(2024, 10, 31), QTime(18, 30, 15, 125)));
    EXPECT_EQ(stored.assiette.to_string(), "0.00");
    EXPECT_EQ(stored.montant_calcule.to_string(), "-120.00");
    // An empty user is accepted, so a reader of computations must allow for one without an author.
    EXPECT_FALSE(stored.heures || stored.utilisateur_id);
}

TEST_F(ModelsTeacherPayroll, PercentageLineHasNoTimeStampsAndIsNoRegularisation) {
    const auto p = period(teacher_id(), "2024-10");
    const auto c = add(computation(p.id));
    DetailPourcentageEnseignant d;
    d.calcul_id = c.id;
    d.eleve_id = student_id();
    d.groupe_id = group_id();
    // The figures agree with each other: 15 % of 333.33 is 49.9995, which rounds to 50.00. The row
    // just stores the result it is given.
    d.montant_encaisse = money("333.33");
    d.taux = amount("15");
    d.montant_remuneration = money("50.00");
    const auto stored = reload<DetailPourcentageEnseignant>(add(d).id);
    EXPECT_FALSE(stored.regularisation);
    // Both links are optional, so a line can stand without a payment allocation or a due date.
    EXPECT_FALSE(stored.affectation_paiement_id || stored.echeance_id);
    EXPECT_EQ(stored.taux.to_string(), "15.0000");
    EXPECT_EQ(stored.montant_encaisse.to_string(), "333.33");
}

TEST_F(ModelsTeacherPayroll, HeldSessionIsValidatedOnce) {
    // The validated hours need a held session, which needs a slot, which needs a room, so the rows
    // are created in that order.
    const auto s = salle(QStringLiteral("T_S1"));
    Seance slot;
    slot.groupe_id = group_id();
    slot.enseignant_id = teacher_id();
    slot.salle_id = s.id;
    slot.jour = 1;
    slot.heure_debut = QTime(17, 0);
    slot.heure_fin = QTime(18, 30);
    slot.date_debut = QDate(2024, 9, 1);
    slot.date_fin = QDate(2025, 6, 30);
    slot = add(slot);
    SeanceRealisee held;
    held.seance_id = slot.id;
    held.date_seance = QDate(2024, 9, 30);
    held.enseignant_id = teacher_id();
    held.statut = QStringLiteral("REALISEE");
    // The length of the slot, from 17:00 to 18:30.
    held.duree_minutes = 90;
    held = add(held);

    HeureEnseigneeValidee h;
    h.enseignant_id = teacher_id();
    h.seance_realisee_id = held.id;
    h.mois = QStringLiteral("2024-09");
    h.minutes = 90;
    h.valide_par = user_id();
    EXPECT_EQ(insert_refusal(h), "");
    // The same hours a second time. The message names the session column, so one held session can
    // be paid only once.
    EXPECT_NE(insert_refusal(h).find("HEURES_ENSEIGNEES_VALIDEES.seance_realisee_id"), std::string::npos);
    // With an unknown session the unique key no longer applies and the foreign key is what refuses
    // the row.
    h.seance_realisee_id = missing;
    EXPECT_NE(insert_refusal(h).find("FOREIGN KEY"), std::string::npos);
}

TEST_F(ModelsTeacherPayroll, AdvancesSettlementsAndJournal) {
    const auto p = period(teacher_id(), "2024-10");
    AvanceEnseignant a;
    a.enseignant_id = teacher_id();
    a.date_avance = QDate(2024, 10, 10);
    a.montant = money("500");
    a.mode_paiement_id = mode_id();
    a.utilisateur_id = user_id();
    const auto stored = reload<AvanceEnseignant>(add(a).id);
    EXPECT_EQ(stored.statut, "VALIDE");
    EXPECT_FALSE(stored.periode_imputation_id.has_value()) << "an open advance";

    ReglementEnseignant r;
    r.periode_id = p.id;
    r.date_reglement = QDate(2024, 10, 31);
    r.montant = money("1000");
    r.mode_paiement_id = mode_id();
    r.utilisateur_id = user_id();
    EXPECT_EQ(reload<ReglementEnseignant>(add(r).id).statut, "VALIDE");

    // Zero ids make both objects new rows again, so that the zero amounts set next are the only
    // thing wrong with them.
    a.id = r.id = 0;
    a.montant = r.montant = money("0");
    EXPECT_NE(insert_refusal(a).find("ck_AVANCES_ENSEIGNANTS_montant"), std::string::npos);
    EXPECT_NE(insert_refusal(r).find("ck_REGLEMENTS_ENSEIGNANTS_montant"), std::string::npos);

    // Fixed only now, because the rows above carry dates given by the test and the journal row is
    // the one checked for its stamp.
    clock::FixedClock at(QDateTime(QDate(2024, 11, 2), QTime(9, 0)));
    ClotureRemunerationEnseignant close;
    close.periode_id = p.id;
    close.action = QStringLiteral("CLOTURE");
    close.utilisateur_id = user_id();
    const auto journal = reload<ClotureRemunerationEnseignant>(add(close).id);
    EXPECT_EQ(journal.horodatage, QDateTime(QDate(2024, 11, 2), QTime(9, 0)));
    EXPECT_FALSE(journal.justification.has_value());
}

TEST(ModelsTeacherPayrollStatus, PayPeriodStatusTestsItsRulesInOrder) {
    struct Case {
        const char* what;
        // No value means the month was never computed, which must stay distinct from a computed
        // amount of "0".
        std::optional<const char*> due;
        const char *advances, *paid;
        bool closed;
        const char* status;
    };
    // The first matching rule wins: closed, then not computed, then the amounts. Against 1000 due,
    // 400 + 600 is PAYE and 400 alone is PARTIEL. At zero due, an advance of 100 gives PARTIEL and
    // not PAYE, so being covered counts only when the amount due is above zero. Changing the order
    // of the rules would change the first three cases.
    const Case cases[] = {
        {"closed, whatever it received", "1000", "0", "0", true, "CLOTUREE"},
        {"closed and never computed", std::nullopt, "0", "0", true, "CLOTUREE"},
        {"never computed, something paid", std::nullopt, "100", "50", false, "NON_CALCULEE"},
        {"covered by advances and settlements", "1000", "400", "600", false, "PAYE"},
        {"paid beyond the amount due", "1000", "0", "1200", false, "PAYE"},
        {"partly covered", "1000", "400", "0", false, "PARTIEL"},
        {"nothing received", "1000", "0", "0", false, "NON_PAYE"},
        {"computed at zero, nothing received", "0", "0", "0", false, "NON_PAYE"},
        {"computed at zero, an advance charged", "0", "100", "0", false, "PARTIEL"},
    };
    for (const auto& c : cases) {
        // Stays empty when the case has no amount, which is how "never computed" reaches the
        // function.
        std::optional<Money> due;
        if (c.due) due = Money::of(Decimal::from_string(*c.due));
        EXPECT_EQ(pay_period_status(due, Money::of(Decimal::from_string(c.advances)),
                                    Money::of(Decimal::from_string(c.paid)), c.closed),
                  c.status)
            << c.what;
    }
    // The method takes the closed state from the row's own statut: with the same amounts, CLOTUREE
    // hides the unpaid 100 and CALCULEE reports NON_PAYE.
    PeriodeRemunerationEnseignant p;
    p.statut = QStringLiteral("CLOTUREE");
    EXPECT_EQ(p.statut_paiement(Money(100), Money(0), Money(0)), "CLOTUREE");
    p.statut = QStringLiteral("CALCULEE");
    EXPECT_EQ(p.statut_paiement(Money(100), Money(0), Money(0)), "NON_PAYE");
    // A missing amount due counts as zero and the result is not cut off at zero: 0 - 50 - 25 =
    // -75.00, which means the teacher received more than is due.
    EXPECT_EQ(p.reste(std::nullopt, Money(50), Money(25)).to_string(), "-75.00");
}

TEST(ModelsTeacherPayrollSnapshot, SnapshotHasTheKeysOfItsModeInOrder) {
    SnapshotCalculEnseignant pct;
    pct.mode = QStringLiteral("POURCENTAGE");
    pct.convention_id = 3;
    pct.taux = Decimal::from_string("15");
    pct.montant_mode = Money::of(Decimal::from_string("140.00"));
    pct.primes = Money::of(Decimal::from_string("100"));
    pct.indemnites = Money::of(Decimal::from_string("0"));
    pct.retenues = Money::of(Decimal::from_string("1250.5"));
    // The whole text is compared, so key order and the space after each colon and comma are part
    // of the format. Amounts and rates are quoted with two decimals, such as 1250.5 written as
    // "1250.50", while ids are bare numbers. Keys of the other modes are left out, not written as
    // empty.
    EXPECT_EQ(pct.to_json(),
              R"({"mode": "POURCENTAGE", "convention_id": 3, "taux": "15.00", "montant_mode": "140.00", )"
              R"("primes": "100.00", "indemnites": "0.00", "retenues": "1250.50"})");

    SnapshotCalculEnseignant hour;
    hour.mode = QStringLiteral("HEURE");
    hour.convention_id = 4;
    hour.tarif_horaire = Money::of(Decimal::from_string("1500"));
    // 25 minutes at 1500 an hour is 1500 * 25 / 60 = 625.00, the amount given below.
    hour.minutes = 25;
    hour.montant_mode = Money::of(Decimal::from_string("625.00"));
    // Bonuses, allowances and deductions were not set here, yet their keys are written with
    // "0.00".
    EXPECT_EQ(hour.to_json(),
              R"({"mode": "HEURE", "convention_id": 4, "tarif_horaire": "1500.00", "minutes": 25, )"
              R"("montant_mode": "625.00", "primes": "0.00", "indemnites": "0.00", "retenues": "0.00"})");

    SnapshotCalculEnseignant month;
    month.mode = QStringLiteral("MENSUEL");
    month.convention_id = 5;
    // The monthly mode records which salary row was used along with its amount and nature.
    month.salaire_id = 9;
    month.salaire = Money::of(Decimal::from_string("5000"));
    month.nature = QStringLiteral("BRUT");
    month.montant_mode = Money::of(Decimal::from_string("5000"));
    EXPECT_EQ(month.to_json(),
              R"({"mode": "MENSUEL", "convention_id": 5, "salaire_id": 9, "salaire": "5000.00", )"
              R"("nature": "BRUT", "montant_mode": "5000.00", "primes": "0.00", "indemnites": "0.00", )"
              R"("retenues": "0.00"})");
}

TEST(ModelsTeacherPayrollSnapshot, PercentageRateIsWrittenWithHalvesToEven) {
    // 12.345 and 12.355 lie exactly halfway. The first goes down to 12.34 because 4 is even, the
    // second up to 12.36 because 5 is odd. Ordinary rounding would give 12.35 for the first.
    const char* cases[][2] = {
        {"30", "30.00"}, {"12.345", "12.34"}, {"12.355", "12.36"}, {"33.3333", "33.33"}};
    for (const auto& [rate, text] : cases) {
        SnapshotCalculEnseignant s;
        s.mode = QStringLiteral("POURCENTAGE");
        s.taux = Decimal::from_string(rate);
        // The rate goes through the text and back, so what is compared is the rounded value. The
        // third and fourth decimals kept by the tables are lost in a snapshot.
        const auto back = SnapshotCalculEnseignant::from_json(s.to_json());
        ASSERT_TRUE(back.taux.has_value()) << rate;
        EXPECT_EQ(back.taux->to_string(), text) << rate;
    }
}

TEST(ModelsTeacherPayrollSnapshot, ReadingFallsBackWhereReadersDo) {
    const auto s = SnapshotCalculEnseignant::from_json(QStringLiteral(
        R"({"mode": "HEURE", "convention_id": 4, "tarif_horaire": "1500.00", "minutes": 25, )"
        R"("montant_mode": "625.00", "primes": "10.00", "indemnites": "0.00", "retenues": "5.00"})"));
    EXPECT_EQ(s.mode, "HEURE");
    EXPECT_EQ(s.convention_id, 4);
    EXPECT_FALSE(s.taux.has_value());
    // The text has neither "taux" nor "salaire". The missing rate reads as none, but the missing
    // salary reads as 0.00, so a salary of zero does not prove that the mode was monthly.
    EXPECT_EQ(s.salaire->to_string(), "0.00");
    EXPECT_EQ(s.tarif_horaire->to_string(), "1500.00");
    EXPECT_EQ(s.minutes, 25);
    EXPECT_EQ(s.montant_mode.to_string(), "625.00");
    EXPECT_EQ(s.retenues.to_string(), "5.00");

    // An empty "taux" reads as none; non-ASCII text is written as itself and read back.
    SnapshotCalculEnseignant m;
    m.mode = QStringLiteral("MENSUEL");
    m.nature = QStringLiteral("إجمالي");
    const QString text = m.to_json();
    EXPECT_TRUE(text.contains(QStringLiteral("\"nature\": \"إجمالي\""))) << text.toStdString();
    EXPECT_EQ(SnapshotCalculEnseignant::from_json(text).nature, m.nature);
    // An empty rate is accepted on reading, and so is the absence of convention_id, since this
    // text has neither and does not throw.
    EXPECT_FALSE(
        SnapshotCalculEnseignant::from_json(
            QStringLiteral(R"({"mode": "POURCENTAGE", "taux": "", "montant_mode": "0.00", "primes": "0.00", )"
                           R"("indemnites": "0.00", "retenues": "0.00"})"))
            .taux.has_value());

    // Text that is no snapshot is an error, not a zero pay.
    EXPECT_THROW(SnapshotCalculEnseignant::from_json(QStringLiteral("not json")), std::runtime_error);
    // Valid JSON is not enough. The mode is there but the pay figures are not, and reading them as
    // zero would hide a damaged snapshot.
    EXPECT_THROW(SnapshotCalculEnseignant::from_json(QStringLiteral(R"({"mode": "HEURE"})")),
                 std::runtime_error);
}

}  // namespace
}  // namespace darsova
