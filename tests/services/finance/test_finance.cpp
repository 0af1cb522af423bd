// Dues changed by hand (exceptional dues, reductions, cancellations), the unpaid list with the
// financial guardian, the payments journal and the receipts statement.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/finance/reads.h"
#include "support/statement_count.h"
#include "test_billing_fixture.h"

namespace darsova::testing::billing {
namespace {

using models::Echeance;
using Pairs = std::vector<std::pair<QString, QString>>;

// Shortens calls to the finance services so that a test names just the arguments it varies. Each
// wrapper that changes data makes its own write() call, so the step before it is finished when the
// next one starts. A null `who` falls back to the fixture's actor; a test of permissions passes
// the address of its own actor, which must live until the call returns.
class FinanceTest : public MoneyTest {
  protected:
    // The year has no default, so callers pass std::nullopt to leave it open. For eleve_ids an
    // absent list and an empty one differ: absent means no restriction, empty lists nobody. Tests
    // that compare a status with a fixed value set the day; the ones that leave `today` empty look
    // at ids, names or totals.
    static fin::UnpaidFilter filter(std::optional<Id> annee_id, std::optional<QString> categorie = {},
                                    std::optional<QString> mois = {}, bool late_only = false,
                                    std::optional<std::vector<Id>> eleve_ids = {},
                                    std::optional<QDate> today = {}) {
        fin::UnpaidFilter f;
        f.annee_id = annee_id;
        f.categorie = categorie;
        f.mois = mois;
        f.late_only = late_only;
        f.eleve_ids = eleve_ids;
        f.today = today;
        return f;
    }
    // Without a year the due goes to the fixture's `annee`; value_or lets a test pass an unknown
    // or closed year instead. The default month 2024-11 gives a due date of 5 November 2024, which
    // the status checks rely on.
    Echeance add(Id eleve_id, const QString& amount, const QString& libelle = "Sortie",
                 const QString& categorie = "EXCEPTIONNEL", const QString& mois = "2024-11",
                 std::optional<Id> year_id = std::nullopt, const services::Actor* who = nullptr) {
        return write([&](db::Session& s) {
            return fin::add_exceptional_due(s, who ? *who : actor, eleve_id, year_id.value_or(annee), mois,
                                            libelle, money_of(amount), categorie);
        });
    }
    // The amount is the whole reduction wanted, not a step added to the current one. The default
    // reason is not blank because a blank one is refused before the due is even looked up.
    Echeance reduce(Id due_id, const QString& reduction, const QString& reason = "fratrie",
                    const services::Actor* who = nullptr) {
        return write([&](db::Session& s) {
            return fin::apply_due_reduction(s, who ? *who : actor, due_id, money_of(reduction), reason);
        });
    }
    // Returns nothing, so a test that wants to see the effect reads the due again with due_row()
    // or looks at the journal.
    void cancel_due(Id due_id, const QString& reason = "erreur", const services::Actor* who = nullptr) {
        write([&](db::Session& s) { fin::cancel_due(s, who ? *who : actor, due_id, reason); });
    }
    // Pays exactly this part of one due.
    models::Paiement pay_on(Id eleve_id, Id due_id, const char* amount, const QDate& day = QDate(2025, 1, 10),
                            const char* mode_code = "ESPECES", const std::optional<QString>& reference = {}) {
        auto o = by_student(eleve_id, day);
        o.reference = reference;
        return write([&](db::Session& s) {
            // The single allocation has the same amount as the payment, so nothing is left over to
            // be spread on the student's other dues. Tests can therefore say exactly which due is
            // partly or fully paid.
            o.allocations = fin::Allocations{{due_id, money_of(amount)}};
            return fin::record_payment(s, actor, money_of(amount), mode(mode_code), o);
        });
    }
};

// ---- Exceptional dues -------------------------------------------------------------------------

TEST_F(FinanceTest, ExceptionalDueHangsUnderTheInvoiceAndNamesTheStudent) {
    const Id eleve = pupil();
    // The comma is read as a decimal sign and the amount is kept with two decimals: "150,5"
    // becomes 150.50. The spaces around the label check that the stored due gets the trimmed text.
    const auto first = add(eleve, "150,5", "  Sortie au musée ");
    EXPECT_EQ(first.montant_initial, dec("150.50"));
    EXPECT_EQ(first.montant_net, dec("150.50"));
    EXPECT_EQ(first.reduction, dec("0"));
    EXPECT_EQ(first.libelle, "Sortie au musée");
    EXPECT_EQ(first.categorie, "EXCEPTIONNEL");
    // The due date is the 5th of the month the due belongs to, whatever the day of the test.
    EXPECT_EQ(first.date_limite, QDate(2024, 11, 5));
    EXPECT_GT(first.id, 0);
    // The charge belongs to the student and not to a group enrolment, so this link stays empty.
    EXPECT_FALSE(first.inscription_groupe_id.has_value());
    // The entry is filed under the student: the entity is ELEVES and its id the pupil's, not the
    // new due's. Someone looking for it under ECHEANCES would not find it.
    const auto record = journal("ELEVES").back();
    EXPECT_EQ(record.action, "FRAIS_EXCEPTIONNEL");
    EXPECT_EQ(record.entite_id, QString::number(eleve));
    // The journal keeps the label as it was typed, outer spaces included, while the amount is
    // written in its rounded form, 150.50.
    EXPECT_EQ(record.details,
              QStringLiteral(
                  "{\"mois\": \"2024-11\", \"libelle\": \"  Sortie au musée \", \"montant\": \"150.50\"}"));

    // The same charge twice: two dues on one invoice; another month creates its invoice.
    const auto second = add(eleve, "150,5", "Sortie au musée");
    // No check for duplicates stands in the way: the same label, amount and month make a second
    // due with its own id, and both share the month's invoice.
    EXPECT_NE(second.id, first.id);
    EXPECT_EQ(second.facture_id, first.facture_id);
    EXPECT_EQ(count("FACTURES"), 1);
    // Half a cent rounds up, so 0.005 is stored as 0.01 and accepted. The refusal test below has
    // the other side of the limit: 0.004 rounds to zero and is turned down.
    add(eleve, "0.005", "Photocopies", "INSCRIPTION", "2025-01");
    EXPECT_EQ(count("FACTURES"), 2);
    EXPECT_EQ(dues_of(eleve, "AND mois = '2025-01'").front().montant_net, dec("0.01"));
}

TEST_F(FinanceTest, ExceptionalDueRefusalsInTheOrderOfTheChecks) {
    const Id eleve = pupil();
    // The closed year is inserted straight into the table, without going through a service. It
    // only has to exist with the status CLOTUREE, and insert fills in the id that the lambda
    // returns.
    const Id closed = write([&](db::Session& s) {
        models::AnneeScolaire y;
        y.libelle = "2023-2024";
        y.date_debut = QDate(2023, 9, 1);
        y.date_fin = QDate(2024, 6, 30);
        y.statut = "CLOTUREE";
        db::insert(s, y);
        return y.id;
    });
    // This actor holds a finance permission, but not finances.tarifs, the one the call asks for.
    // The refusal must name the missing one.
    const auto clerk = actor_with({"finances.reductions"});
    // Several rows carry two faults at once, and the expected key shows which check comes first. A
    // closed year wins over a blank label, an unknown student over a zero amount, and a blank
    // label over a zero amount. Moving a check in the service changes the key these rows get.
    const struct {
        const char* what;
        QString amount;
        QString libelle;
        QString categorie;
        Id eleve_id;
        Id year_id;
        const services::Actor* who;
        const char* key;
        // An empty list is an expectation too: the error must then carry no parameters, since the
        // whole list is compared.
        Pairs params;
    } cases[] = {
        {"permission",
         "10",
         "x",
         "EXCEPTIONNEL",
         eleve,
         annee,
         &clerk,
         "errors.permission_denied",
         {{"permission", "finances.tarifs"}}},
        {"billing category", "10", "x", "SCOLARITE", eleve, annee, nullptr, "errors.invalid_status", {}},
        {"transport category", "10", "x", "TRANSPORT", eleve, annee, nullptr, "errors.invalid_status", {}},
        {"lower case", "10", "x", "exceptionnel", eleve, annee, nullptr, "errors.invalid_status", {}},
        {"no year",
         "10",
         "x",
         "EXCEPTIONNEL",
         eleve,
         9999,
         nullptr,
         "errors.not_found",
         {{"entity", "ANNEES_SCOLAIRES"}, {"id", "9999"}}},
        {"closed year before blank label",
         "10",
         " ",
         "EXCEPTIONNEL",
         eleve,
         closed,
         nullptr,
         "errors.year_closed",
         {}},
        {"no student before zero amount",
         "0",
         "x",
         "EXCEPTIONNEL",
         9999,
         annee,
         nullptr,
         "errors.not_found",
         {{"entity", "ELEVES"}, {"id", "9999"}}},
        {"blank label before zero amount",
         "0",
         "  ",
         "EXCEPTIONNEL",
         eleve,
         annee,
         nullptr,
         "errors.field_required",
         {{"field", "libelle"}}},
        {"not a number",
         "dix",
         "x",
         "EXCEPTIONNEL",
         eleve,
         annee,
         nullptr,
         "errors.invalid_amount",
         {{"value", "dix"}}},
        {"rounds to zero",
         "0.004",
         "x",
         "EXCEPTIONNEL",
         eleve,
         annee,
         nullptr,
         "errors.amount_must_be_positive",
         {}},
    };
    // `what` is printed on failure, because the loop reports the same source line for each row.
    for (const auto& c : cases) {
        const auto e = business_error(
            [&] { add(c.eleve_id, c.amount, c.libelle, c.categorie, "2024-11", c.year_id, c.who); });
        EXPECT_EQ(e.key(), c.key) << c.what;
        EXPECT_EQ(param_texts(e), c.params) << c.what;
    }
    // None of the refused calls may leave a row behind. The invoice count matters as much as the
    // due count, since a first due for a month also creates its invoice.
    EXPECT_EQ(count("ECHEANCES"), 0);
    EXPECT_EQ(count("FACTURES"), 0);
}

// A month is stored exactly as "YYYY-MM": any other text would sort out of place among the
// month keys (2024-9 after 2024-10) or fail as an unexpected error.
TEST_F(FinanceTest, ExceptionalDueMonthMustBeAMonthKey) {
    const Id eleve = pupil();
    // The list covers a missing zero, months 13 and 00, a full date, a two-digit year, outer
    // spaces, a sign, a slash and 2024 written in Arabic-Indic digits. Unlike the label, the month
    // is not trimmed. The last form matters because a test for Unicode digits would let it
    // through.
    for (const char* mois : {"2024-9", "2024-13", "2024-00", "abc", "", "2024-09-01", "24-09", " 2024-09",
                             "2024-09 ", "+024-09", "2024/09", "\u0662\u0660\u0662\u0664-09"}) {
        const auto e =
            business_error([&] { add(eleve, "10", "Sortie", "EXCEPTIONNEL", QString::fromUtf8(mois)); });
        EXPECT_EQ(e.key(), "errors.invalid_month") << mois;
        // The error returns the text exactly as given, so decoding it as UTF-8 on both sides keeps
        // the non-ASCII case comparable.
        EXPECT_EQ(param_texts(e), (Pairs{{"value", QString::fromUtf8(mois)}})) << mois;
    }
    EXPECT_EQ(count("ECHEANCES"), 0);
    EXPECT_EQ(count("FACTURES"), 0);
    // December is the highest month allowed. Accepting it here also shows that the refusals above
    // came from the month and not from the student, label or amount.
    EXPECT_EQ(add(eleve, "10", "Sortie", "EXCEPTIONNEL", "2024-12").mois, "2024-12");
}

// ---- Reductions and cancellation --------------------------------------------------------------

TEST_F(FinanceTest, ReductionReplacesTheEarlierOneAndNeverGoesBelowWhatIsPaid) {
    const Id eleve = pupil();
    const Id id = add(eleve, "300").id;
    // This payment sets the floor: with 100 paid on a due of 300, the largest reduction that can
    // be accepted is 200.
    pay_on(eleve, id, "100");
    // The rows run in order on the same due, and `net` is the state after each one; a refused row
    // repeats the net before it. 200 leaves 300 - 200 = 100, just what is paid, while 200.01 would
    // leave 99.99. Then 50 gives 250 and 30 gives 270, not 220, because the new reduction replaces
    // the old one. 0 removes it.
    const struct {
        QString reduction;
        const char* key;
        const char* net;
    } cases[] = {
        {"200", nullptr, "100.00"},
        {"200.01", "errors.reduction_below_paid", "100.00"},
        {"-1", "errors.reduction_too_high", "100.00"},
        {"300.01", "errors.reduction_too_high", "100.00"},
        {"50", nullptr, "250.00"},
        {"30,00", nullptr, "270.00"},
        {"0", nullptr, "300.00"},
        {"abc", "errors.invalid_amount", "300.00"},
    };
    // A null key marks a row that must succeed. After either outcome the due is read again from
    // the database, so a refusal that had already changed the row would show up here.
    for (const auto& c : cases) {
        if (c.key) {
            EXPECT_EQ(business_error([&] { reduce(id, c.reduction); }).key(), c.key)
                << c.reduction.toStdString();
        } else {
            const auto changed = reduce(id, c.reduction);
            EXPECT_EQ(changed.montant_net, dec(c.net));
        }
        const auto stored = due_row(id);
        EXPECT_EQ(stored.montant_net, dec(c.net)) << c.reduction.toStdString();
        EXPECT_EQ(stored.montant_initial, dec("300"));
        EXPECT_EQ(stored.montant_paye, dec("100"));
        // This relation must hold after each step: net is the initial amount less the current
        // reduction, and the initial amount itself does not move.
        EXPECT_EQ(stored.montant_net, stored.montant_initial - stored.reduction);
    }
    // 300 - 250 leaves 50, less than the 100 paid. The error carries the paid amount, not the one
    // asked for.
    EXPECT_EQ(param_texts(business_error([&] { reduce(id, "250"); })), (Pairs{{"paid", "100.00"}}));
    const auto records = journal("ECHEANCES");
    // Four reductions were accepted (200, 50, 30 and 0), and the refused ones wrote nothing. Index
    // 2 is therefore the change from 50 to 30. Creating the due is not among them, as that entry
    // is filed under ELEVES.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].details, QStringLiteral("{\"avant\": \"50.00\", \"apres\": \"30.00\", \"motif\": "
                                                 "\"fratrie\", \"eleve_id\": %1}")
                                      .arg(eleve));
    // Reduced down to what is paid: the due counts as paid.
    EXPECT_EQ(reduce(id, "200").statut(QDate(2025, 6, 1)), "PAYE");
}

