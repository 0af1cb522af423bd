// Finance tables: the due's remaining amount and status on a day of reference, the checks that
// guard paid amounts and reductions, unique invoices, receipt numbers and allocations, amounts read
// back with two decimals, program-side defaults, and the copies of expense receipts.
#include <QDir>
#include <QFileInfo>
#include <stdexcept>

#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "database/money_models_fixture.h"

namespace darsova {
namespace {

using namespace models;

// The builders below return rows that are not stored, filled with valid references from the base
// fixture, so a test can spoil one field and know why the table refuses the row. student_id() and
// year_id() keep giving the same student and year within a test, which the checks on unique keys
// depend on.
class ModelsFinance : public testing::MoneyModelsTest {
  protected:
    // Nothing is checked here: a paid amount above the net or a negative reduction passes through,
    // because some tests need the database to refuse it. The due date is fixed at 5 October 2024.
    Echeance due(const char* initial, const char* reduction, const char* paid) {
        Echeance e;
        e.eleve_id = student_id();
        e.annee_id = year_id();
        e.mois = QStringLiteral("2024-10");
        e.categorie = QStringLiteral("EXCEPTIONNEL");
        e.libelle = QStringLiteral("Sortie");
        e.montant_initial = money(initial);
        e.reduction = money(reduction);
        // The net follows from the other two amounts, for example 250.00 - 50.00 = 200.00. A test
        // that wants a net that does not match sets it afterwards.
        e.montant_net = e.montant_initial - e.reduction;
        e.montant_paye = money(paid);
        e.date_limite = QDate(2024, 10, 5);
        return e;
    }
    // The receipt number is unique in the table, so a test that stores several payments must give
    // each its own.
    Paiement payment(const QString& numero, const char* montant) {
        Paiement p;
        p.numero_recu = numero;
        p.eleve_id = student_id();
        p.date_paiement = QDate(2024, 10, 1);
        p.montant = money(montant);
        p.mode_paiement_id = mode_id();
        p.utilisateur_id = user_id();
        return p;
    }
    AffectationPaiement allocation(std::int64_t paiement_id, std::int64_t echeance_id, const char* montant) {
        AffectationPaiement a;
        a.paiement_id = paiement_id;
        a.echeance_id = echeance_id;
        a.montant = money(montant);
        return a;
    }
    // The number and the month are parameters because each belongs to a unique key of its own.
    Facture invoice(const QString& numero, const QString& mois) {
        Facture f;
        f.numero = numero;
        f.eleve_id = student_id();
        f.annee_id = year_id();
        f.mois = mois;
        f.date_emission = QDate(2024, 9, 1);
        return f;
    }
    CategorieDepense category(const QString& code) {
        CategorieDepense c;
        c.code = code;
        c.libelle_fr = c.libelle_ar = code;
        return c;
    }
};

// The status of a stored due, read back, on the day of reference; the due date is 5 October.
TEST_F(ModelsFinance, DueStatusFollowsCancellationAmountsAndDueDate) {
    struct Case {
        const char* what;
        bool cancelled;
        const char *initial, *reduction, *paid;
        QDate day;
        const char* status;
    };
    // The cases fix the order in which the status is decided. Cancellation wins over everything;
    // then a due whose net is covered is paid, even long after its date or with a net of zero and
    // no payment. Only then does the date count: on 5 October the due is still in time, from 6
    // October it is late, and being late hides the fact that it was partly paid.
    const Case cases[] = {
        {"cancelled, although late", true, "250.00", "0", "0", {2024, 11, 30}, "ANNULE"},
        {"cancelled with a full reduction", true, "250.00", "250.00", "0", {2024, 10, 1}, "ANNULE"},
        {"full reduction, nothing paid", false, "250.00", "250.00", "0", {2024, 10, 20}, "PAYE"},
        {"fully paid, on the due date", false, "250.00", "0", "250.00", {2024, 10, 5}, "PAYE"},
        {"fully paid, long after", false, "250.00", "50.00", "200.00", {2025, 1, 1}, "PAYE"},
        {"unpaid, the day before", false, "250.00", "0", "0", {2024, 10, 4}, "NON_PAYE"},
        {"unpaid, on the due date", false, "250.00", "0", "0", {2024, 10, 5}, "NON_PAYE"},
        {"unpaid, the day after", false, "250.00", "0", "0", {2024, 10, 6}, "EN_RETARD"},
        {"partly paid, on the due date", false, "250.00", "0", "100.00", {2024, 10, 5}, "PARTIEL"},
        {"partly paid, the day after", false, "250.00", "0", "100.00", {2024, 10, 6}, "EN_RETARD"},
    };
    for (const auto& c : cases) {
        auto e = due(c.initial, c.reduction, c.paid);
        e.annulee = c.cancelled;
        // The status is asked of the row read back, so the amounts and the cancelled flag have
        // been through the database.
        const auto stored = reload<Echeance>(add(e).id);
        // The day is passed explicitly, so the result does not depend on when the test runs.
        EXPECT_EQ(stored.statut(c.day), c.status) << c.what;
    }
}

TEST_F(ModelsFinance, DueStatusWithoutADayUsesTheClock) {
    // The object is read once and does not change afterwards; the status changes because it is
    // worked out at each call.
    const auto e = reload<Echeance>(add(due("250.00", "0", "0")).id);
    // The last minute of the due date is still in time and the first minute of the next day is
    // late: the day counts, not the hour.
    clock::FixedClock at(QDateTime(QDate(2024, 10, 5), QTime(23, 59)));
    EXPECT_EQ(e.statut(), "NON_PAYE");
    // A null date is treated as no date at all, so the clock decides here too.
    EXPECT_EQ(e.statut(QDate()), "NON_PAYE");
    at.set(QDateTime(QDate(2024, 10, 6), QTime(0, 0)));
    EXPECT_EQ(e.statut(), "EN_RETARD");
    EXPECT_EQ(e.statut(QDate()), "EN_RETARD");
}

TEST_F(ModelsFinance, RemainingAmountIsExact) {
    // 300.10 - 50.10 gives a net of 250.00, and 100.00 paid leaves 150.00.
    const auto e = reload<Echeance>(add(due("300.10", "50.10", "100.00")).id);
    EXPECT_EQ(e.montant_net.to_string(), "250.00");
    EXPECT_EQ(e.reste().to_string(), "150.00");
    // With binary fractions 0.30 - 0.10 - 0.10 falls just short of 0.10, so this equality holds
    // only if the amounts are exact. The comparison is by value, whatever the number of decimals
    // written.
    EXPECT_EQ(due("0.30", "0.10", "0.10").reste(), amount("0.1"));
}

TEST_F(ModelsFinance, UpdatingNamedColumnsWritesThoseAndTheTimeStampOnly) {
    const auto stored = add(due("300.00", "0.00", "0.00"));
    // The copy in hand is stale on another column: only the named one (and updated_at) is written.
    Echeance stale = stored;
    stale.libelle = QStringLiteral("changé en mémoire");
    stale.montant_paye = money("120.50");
    // The clock is moved well past the insertion, so that a refreshed updated_at can be told from
    // the old one.
    clock::FixedClock later(QDateTime(QDate(2025, 1, 2), QTime(9, 30)));
    write([&](db::Session& s) { db::update_columns(s, stale, {"montant_paye"}); });
    const auto e = reload<Echeance>(stored.id);
    EXPECT_EQ(e.montant_paye.to_string(), "120.50");
    EXPECT_EQ(e.libelle, stored.libelle);
    EXPECT_EQ(e.updated_at, QDateTime(QDate(2025, 1, 2), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(e.created_at, stored.created_at);
    // The accented name is no column of the table. It has to raise an error, since leaving it out
    // silently would lose the caller's change.
    EXPECT_THROW(write([&](db::Session& s) { db::update_columns(s, stale, {"montant_payé"}); }),
                 std::logic_error);
    // The id picks out the row to update and may not be among the columns written.
    EXPECT_THROW(write([&](db::Session& s) { db::update_columns(s, stale, {"id"}); }), std::logic_error);
}

TEST_F(ModelsFinance, NewDueStartsOpenWithNothingPaid) {
    // Built by hand and not with due(), which sets the reduction and the paid amount itself and
    // would hide their defaults.
    Echeance e;
    e.eleve_id = student_id();
    e.annee_id = year_id();
    e.mois = QStringLiteral("2024-10");
    e.categorie = QStringLiteral("SCOLARITE");
    e.libelle = QStringLiteral("Maths 1AC A");
    // The net has to be set along with the initial amount: it is a column of its own.
    e.montant_initial = e.montant_net = Money(300);
    e.date_limite = QDate(2024, 10, 5);
    const auto stored = reload<Echeance>(add(e).id);
    EXPECT_EQ(stored.reduction.to_string(), "0.00");
    EXPECT_EQ(stored.montant_paye.to_string(), "0.00");
    EXPECT_FALSE(stored.annulee);
    // A due can stand alone, without an invoice, a group or transport enrolment, or a reason for
    // cancelling.
    EXPECT_FALSE(stored.facture_id || stored.inscription_groupe_id || stored.inscription_transport_id ||
                 stored.motif_annulation);
    EXPECT_EQ(stored.statut(QDate(2024, 10, 1)), "NON_PAYE");
}

TEST_F(ModelsFinance, PaidAmountAndReductionStayWithinTheDue) {
    struct Case {
        const char* what;
        const char *initial, *reduction, *net, *paid;
        const char* constraint;  // empty: accepted
    };
    // The limits themselves are accepted, paid equal to net and reduction equal to initial amount,
    // and one cent more is refused. The ceiling for the paid amount is the net: 150.01 is far
    // below the initial 250.00 but above the 150.00 left after the reduction.
    const Case cases[] = {
        {"paid equal to the net", "250.00", "0", "250.00", "250.00", ""},
        {"paid above the net", "250.00", "0", "250.00", "300.00", "ck_ECHEANCES_paye_max"},
        {"paid above the net after a reduction", "250.00", "100.00", "150.00", "150.01",
         "ck_ECHEANCES_paye_max"},
        {"paid below zero", "250.00", "0", "250.00", "-0.01", "ck_ECHEANCES_paye_positif"},
        {"reduction equal to the initial amount", "250.00", "250.00", "0", "0", ""},
        {"reduction above the initial amount", "250.00", "260.00", "0", "0", "ck_ECHEANCES_reduction"},
        {"negative reduction", "250.00", "-1.00", "250.00", "0", "ck_ECHEANCES_reduction"},
    };
    for (const auto& c : cases) {
        auto e = due(c.initial, c.reduction, c.paid);
        // Replaces the net worked out by due() so that each case breaks one rule. With a reduction
        // of 260.00 it would be -10.00, lower than the 0 paid, and the refusal could then name the
        // check on the paid amount.
        e.montant_net = money(c.net);
        const std::string refused = insert_refusal(e);
        // Cases without a constraint must be accepted; the others must be refused by the named
        // constraint and not by some other rule.
        if (*c.constraint == '\0')
            EXPECT_EQ(refused, "") << c.what;
        else
            EXPECT_NE(refused.find(c.constraint), std::string::npos) << c.what << ": " << refused;
    }
    // The same guard on an update of a stored due.
    auto e = add(due("250.00", "0", "0"));
    // The row was accepted with nothing paid, so what is refused next is the change and not the
    // row's first state.
    e.montant_paye = money("300.00");
    EXPECT_NE(refusal([&](db::Session& s) { db::update(s, e); }).find("ck_ECHEANCES_paye_max"),
              std::string::npos);
}

TEST_F(ModelsFinance, AmountsReadBackWithTwoDecimals) {
    auto p = add(payment(QStringLiteral("RC-2024-000001"), "4500"));
    EXPECT_EQ(reload<Paiement>(p.id).montant.to_string(), "4500.00");
    // Stored as a plain number: a whole amount is kept as an integer by the column's affinity.
    EXPECT_EQ(count("PAIEMENTS", "montant = 4500 AND typeof(montant) = 'integer'"), 1);

    const struct {
        const char* stored;
        const char* read;
    } cases[] = {{"4500", "4500.00"},
                 {"1234.5", "1234.50"},
                 {"0.1", "0.10"},
                 {"9999999999.99", "9999999999.99"},
                 // Cents whose double is not their exact value, and values stored past the cent by hand,
                 // rounded from their shortest digits, halves away from zero.
                 {"0.29", "0.29"},
                 {"0.07", "0.07"},
                 {"35.55", "35.55"},
                 {"1234567890.12", "1234567890.12"},
                 {"1.005", "1.01"},
                 {"2.675", "2.68"},
                 {"0.125", "0.13"},
                 {"12.3449", "12.34"}};
    // The value 1.005 shows why the rounding starts from the shortest digits: its double lies
    // slightly below 1.005, and rounding that would give 1.00 instead of 1.01. 0.125 is an exact
    // half and goes up to 0.13. 12.3449 is rounded in one step to 12.34; going through 12.345
    // would give 12.35.
    for (const auto& c : cases) {
        // Written as a literal in plain SQL, without passing through Money, which is how digits
        // past the cent reach the column.
        sql("UPDATE \"PAIEMENTS\" SET montant = " + std::string(c.stored) +
            " WHERE id = " + std::to_string(p.id));
        EXPECT_EQ(reload<Paiement>(p.id).montant.to_string(), c.read) << c.stored;
        // A query made by hand has to give the same amount as the mapper, so money_at() is tried
        // on the same stored value. Parameters are numbered from 1 and result columns from 0, and
        // step() must reach the row before a column is read.
        const Decimal outside = read([&](db::Session& s) {
            auto st = s.prepare(std::string("SELECT montant FROM \"PAIEMENTS\" WHERE id = ?"));
            st.bind(1, db::to_sql(p.id));
            st.step();
            return db::money_at(st, 0);
        });
        EXPECT_EQ(outside.to_string(), c.read) << "read outside the mapper: " << c.stored;
    }
}

TEST_F(ModelsFinance, OneInvoicePerStudentYearAndMonth) {
    EXPECT_EQ(insert_refusal(invoice(QStringLiteral("FA202409-00001"), QStringLiteral("2024-09"))), "");
    EXPECT_EQ(insert_refusal(invoice(QStringLiteral("FA202410-00001"), QStringLiteral("2024-10"))), "");
    // A new number does not help: the student already has an invoice for that month of the year.
    EXPECT_NE(insert_refusal(invoice(QStringLiteral("FA202409-00002"), QStringLiteral("2024-09")))
                  .find("FACTURES.eleve_id, FACTURES.annee_id, FACTURES.mois"),
              std::string::npos);
    // The reverse case: November is free, but the number already belongs to the September invoice.
    EXPECT_NE(insert_refusal(invoice(QStringLiteral("FA202409-00001"), QStringLiteral("2024-11")))
                  .find("FACTURES.numero"),
              std::string::npos);
    // Dues point to their invoice; an invoice that does not exist is refused.
    auto e = due("100.00", "0", "0");
    // The amounts are valid, so the unknown invoice is the one thing left to refuse.
    e.facture_id = missing;
    EXPECT_NE(insert_refusal(e).find("FOREIGN KEY"), std::string::npos);
}

TEST_F(ModelsFinance, PaymentAndAllocationAmountsArePositiveAndPairsUnique) {
    struct Case {
        const char* montant;
        bool accepted;
    };
    // One cent is the smallest amount accepted; zero is refused just like a negative amount.
    const Case amounts[] = {{"0.01", true}, {"0.00", false}, {"-10.00", false}};
    int n = 0;
    for (const auto& c : amounts) {
        // The counter gives each attempt its own number, from RC-2024-000100 to RC-2024-000102, so
        // a refusal cannot come from the unique number.
        const std::string refused =
            insert_refusal(payment(QStringLiteral("RC-2024-00010") + QString::number(n++), c.montant));
        EXPECT_EQ(refused.empty(), c.accepted) << c.montant;
        if (!c.accepted) {
            EXPECT_NE(refused.find("ck_PAIEMENTS_montant"), std::string::npos) << refused;
        }
    }
    // This number was stored by the first case above, the one of 0.01.
    EXPECT_NE(insert_refusal(payment(QStringLiteral("RC-2024-000100"), "5.00")).find("PAIEMENTS.numero_recu"),
              std::string::npos);

    const auto d = add(due("300.00", "0", "0"));
    const auto p1 = add(payment(QStringLiteral("RC-2024-000200"), "300.00"));
    const auto p2 = add(payment(QStringLiteral("RC-2024-000201"), "100.00"));
    // The refused allocation leaves no row, so the same pair of payment and due can still be
    // stored on the next line.
    EXPECT_NE(insert_refusal(allocation(p1.id, d.id, "0")).find("ck_AFFECTATIONS_PAIEMENTS_montant"),
              std::string::npos);
    EXPECT_EQ(insert_refusal(allocation(p1.id, d.id, "200.00")), "");
    // A payment has a single allocation per due: a second one is refused even with another amount.
    // Another payment may share the due, here 200.00 and 100.00 for a due of 300.00.
    EXPECT_NE(insert_refusal(allocation(p1.id, d.id, "100.00")).find("UNIQUE"), std::string::npos);
    EXPECT_EQ(insert_refusal(allocation(p2.id, d.id, "100.00")), "") << "a due paid in two instalments";
}

TEST_F(ModelsFinance, PaymentDefaultsAndPayerLeftToTheWriter) {
    auto p = payment(QStringLiteral("RC-2024-000001"), "100.00");
    // Without a student, and with no parent set either, the payment is still accepted. The table
    // does not require a payer, so the code that writes payments has to see to it.
    p.eleve_id.reset();
    const auto stored = reload<Paiement>(add(p).id);
    EXPECT_EQ(stored.statut, "VALIDE");
    EXPECT_FALSE(stored.eleve_id || stored.parent_id || stored.motif_annulation || stored.annule_par ||
                 stored.annule_le);
}

TEST_F(ModelsFinance, CancelledPaymentKeepsItsTime) {
    auto p = add(payment(QStringLiteral("RC-2024-000001"), "100.00"));
    p.statut = QStringLiteral("ANNULE");
    p.motif_annulation = QStringLiteral("Erreur de saisie");
    p.annule_par = user_id();
    // The 250 milliseconds show whether the fraction of a second is kept.
    p.annule_le = QDateTime(QDate(2024, 10, 2), QTime(9, 15, 30, 250));
    write([&](db::Session& s) { db::update(s, p); });
    const auto stored = reload<Paiement>(p.id);
    EXPECT_EQ(stored.statut, "ANNULE");
    EXPECT_EQ(stored.annule_le, p.annule_le);
    // Compares the column as text, which fixes the stored form: a space between date and time, and
    // six digits for the fraction.
    EXPECT_EQ(count("PAIEMENTS", "annule_le = '2024-10-02 09:15:30.250000'"), 1);
}

TEST_F(ModelsFinance, ExpenseAndCategoryDefaultsAndChecks) {
    const auto cat = reload<CategorieDepense>(add(category(QStringLiteral("T_FOURNITURES"))).id);
    EXPECT_FALSE(cat.systeme);
    EXPECT_TRUE(cat.actif);
    EXPECT_NE(insert_refusal(category(QStringLiteral("T_FOURNITURES"))).find("CATEGORIES_DEPENSES.code"),
              std::string::npos);

    // Sets just the date, the amount, the category and the user; what is read back beyond these
    // comes from the defaults.
    Depense d;
    d.date_depense = QDate(2025, 3, 15);
    d.montant = money("120.50");
    d.categorie_id = cat.id;
    d.utilisateur_id = user_id();
    const auto stored = reload<Depense>(add(d).id);
    EXPECT_EQ(stored.statut, "VALIDE");
    EXPECT_EQ(stored.montant.to_string(), "120.50");
    // An expense needs no origin, receipt document or payment mode.
    EXPECT_FALSE(stored.origine_type || stored.origine_id || stored.justificatif || stored.mode_paiement_id);

    // With the id back at 0 the object stands for a new row. It otherwise repeats the expense
    // accepted above, so the amount of zero is the reason for the refusal.
    d.id = 0;
    d.montant = money("0.00");
    EXPECT_NE(insert_refusal(d).find("ck_DEPENSES_montant"), std::string::npos);
}

TEST_F(ModelsFinance, TariffTableTakesAnyNumberOfTargets) {
    Tarif none;
    none.categorie = QStringLiteral("X");
    none.montant = Money(100);
    none.date_debut = QDate(2024, 9, 1);
    // A tariff with no target at all is accepted, and so is one with both a group and a district
    // further down. The table sets no limit, so code that needs exactly one target cannot count on
    // the database for it.
    EXPECT_EQ(insert_refusal(none), "");
    Tarif several = none;
    several.groupe_id = group_id();
    several.quartier_id = quartier_id();
    EXPECT_EQ(insert_refusal(several), "");
}

// Defaults are the program's: the tables themselves give none but the two time stamps.
TEST_F(ModelsFinance, TablesHaveNoDefaultsButTheTimeStamps) {
    const auto d = add(due("100.00", "0", "0"));
    // The column list is left open on purpose: each statement below adds its own last columns and
    // closes the parenthesis.
    const std::string base =
        "INSERT INTO \"ECHEANCES\" (eleve_id, annee_id, mois, categorie, libelle, "
        "montant_initial, montant_net, date_limite";
    // The month 2024-11 sets the handwritten row apart from the due stored above, which is in
    // 2024-10.
    const std::string values = std::to_string(student_id()) + ", " + std::to_string(year_id()) +
                               ", '2024-11', 'EXCEPTIONNEL', 'X', 100, 100, '2024-11-05'";
    // Each of the two statements leaves out one required column, so the message has to name that
    // one.
    EXPECT_NE(refusal([&](db::Session& s) {
                  s.exec(base + ", montant_paye, annulee) VALUES (" + values + ", 0, 0)");
              }).find("NOT NULL constraint failed: ECHEANCES.reduction"),
              std::string::npos);
    EXPECT_NE(refusal([&](db::Session& s) {
                  s.exec(base + ", reduction, annulee) VALUES (" + values + ", 0, 0)");
              }).find("NOT NULL constraint failed: ECHEANCES.montant_paye"),
              std::string::npos);
    // A row written by hand without time stamps gets the database's current (UTC) time in both.
    EXPECT_EQ(refusal([&](db::Session& s) {
                  s.exec(base + ", reduction, montant_paye, annulee) VALUES (" + values + ", 0, 0, 0)");
              }),
              "");
    const auto by_hand =
        read([&](db::Session& s) { return db::select_one<Echeance>(s, "WHERE mois = '2024-11'"); });
    // Ends the test if the handwritten row was not found, since the lines below dereference it.
    ASSERT_TRUE(by_hand.has_value());
    EXPECT_TRUE(by_hand->created_at.isValid());
    // One statement fills both stamps, and SQLite keeps the current time steady within it, so they
    // are equal even when a second passes.
    EXPECT_EQ(by_hand->created_at, by_hand->updated_at);
    EXPECT_NE(d.id, by_hand->id);
}

TEST_F(ModelsFinance, StudentDuesByDueDateUseTheirOwnIndex) {
    // EXPLAIN QUERY PLAN describes how the query would run without running it, so no student with
    // id 1 is needed. The fourth column of each row, index 3, holds the text of one step; the
    // steps are joined into one text to search.
    const std::string plan = read([&](db::Session& s) {
        std::string out;
        s.each(
            "EXPLAIN QUERY PLAN SELECT id FROM \"ECHEANCES\" WHERE eleve_id = 1 AND annulee = 0 "
            "ORDER BY date_limite",
            [&](const db::Statement& st) { out += st.column_text(3).toStdString() + "\n"; });
        return out;
    });
    EXPECT_NE(plan.find("ix_echeances_eleve_id_date_limite"), std::string::npos) << plan;
    // SQLite mentions a temporary B-tree when it has to sort. Its absence means that the rows
    // leave the index already in the order of their due dates.
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

// Receipt documents are copied into attachments/depenses/<year>, named by the time of the copy.
TEST_F(ModelsFinance, ReceiptCopiesNeverReplaceEachOther) {
    const QString data = data_->path();
    // The two sources share a name and differ in content, so reading the copies shows which file
    // went where.
    const QString first = source_file(QStringLiteral("facture.pdf"), "first");
    const QDateTime at(QDate(2025, 3, 15), QTime(10, 4, 5));
    const QString folder = QDir(data).filePath(QStringLiteral("attachments/depenses/2025/"));

    // The name is made of the given time, to the second, and the source's own name: 15 March 2025
    // at 10:04:05 gives 20250315_100405_ before facture.pdf.
    EXPECT_EQ(Depense::store_justificatif(first, at, data), folder + "20250315_100405_facture.pdf");
    // Same name in the same second: the first copy stays, the second takes the next free name.
    const QString second = source_file(QStringLiteral("facture.pdf"), "second");
    EXPECT_EQ(Depense::store_justificatif(second, at, data), folder + "20250315_100405_1_facture.pdf");
    // The counter goes on to the next free number: with the plain name and _1 taken, the third
    // copy gets _2.
    EXPECT_EQ(Depense::store_justificatif(second, at, data), folder + "20250315_100405_2_facture.pdf");
    // The paths alone would not show an overwritten file, so the contents are read after all three
    // copies.
    EXPECT_EQ(content_of(folder + "20250315_100405_facture.pdf"), "first");
    EXPECT_EQ(content_of(folder + "20250315_100405_1_facture.pdf"), "second");
    // A later second gives its own name, without a counter.
    EXPECT_EQ(Depense::store_justificatif(second, at.addSecs(1), data),
              folder + "20250315_100406_facture.pdf");
    // The year folder is that of the copy, not of the expense.
    EXPECT_EQ(Depense::store_justificatif(first, QDateTime(QDate(2026, 1, 2), QTime(8, 0)), data),
              QDir(data).filePath(QStringLiteral("attachments/depenses/2026/20260102_080000_facture.pdf")));
}

TEST_F(ModelsFinance, MissingReceiptIsRefusedBeforeAnythingIsCreated) {
    const QString data = data_->path();
    const QString gone = QDir(data).filePath(QStringLiteral("nowhere/facture.pdf"));
    try {
        // No other copy in these tests uses the year 2031, so a folder of that name could come
        // only from this call.
        Depense::store_justificatif(gone, QDateTime(QDate(2031, 1, 1), QTime(0, 0)), data);
        // Reached only if nothing was thrown; without it the test would pass when the missing file
        // goes unnoticed.
        FAIL() << "a missing file was copied";
    } catch (const darsova::BusinessError& e) {
        // The error carries a message key and the path as a parameter, not a finished sentence, so
        // these two are what callers can rely on.
        EXPECT_EQ(e.key(), "errors.file_missing");
        EXPECT_EQ(e.param(QStringLiteral("path")).text(), gone);
    }
    // The source has to be checked before the year's folder is made; otherwise a failed copy would
    // leave an empty folder behind.
    EXPECT_FALSE(QFileInfo::exists(QDir(data).filePath(QStringLiteral("attachments/depenses/2031"))));
}

}  // namespace
}  // namespace darsova