TEST_F(FinanceTest, ReductionAndCancellationRefusals) {
    const Id eleve = pupil();
    const Id id = add(eleve, "300").id;
    const auto cashier = actor_with({"finances.encaisser"});
    // The first call has three faults: no permission, a blank reason and an unknown due. The next
    // two calls drop one fault each, which brings out the order of the checks: permission, reason,
    // then existence. Cancellation follows the same order below.
    EXPECT_EQ(business_error([&] { reduce(9999, "10", " ", &cashier); }).key(), "errors.permission_denied");
    EXPECT_EQ(business_error([&] { reduce(9999, "10", " "); }).key(), "errors.reason_required");
    EXPECT_EQ(param_texts(business_error([&] { reduce(9999, "10"); })),
              (Pairs{{"entity", "ECHEANCES"}, {"id", "9999"}}));
    EXPECT_EQ(business_error([&] { cancel_due(9999, "x", &cashier); }).key(), "errors.permission_denied");
    // A lone tab counts as a blank reason, just like a space.
    EXPECT_EQ(business_error([&] { cancel_due(9999, "\t"); }).key(), "errors.reason_required");
    EXPECT_EQ(param_texts(business_error([&] { cancel_due(9999); })),
              (Pairs{{"entity", "ECHEANCES"}, {"id", "9999"}}));

    // A due with a payment on it is cancelled only once the payment is cancelled.
    const auto p = pay_on(eleve, id, "0.01");
    EXPECT_EQ(business_error([&] { cancel_due(id); }).key(), "errors.due_has_payment");
    write([&](db::Session& s) { fin::cancel_payment(s, actor, p.id, "erreur"); });
    // Once the payment is cancelled the due is free again. The reason is given with outer spaces
    // to check that both the stored text and the journal hold it trimmed.
    cancel_due(id, "  doublon ");
    const auto stored = due_row(id);
    EXPECT_TRUE(stored.annulee);
    EXPECT_EQ(stored.motif_annulation, "doublon");
    // Cancelling sets a mark and a reason but leaves the amounts alone. Code that adds up dues has
    // to test `annulee`, as the net still reads 300.
    EXPECT_EQ(stored.montant_net, dec("300"));
    EXPECT_EQ(
        journal("ECHEANCES").back().details,
        QStringLiteral("{\"motif\": \"doublon\", \"eleve_id\": %1, \"montant\": \"300.00\"}").arg(eleve));
    // A cancelled due accepts no further change, and the two refusals have keys of their own.
    EXPECT_EQ(business_error([&] { cancel_due(id); }).key(), "errors.already_cancelled");
    EXPECT_EQ(business_error([&] { reduce(id, "10"); }).key(), "errors.due_cancelled");
}

// ---- Unpaid list and financial guardian -------------------------------------------------------

TEST_F(FinanceTest, FinancialGuardianOrder) {
    const Id ranked = pupil();
    const Id contact = guardian("Contact"), payer = guardian("Payeur");
    // The contact is linked first, so picking the earliest link would give the wrong guardian. The
    // flag in third position, set for the payer, must win over the one in fourth position.
    link(ranked, contact, false, true);
    link(ranked, payer, true, false);
    const Id plain = pupil();
    const Id only = guardian("Seul");
    link(plain, only);
    const auto of = [&](Id eleve) {
        return read([&](db::Session& s) {
            const auto p = fin::financial_parent(s, eleve);
            // Id 0 stands for no guardian, which lets the three cases be compared as plain ids.
            return p ? p->id : Id(0);
        });
    };
    EXPECT_EQ(of(ranked), payer);
    EXPECT_EQ(of(plain), only);
    EXPECT_EQ(of(pupil()), 0);
}

TEST_F(FinanceTest, UnpaidListRowsFiltersAndOrder) {
    const Id s1 = pupil("Amrani", "Nour", "0611000000");
    const Id p_contact = guardian("Contact", "A", "0622000000");
    // The payer has no telephone, although the other guardian has one. The row expected below
    // shows the pupil's own number, 0611000000: the list does not borrow the number of a guardian
    // it does not name.
    const Id p_payer = guardian("Payeur", "B", "");
    link(s1, p_contact, false, true);
    link(s1, p_payer, true, false);
    const Id s2 = pupil("Berrada", "Ali");
    const Id s3 = pupil("Chraibi", "Lina");
    link(s3, guardian("Tuteur", "C", "0633000000"));

    const Id s1_sep = due(s1, "2024-09", "100");
    const Id s1_oct = due(s1, "2024-10", "100");
    const Id s2_sep = due(s2, "2024-09", "50", "TRANSPORT");
    const Id s3_sep = due(s3, "2024-09", "70");
    const Id s3_oct = due(s3, "2024-10", "80");
    // After these three steps the first pupil owes 60 for September and 100 for October, and the
    // second owes 50. The third drops out altogether, with one due cancelled and the other paid in
    // full.
    pay_on(s1, s1_sep, "40");
    const auto s3_paid = pay_on(s3, s3_oct, "80");
    cancel_due(s3_sep);

    const auto list = [&](const fin::UnpaidFilter& f) {
        return read([&](db::Session& s) { return fin::unpaid_list(s, f); });
    };
    const auto ids = [&](const fin::UnpaidFilter& f) {
        std::vector<Id> out;
        for (const auto& r : list(f)) out.push_back(r.echeance_id);
        return out;
    };
    fin::UnpaidFilter on_sep5;
    // The day is fixed to the September due date, when nothing is late yet, so the statuses do not
    // depend on when the test runs.
    on_sep5.today = QDate(2024, 9, 5);
    const auto rows = list(on_sep5);
    ASSERT_EQ(rows.size(), 3u);
    // The expected row is given a student object of its own, so comparing rows has to look at the
    // student's content and not at the shared pointer.
    const auto amrani = std::make_shared<const fin::UnpaidStudent>(
        fin::UnpaidStudent{"EL-000001", "Amrani Nour", "Payeur B", "0611000000"});
    EXPECT_EQ(rows[0],
              (fin::UnpaidRow{s1_sep, s1, amrani, "2024-09", "EXCEPTIONNEL", "Frais", money_of("100"),
                              money_of("40"), money_of("60"), QDate(2024, 9, 5), "PARTIEL"}));
    // Rows are sorted by month first and by pupil within the month. Berrada's September due
    // therefore comes before Amrani's October one.
    EXPECT_EQ(rows[1].echeance_id, s2_sep);
    // With no guardian and no telephone the row holds empty texts, and the pupil is listed all the
    // same.
    EXPECT_EQ(rows[1].eleve->parent, "");
    EXPECT_EQ(rows[1].eleve->telephone, "");
    EXPECT_EQ(rows[1].statut, "NON_PAYE");
    EXPECT_EQ(rows[2].echeance_id, s1_oct);
    EXPECT_EQ(rows[2].eleve->parent, "Payeur B");
    // Each row carries its own due date and amounts, where the date or the fee changes from row to row.
    EXPECT_EQ(rows[1].date_limite, QDate(2024, 9, 5));
    EXPECT_EQ(rows[1].net, money_of("50"));
    EXPECT_EQ(rows[1].reste, money_of("50"));
    EXPECT_EQ(rows[2].date_limite, QDate(2024, 10, 5));
    EXPECT_EQ(rows[2].paye, money_of("0"));
    EXPECT_EQ(rows[2].reste, money_of("100"));

    // A due is late from the day after its date: on 5 September nothing is, on the 6th both
    // September dues are. Year 0 and null texts act as no filter, which suits a form left blank.
    // An empty list of students is different and matches nobody. Naming the third pupil adds no
    // row, as nothing is open there.
    const struct {
        const char* what;
        fin::UnpaidFilter filter;
        std::vector<Id> expected;
    } cases[] = {
        {"late on the due date", filter(std::nullopt, {}, {}, true, std::nullopt, QDate(2024, 9, 5)), {}},
        {"late the day after",
         filter(std::nullopt, {}, {}, true, std::nullopt, QDate(2024, 9, 6)),
         {s1_sep, s2_sep}},
        {"empty filters",
         filter(0, QString(), QString(), false, std::nullopt, QDate(2024, 9, 5)),
         {s1_sep, s2_sep, s1_oct}},
        {"category", filter(std::nullopt, QStringLiteral("TRANSPORT")), {s2_sep}},
        {"month", filter(std::nullopt, {}, QStringLiteral("2024-10")), {s1_oct}},
        {"this year", filter(annee), {s1_sep, s2_sep, s1_oct}},
        {"other year", filter(annee + 1), {}},
        {"students", filter(std::nullopt, {}, {}, false, std::vector<Id>{s1, s3}), {s1_sep, s1_oct}},
        {"no students", filter(std::nullopt, {}, {}, false, std::vector<Id>{}), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(c.filter), c.expected) << c.what;

    fin::UnpaidFilter late;
    late.late_only = true;
    // On 6 October all three open dues are past their dates. The September one with 40 paid is
    // among them, so lateness takes precedence over PARTIEL.
    late.today = QDate(2024, 10, 6);
    for (const auto& r : list(late)) EXPECT_EQ(r.statut, "EN_RETARD");
    // A guardian without telephone and a student without one either.
    link(s2, guardian("Sans", "Tel"));
    EXPECT_EQ(list(filter(std::nullopt, {}, {}, false, std::vector<Id>{s2}))[0].eleve->parent, "Sans Tel");
    EXPECT_EQ(list(filter(std::nullopt, {}, {}, false, std::vector<Id>{s2}))[0].eleve->telephone, "");
    EXPECT_EQ(list(filter(std::nullopt, {}, {}, false, std::vector<Id>{s3})).size(), 0u);
    // A cancelled payment puts the due it paid back on the list, in its place.
    write([&](db::Session& s) { fin::cancel_payment(s, actor, s3_paid.id, "erreur"); });
    // The October due of the third pupil returns after the others of its month. The September one
    // stays away, because it was cancelled itself and not through a payment.
    EXPECT_EQ(ids(filter(annee)), (std::vector<Id>{s1_sep, s2_sep, s1_oct, s3_oct}));
}

// The unpaid tab and its document show the total and the number of students of the rows listed,
// from the reader: each filter's own.
TEST_F(FinanceTest, UnpaidDuesCarryTheirTotalAndTheirStudents) {
    const Id s1 = pupil("Amrani", "Nour");
    const Id s2 = pupil("Berrada", "Ali");
    // The totals add what is left to pay, not the net: 100.10 - 40 = 60.10, plus 100 and 50, makes
    // 210.10. For September alone it is 60.10 + 50 = 110.10.
    const Id s1_sep = due(s1, "2024-09", "100.10");
    due(s1, "2024-10", "100");
    due(s2, "2024-09", "50", "TRANSPORT");
    pay_on(s1, s1_sep, "40");
    const struct {
        const char* what;
        fin::UnpaidFilter filter;
        const char* total;
        // Students are counted once however many rows they have: the first case lists three dues
        // of two pupils.
        long long students;
        std::size_t rows;
    } cases[] = {
        {"every due", {}, "210,10", 2, 3},
        {"one month", filter(std::nullopt, {}, QStringLiteral("2024-09")), "110,10", 2, 2},
        {"one category", filter(std::nullopt, QStringLiteral("TRANSPORT")), "50", 1, 1},
        {"nothing listed", filter(std::nullopt, {}, {}, false, std::vector<Id>{}), "0", 0, 0},
    };
    for (const auto& c : cases) {
        const auto got = read([&](db::Session& s) { return fin::unpaid_dues(s, c.filter); });
        EXPECT_EQ(got.total, money_of(c.total).decimal()) << c.what;
        EXPECT_EQ(got.students, c.students) << c.what;
        // The rows must equal those of unpaid_list for the same filter, so the two readers cannot
        // drift apart in content or order.
        EXPECT_EQ(got.rows, read([&](db::Session& s) { return fin::unpaid_list(s, c.filter); })) << c.what;
        EXPECT_EQ(got.rows.size(), c.rows) << c.what;
    }
}

// The cash desk's rows: each open due with its student's name, its status on the day asked and its
// amounts, oldest first; a due paid in full or cancelled is not offered.
TEST_F(FinanceTest, CashDuesAreRowsWithTheirStudentStatusAndAmounts) {
    const Id s1 = pupil("Amrani", "Nour");
    const Id s2 = pupil("Berrada", "Ali");
    const Id sep = due(s1, "2024-09", "100.10");
    const Id oct = due(s2, "2024-10", "80", "TRANSPORT");
    const Id paid = due(s1, "2024-11", "50");
    pay_on(s1, sep, "40");
    pay_on(s1, paid, "50");
    // On 1 October the September due is past its date of the 5th, while the October one still has
    // four days. That gives one late row and one that is simply unpaid, in the same call.
    const auto got = read([&](db::Session& s) {
        return services::finance::reads::cash_dues(s, {s1, s2}, QDate(2024, 10, 1));
    });
    ASSERT_EQ(got.dues.size(), 2u);
    const struct {
        Id id;
        const char* student;
        const char* net;
        const char* paid;
        const char* rest;
        const char* status;
    } rows[] = {{sep, "Amrani Nour", "100.10", "40", "60.10", "EN_RETARD"},
                {oct, "Berrada Ali", "80", "0", "80", "NON_PAYE"}};
    for (std::size_t i = 0; i < got.dues.size(); ++i) {
        const auto& r = got.dues[i];
        EXPECT_EQ(r.id, rows[i].id) << i;
        EXPECT_EQ(r.student, rows[i].student) << i;
        EXPECT_EQ(r.net, money_of(rows[i].net)) << i;
        EXPECT_EQ(r.paid, money_of(rows[i].paid)) << i;
        EXPECT_EQ(r.rest, money_of(rows[i].rest)) << i;
        EXPECT_EQ(r.status, rows[i].status) << i;
    }
    ASSERT_TRUE(got.balance);
    // The balance covers more than the rows offered: 100.10 + 80 + 50 = 230.10 includes the
    // November due, which is paid in full and so not listed.
    EXPECT_EQ(got.balance->total_net, dec("230.10"));
    // An empty list of students gives no rows; it does not mean all students.
    EXPECT_TRUE(read([&](db::Session& s) {
                    return services::finance::reads::cash_dues(s, {}, QDate(2024, 10, 1));
                }).dues.empty());
}

// ---- Payments journal and receipts statement --------------------------------------------------

TEST_F(FinanceTest, PaymentsJournalSearchAndOrder) {
    const Id etienne = pupil("ÉTIENNE", "Zoé");
    const Id other = pupil("Berrada", "Ali");
    const Id family_parent = guardian("Ouazzani", "Hind");
    link(other, family_parent, true);
    const Id d1 = due(etienne, "2024-09", "500");
    due(other, "2024-09", "500");
    // These two payments share a day, so the date alone cannot order them. The cases below expect
    // the later one, p2, before p1.
    const auto p1 = pay_on(etienne, d1, "100", QDate(2025, 1, 10));
    const auto p2 = pay_on(etienne, d1, "100", QDate(2025, 1, 10), "CHEQUE", QStringLiteral("CHQ-4521"));
    // This payment is made in the name of the parent, with no student. The second pupil's due
    // gives it something to settle, yet searching for that pupil must not find it.
    fin::PaymentOptions by_family = by_parent(family_parent, QDate(2025, 1, 11));
    by_family.reference = QStringLiteral("VIR-77");
    const auto p3 = write([&](db::Session& s) {
        return fin::record_payment(s, actor, Money(100), mode("VIREMENT"), by_family);
    });
    // Recorded last and then cancelled: it must stay in the journal, first in the list, and be
    // filtered by status like the others.
    const auto p4 = pay_on(etienne, d1, "100", QDate(2025, 1, 12));
    write([&](db::Session& s) { fin::cancel_payment(s, actor, p4.id, "erreur"); });

    const auto ids = [&](const QDate& from, const QDate& to, const std::optional<QString>& status,
                         const QString& text) {
        std::vector<Id> out;
        for (const auto& p :
             read([&](db::Session& s) { return fin::list_payments(s, from, to, status, text); }))
            out.push_back(p.id);
        return out;
    };
    const QDate jan10(2025, 1, 10), jan12(2025, 1, 12);
    // Both ends of the period are included, and a period that ends before it starts is simply
    // empty. A null status text means no filter, and a search of spaces only means no search. The
    // text is matched on a part of the value, whatever its case, accented letters included:
    // "chq-45" finds CHQ-4521.
    const struct {
        const char* what;
        QDate from, to;
        std::optional<QString> status;
        QString text;
        std::vector<Id> expected;
    } cases[] = {
        {"everything, newest first", jan10, jan12, std::nullopt, "", {p4.id, p3.id, p2.id, p1.id}},
        {"one day", jan10, jan10, QString(), "   ", {p2.id, p1.id}},
        {"end included", QDate(2025, 1, 11), jan12, std::nullopt, "", {p4.id, p3.id}},
        {"start after end", jan12, jan10, std::nullopt, "", {}},
        {"cancelled only", jan10, jan12, QStringLiteral("ANNULE"), "", {p4.id}},
        {"valid only", jan10, jan12, QStringLiteral("VALIDE"), "", {p3.id, p2.id, p1.id}},
        {"accented lower case finds upper case",
         jan10,
         jan12,
         std::nullopt,
         "étienne",
         {p4.id, p2.id, p1.id}},
        {"first name, any case", jan10, jan12, std::nullopt, " ZOÉ ", {p4.id, p2.id, p1.id}},
        {"student code", jan10, jan12, std::nullopt, "el-000001", {p4.id, p2.id, p1.id}},
        {"reference", jan10, jan12, std::nullopt, "chq-45", {p2.id}},
        {"parent name", jan10, jan12, std::nullopt, "ouazz", {p3.id}},
        {"family payment by reference", jan10, jan12, std::nullopt, "vir-77", {p3.id}},
        {"receipt number", jan10, jan12, std::nullopt, p3.numero_recu.toLower(), {p3.id}},
        {"the parent's first name is not searched", jan10, jan12, std::nullopt, "hind", {}},
        {"a family payment has no student", jan10, jan12, std::nullopt, "berrada", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(c.from, c.to, c.status, c.text), c.expected) << c.what;
}

// The journal's total counts the valid payments it lists; a cancelled one is listed, not counted.
TEST_F(FinanceTest, PaymentsJournalTotalsTheValidPaymentsItLists) {
    const Id student = pupil("Alaoui", "Sara");
    const Id d = due(student, "2024-09", "500");
    const auto p1 = pay_on(student, d, "100.50", QDate(2025, 1, 10));
    const auto p2 = pay_on(student, d, "40", QDate(2025, 1, 11));
    const auto p3 = pay_on(student, d, "30", QDate(2025, 1, 12));
    write([&](db::Session& s) { fin::cancel_payment(s, actor, p3.id, "erreur"); });
    // 100.50 + 40 = 140.50, with the cancelled 30 listed but left out. Asking for cancelled
    // payments only gives one row and a total of 0.00. Starting a day later drops p1 from both the
    // rows and the sum.
    const struct {
        std::optional<QString> status;
        QDate from;
        std::vector<Id> rows;
        const char* total;
    } cases[] = {
        {std::nullopt, QDate(2025, 1, 10), {p3.id, p2.id, p1.id}, "140.50"},
        {QStringLiteral("ANNULE"), QDate(2025, 1, 10), {p3.id}, "0.00"},
        {std::nullopt, QDate(2025, 1, 11), {p3.id, p2.id}, "40.00"},
    };
    for (const auto& c : cases) {
        const auto journal = read([&](db::Session& s) {
            return services::finance::reads::payments_journal(s, c.from, QDate(2025, 1, 12), c.status, "");
        });
        std::vector<Id> rows;
        for (const auto& r : journal.rows) rows.push_back(r.id);
        EXPECT_EQ(rows, c.rows) << c.total;
        EXPECT_EQ(journal.valid_total.to_string(), c.total);
    }
}

TEST_F(FinanceTest, ReceiptsStatementAddsUpByModeCategorySubjectAndDay) {
    const Id eleve = pupil();
    enrol(eleve, {math_a, phys_a});
    // Read once, before the extra charge is added, so `find` sees just the dues that came with the
    // enrolment. The id of the extra due is kept separately.
    const auto dues = dues_of(eleve);
    // The pupil has a SCOLARITE due for each of two groups in the same month, so month and
    // category are not enough; the group's display name, used as the label, tells them apart. A
    // miss is reported as a failure and gives id 0 instead of stopping the test.
    const auto find = [&](const char* mois, const char* categorie, const QString& libelle = {}) {
        for (const auto& d : dues)
            if (d.mois == mois && d.categorie == categorie && (libelle.isEmpty() || d.libelle == libelle))
                return d.id;
        ADD_FAILURE() << mois << categorie;
        return Id(0);
    };
    const QString math_name = row<models::GroupeScolaire>(math_a).nom_affiche;
    const QString phys_name = row<models::GroupeScolaire>(phys_a).nom_affiche;
    const Id extra = add(eleve, "50").id;
    const Id fee = find("2024-09", "INSCRIPTION");

    // Unlike pay_on, one payment is shared over several dues here, so its parts can fall under
    // different categories and subjects.
    const auto pay_plan = [&](const char* amount, const char* mode_code, const QDate& day, TypedPlan plan) {
        auto o = by_student(eleve, day);
        o.allocations = plan_of(plan);
        if (QString(mode_code) == "CHEQUE") o.reference = QStringLiteral("CH-1");
        return write([&](db::Session& s) {
            return fin::record_payment(s, actor, money_of(amount), mode(mode_code), o);
        });
    };
    // This payment splits into 300 for mathematics and 100 for physics. The next one mixes a
    // registration fee of 200 with the extra 50, neither of which has a subject.
    pay_plan(
        "400", "ESPECES", QDate(2025, 1, 10),
        {{find("2024-09", "SCOLARITE", math_name), "300"}, {find("2024-09", "SCOLARITE", phys_name), "100"}});
    pay_plan("250", "CHEQUE", QDate(2025, 1, 10), {{fee, "200"}, {extra, "50"}});
    pay_plan("300", "ESPECES", QDate(2025, 1, 12), {{find("2024-10", "SCOLARITE", math_name), "300"}});
    // The 11th holds nothing but this cancelled payment. It must add to the count of cancelled
    // ones and to no amount, and its day must not appear in the statement.
    const auto cancelled =
        pay_plan("100", "ESPECES", QDate(2025, 1, 11), {{find("2024-10", "SCOLARITE", phys_name), "100"}});
    write([&](db::Session& s) { fin::cancel_payment(s, actor, cancelled.id, "erreur"); });

    const QDate jan10(2025, 1, 10), jan12(2025, 1, 12);
    const auto report = read([&](db::Session& s) { return fin::receipts_report(s, jan10, jan12); });
    fin::ReceiptsReport expected;
    expected.start = jan10;
    expected.end = jan12;
    // 400 + 250 + 300 = 950 over three valid payments. Cash is 400 + 300 = 700 and the 10th is 400
    // + 250 = 650. Mathematics is 300 + 300 = 600 and physics 100, so the subjects come to 700,
    // the SCOLARITE part alone.
    expected.total = total_of("950");
    expected.count = 3;
    expected.cancelled_count = 1;
    expected.by_mode = {{"ESPECES", total_of("700")}, {"CHEQUE", total_of("250")}};
    expected.by_category = {
        {"SCOLARITE", total_of("700")}, {"INSCRIPTION", total_of("200")}, {"EXCEPTIONNEL", total_of("50")}};
    expected.by_subject = {{"Mathématiques", total_of("600")}, {"Physique", total_of("100")}};
    expected.by_day = {{jan10, total_of("650")}, {jan12, total_of("300")}};
    EXPECT_EQ(report, expected);
    // Modes, days and categories each split the full total. The subjects are left out of this
    // check because registration and exceptional charges belong to none.
    const auto sum = [](const auto& map) {
        Total total;
        for (const auto& [key, amount] : map) total += amount;
        return total;
    };
    EXPECT_EQ(sum(report.by_mode), report.total);
    EXPECT_EQ(sum(report.by_day), report.total);
    EXPECT_EQ(sum(report.by_category), report.total);

    // Subjects sharing a label share an entry.
    const auto merged = read([&](db::Session& s) {
        return fin::receipts_report(s, jan10, jan12,
                                    [](const models::Matiere&) { return QStringLiteral("Sciences"); });
    });
    EXPECT_EQ(merged.by_subject, (std::map<QString, Total>{{"Sciences", total_of("700")}}));

    const auto only_cancelled =
        read([&](db::Session& s) { return fin::receipts_report(s, QDate(2025, 1, 11), QDate(2025, 1, 11)); });
    EXPECT_EQ(only_cancelled.count, 0);
    EXPECT_EQ(only_cancelled.cancelled_count, 1);
    EXPECT_TRUE(only_cancelled.by_day.empty());
    // A period that ends before it starts gives an empty statement rather than an error.
    const auto reversed = read([&](db::Session& s) { return fin::receipts_report(s, jan12, jan10); });
    EXPECT_EQ(reversed.total, dec("0"));
    EXPECT_EQ(reversed.cancelled_count, 0);
    EXPECT_TRUE(reversed.by_mode.empty() && reversed.by_category.empty() && reversed.by_subject.empty());
}

TEST_F(FinanceTest, ReceiptsStatementCountsEveryPartOfADuePaidInInstalments) {
    const Id eleve = pupil();
    enrol(eleve, {math_a});
    Id sep = 0;
    for (const auto& d : dues_of(eleve))
        if (d.mois == QLatin1String("2024-09") && d.categorie == QLatin1String("SCOLARITE")) sep = d.id;
    // Without the due the payments below would be pointless, so the test stops here instead of
    // going on.
    ASSERT_NE(sep, 0);
    pay_on(eleve, sep, "100", QDate(2025, 1, 10));
    pay_on(eleve, sep, "150", QDate(2025, 1, 11));
    // This third instalment lies a day after the period. The statement must count 100 + 150 = 250
    // of the due: neither one part only, nor all 275 paid on it.
    pay_on(eleve, sep, "25", QDate(2025, 1, 12));

    const auto report =
        read([&](db::Session& s) { return fin::receipts_report(s, QDate(2025, 1, 10), QDate(2025, 1, 11)); });
    EXPECT_EQ(report.total, dec("250"));
    EXPECT_EQ(report.by_category, (std::map<QString, Total>{{"SCOLARITE", total_of("250")}}));
    EXPECT_EQ(report.by_subject, (std::map<QString, Total>{{"Mathématiques", total_of("250")}}));
}

// Enrolments far apart (most pupils in between paid nothing) are looked up one by one, those close
// together are walked as a range: both ways give the same subjects.
TEST_F(FinanceTest, ReceiptsStatementFindsTheSubjectOfScatteredAndNeighbouringEnrolments) {
    std::vector<Id> pupils;
    // Even positions take mathematics and odd ones physics, so both pairs chosen below, 0 with 7
    // and 2 with 3, hold one of each. A mix-up between enrolments would swap or merge the amounts.
    for (int i = 0; i < 8; ++i) {
        pupils.push_back(pupil("Eleve", QStringLiteral("P%1").arg(i)));
        enrol(pupils.back(), {i % 2 == 0 ? math_a : phys_a});
    }
    const auto september_fee = [&](Id eleve) {
        for (const auto& d : dues_of(eleve))
            if (d.mois == QLatin1String("2024-09") && d.categorie == QLatin1String("SCOLARITE")) return d.id;
        ADD_FAILURE() << eleve;
        return Id(0);
    };
    pay_on(pupils.front(), september_fee(pupils.front()), "100", QDate(2025, 1, 10));  // mathematics
    pay_on(pupils.back(), september_fee(pupils.back()), "40", QDate(2025, 1, 10));     // physics
    // Two pupils enrolled one after the other pay in February, away from the January payments, so
    // each statement sees one of the two layouts.
    for (const Id eleve : {pupils[2], pupils[3]})
        pay_on(eleve, september_fee(eleve), "10", QDate(2025, 2, 3));

    const auto scattered =
        read([&](db::Session& s) { return fin::receipts_report(s, QDate(2025, 1, 1), QDate(2025, 1, 31)); });
    EXPECT_EQ(scattered.by_subject,
              (std::map<QString, Total>{{"Mathématiques", total_of("100")}, {"Physique", total_of("40")}}));
    const auto neighbours =
        read([&](db::Session& s) { return fin::receipts_report(s, QDate(2025, 2, 1), QDate(2025, 2, 28)); });
    EXPECT_EQ(neighbours.by_subject,
              (std::map<QString, Total>{{"Mathématiques", total_of("10")}, {"Physique", total_of("10")}}));
}

// The period's valid payments are walked as a range of identifiers when they fill most of it, and
// looked up one by one otherwise: either way a payment of another period or a cancelled one that
// lies among them adds nothing.
TEST_F(FinanceTest, ReceiptsStatementSkipsThePaymentsAmongThePeriodsThatItDoesNotCount) {
    std::vector<Id> pupils;
    for (int i = 0; i < 5; ++i) {
        pupils.push_back(pupil("Eleve", QStringLiteral("R%1").arg(i)));
        enrol(pupils.back(), {math_a});
    }
    const auto september_fee = [&](Id eleve) {
        for (const auto& d : dues_of(eleve))
            if (d.mois == QLatin1String("2024-09") && d.categorie == QLatin1String("SCOLARITE")) return d.id;
        ADD_FAILURE() << eleve;
        return Id(0);
    };
    // The order of recording matters here: a valid January payment, one of March, a cancelled one
    // of January, then another valid one of January. The two that must be skipped thus lie between
    // two that count.
    pay_on(pupils[0], september_fee(pupils[0]), "100", QDate(2025, 1, 10));
    pay_on(pupils[1], september_fee(pupils[1]), "7", QDate(2025, 3, 3));
    const auto cancelled = pay_on(pupils[2], september_fee(pupils[2]), "30", QDate(2025, 1, 11));
    write([&](db::Session& s) { fin::cancel_payment(s, actor, cancelled.id, "erreur"); });
    pay_on(pupils[3], september_fee(pupils[3]), "20", QDate(2025, 1, 12));
    // Then enough payments of March for the next one of January to lie far from the others.
    for (int i = 0; i < 6; ++i) pay_on(pupils[1], september_fee(pupils[1]), "1", QDate(2025, 3, 4));
    pay_on(pupils[4], september_fee(pupils[4]), "10", QDate(2025, 1, 13));

    struct Case {
        QDate end;
        const char* total;
    };
    // Up to the 12th the statement holds 100 + 20 = 120, with the two payments close together. One
    // day more adds the 10 recorded after the six of March, which makes 130 spread over a much
    // wider range. The cancelled 30 is counted as cancelled in both.
    for (const Case& c : {Case{QDate(2025, 1, 12), "120"}, Case{QDate(2025, 1, 13), "130"}}) {
        const auto report =
            read([&](db::Session& s) { return fin::receipts_report(s, QDate(2025, 1, 10), c.end); });
        EXPECT_EQ(report.total, dec(c.total)) << c.total;
        EXPECT_EQ(report.cancelled_count, 1) << c.total;
        EXPECT_EQ(report.by_category, (std::map<QString, Total>{{"SCOLARITE", total_of(c.total)}}))
            << c.total;
        EXPECT_EQ(report.by_subject, (std::map<QString, Total>{{"Mathématiques", total_of(c.total)}}))
            << c.total;
    }
}

// The statement of a period takes the same statements whether it holds one payment of one subject
// or many payments, in several modes, over subjects and groups of their own: no read per payment,
// due, enrolment, group or subject.
TEST_F(FinanceTest, ReceiptsStatementTakesTheSameStatementsWhateverItHolds) {
    // The label is compared with the group's name, since the groups differ from pupil to pupil and
    // the fee wanted is that of one given group.
    const auto september_fee = [&](Id eleve, Id groupe) {
        const QString name = row<models::GroupeScolaire>(groupe).nom_affiche;
        for (const auto& d : dues_of(eleve))
            if (d.mois == QLatin1String("2024-09") && d.libelle == name) return d.id;
        ADD_FAILURE() << eleve;
        return Id(0);
    };
    const Id first = pupil("Seul", "Un");
    enrol(first, {math_a});
    pay_on(first, september_fee(first, math_a), "100", QDate(2025, 1, 10));
    // The count includes what the read session runs by itself. That is the same on both sides of
    // the final comparison, so it need not be taken off.
    const auto statements = [&](const QDate& start, const QDate& end) {
        return statements_run(
            [&] { read([&](db::Session& s) { return fin::receipts_report(s, start, end).count; }); });
    };
    // Measured before the larger data exist, as the reference for a period with a single payment.
    const int one = statements(QDate(2025, 1, 10), QDate(2025, 1, 10));

    const Id chem = subject("Chimie", "Chim"), svt = subject("Sciences de la vie", "SVT");
    pair(niveau, {math, phys, chem, svt}, "300");
    const Id groups[] = {math_a, phys_a, group(annee, niveau, chem, prof, 20),
                         group(annee, niveau, svt, prof, 20)};
    // Eight pupils over four groups give two pupils per group. Odd ones pay by cheque with a
    // reference, even ones in cash, on eight different days of February.
    for (int i = 0; i < 8; ++i) {
        const Id eleve = pupil("Nombreux", QStringLiteral("P%1").arg(i));
        const Id groupe = groups[i % 4];
        enrol(eleve, {groupe});
        const auto paid = pay_on(
            eleve, september_fee(eleve, groupe), "20", QDate(2025, 2, 1 + i), i % 2 ? "CHEQUE" : "ESPECES",
            i % 2 ? std::optional<QString>(QStringLiteral("CH-%1").arg(i)) : std::nullopt);
        // Pupil 5 shares a group with pupil 1, whose payment stays valid. Cancelling this one
        // therefore leaves seven payments and still four subjects.
        if (i == 5) write([&](db::Session& s) { fin::cancel_payment(s, actor, paid.id, "erreur"); });
    }
    const auto many =
        read([&](db::Session& s) { return fin::receipts_report(s, QDate(2025, 2, 1), QDate(2025, 2, 28)); });
    // Checked before the statements are compared: an equal count would prove nothing if the
    // February period turned out nearly empty.
    ASSERT_EQ(many.count, 7);
    ASSERT_EQ(many.by_subject.size(), 4u);
    EXPECT_EQ(statements(QDate(2025, 2, 1), QDate(2025, 2, 28)), one);
}

// Every payment mode is named in one statement, a withdrawn one too: a period's receipts may be in
// a mode withdrawn since.
TEST_F(FinanceTest, PaymentModesAreNamedInOneStatementWithdrawnOnesToo) {
    // A read session's own statements (its beginning and end) aside.
    const int session = statements_run([&] { read([](db::Session&) { return 0; }); });
    write([&](db::Session& s) { s.exec("UPDATE \"MODES_PAIEMENT\" SET actif = 0 WHERE code = 'CHEQUE'"); });
    std::map<QString, QString> modes;
    EXPECT_EQ(statements_run([&] {
                  modes = read([&](db::Session& s) { return fin::reads::mode_labels(s); });
              }) - session,
              1);
    const auto stored = read([&](db::Session& s) { return db::select<models::ModePaiement>(s, ""); });
    // Equal sizes rule out a mode left out of the map. This has to be settled before the loop,
    // where operator[] would add a missing code with an empty label.
    ASSERT_EQ(modes.size(), stored.size());
    for (const auto& m : stored) EXPECT_EQ(modes[m.code], m.libelle_fr) << m.code.toStdString();
    EXPECT_TRUE(modes.count(QStringLiteral("CHEQUE")));
    // The language is shared state and not an argument of the read, so it is put back to French as
    // soon as the labels are fetched, before the checks. Leaving it in Arabic would change what
    // later code in the same process reads.
    i18n::set_language("ar");
    const auto in_arabic = read([&](db::Session& s) { return fin::reads::mode_labels(s); });
    i18n::set_language("fr");
    for (const auto& m : stored) EXPECT_EQ(in_arabic.at(m.code), m.libelle_ar) << m.code.toStdString();
}

}  // namespace
}  // namespace darsova::testing::billing
