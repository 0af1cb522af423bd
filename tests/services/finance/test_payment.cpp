// Payment collection (automatic and explicit allocation, refusals, receipt numbers), payment
// cancellation, and balances and totals.
#include <gtest/gtest.h>

#include <algorithm>

#include "darsova/foundation/clock.h"
#include "support/full_disk.h"
#include "support/language_scope.h"
#include "test_billing_fixture.h"

namespace darsova::testing::billing {
namespace {

using models::Paiement;
using Pairs = std::vector<std::pair<QString, QString>>;

// Googletest builds a new fixture object for every test, so a test starts with the ids at zero and
// calls family() first to fill them. Successful payments go through pay(), refusals through
// pay_error(), and both can then be checked against paid(), allocations() and written().
class PaymentTest : public MoneyTest {
  protected:
    // A parent with two children: child 1 owes A (5 Sep, 250.00) and B (5 Oct, 250.00), child 2
    // owes C (5 Sep, 200.00).
    void family() {
        child1 = pupil("Idrissi", "Yassine");
        child2 = pupil("Idrissi", "Salma");
        parent = guardian("Idrissi");
        link(child1, parent, true);
        link(child2, parent, true);
        a = due(child1, "2024-09", "250", "SCOLARITE", "A");
        b = due(child1, "2024-10", "250", "SCOLARITE", "B");
        c = due(child2, "2024-09", "200", "SCOLARITE", "C");
    }
    // Looks the due up through due_row() at the time of the call, so calling it before and after
    // an operation shows the change.
    Decimal paid(Id due_id) { return due_row(due_id).montant_paye.decimal(); }
    // Runs record_payment() where a refusal is expected and hands back the error for checks on its
    // key and parameters. Text is turned into amounts inside the lambda, so a refusal raised while
    // reading "dix" is caught like one raised by the payment itself. Without a mode_id the
    // fixture's default mode is used.
    darsova::BusinessError pay_error(const QString& amount, const fin::PaymentOptions& options,
                                     std::optional<Id> mode_id = std::nullopt,
                                     const std::optional<TypedPlan>& plan = std::nullopt) {
        return business_error([&] {
            write([&](db::Session& s) {
                // The caller's options are const, so the plan goes into a copy. Without a plan the
                // allocations stay as the caller left them, which for the plain by_student() and
                // by_parent() cases means automatic allocation.
                auto o = options;
                if (plan) o.allocations = plan_of(*plan);
                fin::record_payment(s, actor, money_of(amount), mode_id.value_or(mode()), o);
            });
        });
    }
    // Ordered by id, so that parts come back in the order they were stored and a test can check
    // which due was served first.
    std::vector<models::AffectationPaiement> allocations(Id payment_id) {
        return read([&](db::Session& s) {
            return db::select<models::AffectationPaiement>(s, "WHERE paiement_id = ? ORDER BY id",
                                                           payment_id);
        });
    }
    void cancel(Id payment_id, const QString& reason = "erreur de saisie") {
        write([&](db::Session& s) { fin::cancel_payment(s, actor, payment_id, reason); });
    }
    // Sum of the rows in payments, allocations and audit log. An equal sum before and after shows
    // that a refusal added no row, but an update of a due's paid amount does not change it, which
    // is why tests check paid() as well.
    long long written() {
        return count("PAIEMENTS") + count("AFFECTATIONS_PAIEMENTS") + count("JOURNAL_AUDIT");
    }

    // Zero until family() runs; a helper called before that would look for id 0.
    Id child1 = 0, child2 = 0, parent = 0, a = 0, b = 0, c = 0;
};

TEST_F(PaymentTest, ParentPaymentGoesToTheOldestDuesOfAllChildren) {
    family();
    // 600.00 is spread by due date across both children: A takes 250.00 and C 200.00, both due on
    // 5 September, and the remaining 150.00 goes to B, due in October. Going child by child would
    // have filled B before C.
    const auto p = pay("600", by_parent(parent, QDate(2025, 1, 10)));
    EXPECT_EQ(paid(a), dec("250"));
    EXPECT_EQ(paid(c), dec("200"));
    EXPECT_EQ(paid(b), dec("150"));
    const auto stored = row<Paiement>(p.id);
    // The payer is the parent, so no student is stored on the payment even though the dues belong
    // to the children. The link to them is in the allocations.
    EXPECT_FALSE(stored.eleve_id.has_value());
    EXPECT_EQ(stored.parent_id, parent);
    EXPECT_EQ(stored.montant, dec("600"));
    EXPECT_EQ(stored.statut, "VALIDE");
    EXPECT_EQ(stored.numero_recu, "RC-2025-000001");
    EXPECT_EQ(stored.utilisateur_id, actor.id);
    const auto parts = allocations(p.id);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].echeance_id, a);
    EXPECT_EQ(parts[1].echeance_id, c);
    EXPECT_EQ(parts[2].echeance_id, b);
    EXPECT_EQ(parts[2].montant, dec("150"));
    const auto record = journal("PAIEMENTS").back();
    EXPECT_EQ(record.action, "PAIEMENT");
    EXPECT_EQ(record.entite_id, QString::number(p.id));
    // The audit text lists the parts by due id in the order of allocation (A, C, B), with amounts
    // as strings of two decimals. The comparison is on the exact text, so a change of key order or
    // spacing breaks it.
    EXPECT_EQ(record.details, QStringLiteral("{\"recu\": \"RC-2025-000001\", \"montant\": \"600.00\", "
                                             "\"affectations\": {\"%1\": \"250.00\", \"%2\": \"200.00\", "
                                             "\"%3\": \"150.00\"}}")
                                  .arg(a)
                                  .arg(c)
                                  .arg(b));
}

TEST_F(PaymentTest, MoreThanIsOwedIsRefusedAndWritesNothing) {
    family();
    // Taken after family(), so that rows written while setting up the dues are not mistaken for
    // rows of the refused payment.
    const long long before = written();
    // The family owes 250 + 250 + 200 = 700.00, so 1000 leaves 300.00 without a due. The payment
    // is refused as a whole; the 700.00 that would fit is not collected.
    const auto e = pay_error("1000", by_parent(parent));
    EXPECT_EQ(e.key(), "errors.payment_exceeds_dues");
    EXPECT_EQ(param_texts(e), (Pairs{{"excess", "300.00"}}));
    EXPECT_EQ(written(), before);
    EXPECT_EQ(paid(a), dec("0"));
    // A payer with nothing open: the whole amount is in excess.
    const Id alone = guardian("Seul");
    EXPECT_EQ(param_texts(pay_error("50", by_parent(alone))), (Pairs{{"excess", "50.00"}}));
}

TEST_F(PaymentTest, ReceiptNumbersNeverRepeatAndRestartEachYear) {
    family();
    EXPECT_EQ(pay("10", by_student(child1, QDate(2025, 1, 10))).numero_recu, "RC-2025-000001");
    const auto second = pay("10", by_student(child1, QDate(2025, 1, 11)));
    EXPECT_EQ(second.numero_recu, "RC-2025-000002");
    // The cancelled payment keeps its number 000002, and the next payment gets 000003: cancelling
    // does not free a number for reuse.
    cancel(second.id);
    EXPECT_EQ(row<Paiement>(second.id).numero_recu, "RC-2025-000002");
    EXPECT_EQ(pay("10", by_student(child1, QDate(2025, 1, 12))).numero_recu, "RC-2025-000003");
    // Back-dated in the same year: next number of that year; dated in the previous year: its series.
    EXPECT_EQ(pay("10", by_student(child1, QDate(2025, 1, 2))).numero_recu, "RC-2025-000004");
    EXPECT_EQ(pay("10", by_student(child1, QDate(2024, 12, 30))).numero_recu, "RC-2024-000001");

    // Writes the prefix straight into the settings table, so the next payment has to pick up the
    // changed value.
    const auto set_prefix = [&](const std::optional<QString>& value) {
        write([&](db::Session& s) {
            s.exec("UPDATE \"PARAMETRES\" SET valeur = ? WHERE cle = 'recu.prefixe'", db::to_sql(value));
        });
    };
    // A new prefix opens its own series: the first REC receipt of 2025 is 000001, although RC-2025
    // has already reached 000004.
    set_prefix(QStringLiteral("REC"));
    EXPECT_EQ(pay("10", by_student(child1, QDate(2025, 2, 1))).numero_recu, "REC-2025-000001");
    // A null prefix falls back to RC and carries on that series at 000005; the REC receipt issued
    // in between does not count in it.
    set_prefix(QString());
    EXPECT_EQ(pay("10", by_student(child1, QDate(2025, 2, 1))).numero_recu, "RC-2025-000005");
    // With the setting's row gone altogether the same fallback applies, so the number is 000006.
    write([&](db::Session& s) { s.exec("DELETE FROM \"PARAMETRES\" WHERE cle = 'recu.prefixe'"); });
    EXPECT_EQ(pay("10", by_student(child1, QDate(2025, 2, 1))).numero_recu, "RC-2025-000006");

    // Without a date the payment is dated and numbered today.
    const clock::FixedClock at(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    // Built by hand with just the student set, so pay_date stays empty. The fixed clock then
    // supplies 4 March 2026, and the series of 2026 starts at 000001.
    fin::PaymentOptions today;
    today.eleve_id = child1;
    const auto p = pay("10", today);
    EXPECT_EQ(p.date_paiement, QDate(2026, 3, 4));
    EXPECT_EQ(p.numero_recu, "RC-2026-000001");
}

TEST_F(PaymentTest, AutomaticAllocationEdges) {
    family();
    // Less than the oldest due: one partial allocation.
    const auto small = pay("100", by_student(child1));
    ASSERT_EQ(allocations(small.id).size(), 1u);
    EXPECT_EQ(paid(a), dec("100"));
    // The status is worked out for a given day. 1 September lies before A's due date, so the due
    // is partly paid and not yet late.
    EXPECT_EQ(due_row(a).statut(QDate(2024, 9, 1)), "PARTIEL");
    // Exactly what remains: every open due paid in full.
    pay("400", by_student(child1));
    // 100 was already on A, so the 400 splits into 150 for A and 250 for B, which closes child 1's
    // 500.00 to the cent.
    EXPECT_EQ(paid(a), dec("250"));
    EXPECT_EQ(paid(b), dec("250"));
    EXPECT_EQ(paid(c), dec("0"));  // the sibling's due is not the student's
    // Same due date: by month, then identifier; an exceptional due counts like any other.
    const Id d = due(child2, "2024-08", "30");
    // Gives the new due the same date as C, so that the date no longer decides. Its month,
    // 2024-08, then puts it ahead of C although its id is higher; ordering by id alone would serve
    // C first.
    write([&](db::Session& s) {
        s.exec("UPDATE \"ECHEANCES\" SET date_limite = '2024-09-05' WHERE id = ?", d);
    });
    const auto p = pay("50", by_student(child2));
    const auto parts = allocations(p.id);
    // 50 pays the 30.00 of the new due in full and leaves 20.00 for C.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].echeance_id, d);
    EXPECT_EQ(parts[1].montant, dec("20"));
}

TEST_F(PaymentTest, ExplicitAllocationRefusals) {
    family();
    const Id stranger = pupil("Autre", "Eleve");
    // Belongs to a pupil who is not linked to the parent, so neither child 1 nor the parent may
    // pay it.
    const Id strangers_due = due(stranger, "2024-09", "100");
    const Id cancelled = due(stranger, "2024-10", "100");
    // This due is both cancelled and another pupil's. The table below expects errors.due_cancelled
    // for it, which fixes the order of the two checks.
    write([&](db::Session& s) { fin::cancel_due(s, actor, cancelled, "x"); });
    pay("250", by_student(child1));  // A paid in full

    // Keeps the plan as typed text beside the options, because pay() and pay_error() take the two
    // separately.
    struct Planned {
        fin::PaymentOptions options;
        TypedPlan plan;
    };
    const auto with = [](fin::PaymentOptions o, TypedPlan plan) {
        return Planned{std::move(o), std::move(plan)};
    };
    // The rows run in order against one database, and accepted rows change what is owed. After
    // "parts dropped" puts 100 on B, 150.00 is still open there, so "same due twice" (60 + 40)
    // fits the due and is refused for the repetition alone. Moving a row can change the reason for
    // a later refusal.
    const struct {
        const char* what;
        const char* amount;
        // In "parts dropped", 0, -5 and 0.004 (which rounds to 0.00) are left out before the
        // checks. What remains is 100 on B, equal to the amount, and the second mention of B does
        // not count as a duplicate.
        Planned options;
        // Null means that the payment must be accepted.
        const char* key;
        Pairs params;
    } cases[] = {
        {"one cent short", "100", with(by_student(child1), {{b, "99.99"}}), "errors.allocation_mismatch", {}},
        {"parts dropped",
         "100",
         with(by_student(child1), {{b, "100"}, {c, "0"}, {a, "-5"}, {b, "0.004"}}),
         nullptr,
         {}},
        {"not a number",
         "100",
         with(by_student(child1), {{b, "cent"}}),
         "errors.invalid_amount",
         {{"value", "cent"}}},
        {"no such due",
         "100",
         with(by_student(child1), {{9999, "100"}}),
         "errors.not_found",
         {{"entity", "ECHEANCES"}, {"id", "9999"}}},
        {"cancelled before other student",
         "100",
         with(by_student(child1), {{cancelled, "100"}}),
         "errors.due_cancelled",
         {}},
        {"sibling of the student",
         "100",
         with(by_student(child1), {{c, "100"}}),
         "errors.due_other_student",
         {}},
        {"not linked to the parent",
         "100",
         with(by_parent(parent), {{strangers_due, "100"}}),
         "errors.due_other_student",
         {}},
        {"fully paid",
         "10",
         with(by_student(child1), {{a, "10"}}),
         "errors.allocation_exceeds_due",
         {{"due", "A"}, {"rest", "0.00"}}},
        // Named twice: a business refusal, not a constraint failure.
        {"same due twice",
         "100",
         with(by_student(child1), {{b, "60"}, {b, "40"}}),
         "errors.allocation_duplicate",
         {}},
        {"a sibling's due for the parent", "100", with(by_parent(parent), {{c, "100"}}), nullptr, {}},
    };
    for (const auto& cs : cases) {
        if (!cs.key) {
            EXPECT_NO_THROW(pay(cs.amount, cs.options.options, cs.options.plan)) << cs.what;
            continue;
        }
        // Counted again for each refusal, since accepted rows in between add payments, allocations
        // and audit entries.
        const long long before = written();
        const auto e = pay_error(cs.amount, cs.options.options, std::nullopt, cs.options.plan);
        EXPECT_EQ(e.key(), cs.key) << cs.what;
        EXPECT_EQ(param_texts(e), cs.params) << cs.what;
        EXPECT_EQ(written(), before) << cs.what;
    }
    // Just the two accepted rows leave a trace: 100 on B from "parts dropped" and 100 on C from
    // the parent's payment.
    EXPECT_EQ(paid(b), dec("100"));
    EXPECT_EQ(paid(c), dec("100"));

    // A payment naming a student and a parent takes only that student's dues.
    auto both = by_parent(parent);
    // C belongs to a child of this parent and was accepted for the parent alone above. Adding
    // child 1 narrows the payment to that student, so C is refused.
    both.eleve_id = child1;
    EXPECT_EQ(pay_error("50", both, std::nullopt, TypedPlan{{c, "50"}}).key(), "errors.due_other_student");
}

TEST_F(PaymentTest, ModeAndPayerChecks) {
    family();
    const Id cheque = mode("CHEQUE");
    // Switches the mode off directly in the table, then returns its id for the check on inactive
    // modes below.
    const Id inactive = write([&](db::Session& s) {
        s.exec("UPDATE \"MODES_PAIEMENT\" SET actif = 0 WHERE code = 'AUTRE'");
        return *s.scalar<long long>("SELECT id FROM \"MODES_PAIEMENT\" WHERE code = 'AUTRE'");
    });
    auto blank_ref = by_student(child1);
    blank_ref.reference = QStringLiteral("   ");
    // Holds finances.voir alone, which is not enough to record a payment. The call below is
    // written out because pay_error() uses the fixture's own actor.
    const auto cashier_only = actor_with({"finances.voir"});
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      fin::record_payment(s, cashier_only, Money(10), mode(), by_student(child1));
                  });
              }).key(),
              "errors.permission_denied");
    // 0.004 is a readable number but rounds to 0.00, so it fails as not positive. "dix" on the
    // next line fails earlier, as text that is no amount.
    EXPECT_EQ(pay_error("0.004", by_student(child1)).key(), "errors.amount_must_be_positive");
    EXPECT_EQ(param_texts(pay_error("dix", by_student(child1))), (Pairs{{"value", "dix"}}));
    EXPECT_EQ(param_texts(pay_error("10", by_student(child1), 9999)),
              (Pairs{{"entity", "MODES_PAIEMENT"}, {"id", "9999"}}));
    // These options name no payer either, yet the inactive mode is what gets reported: the mode is
    // checked before the payer. The same empty options with a valid mode give
    // errors.payer_required two lines below.
    EXPECT_EQ(pay_error("10", {}, inactive).key(), "errors.payment_mode_inactive");
    // Three blanks count as no reference at all, so a mode that requires one refuses them.
    EXPECT_EQ(pay_error("10", blank_ref, cheque).key(), "errors.reference_required");
    EXPECT_EQ(pay_error("10", {}).key(), "errors.payer_required");

    // A mode that needs no reference drops a blank one; a reference with blanks around is trimmed.
    auto remark = by_student(child1);
    remark.reference = QStringLiteral("   ");
    remark.remark = QStringLiteral("  merci ");
    // A comma is accepted as decimal separator: "10,5" is stored as 10.50.
    const auto p = pay("10,5", remark);
    EXPECT_EQ(p.montant, dec("10.50"));
    EXPECT_FALSE(row<Paiement>(p.id).reference.has_value());
    // Unlike the reference, the remark is stored as typed, blanks included.
    EXPECT_EQ(row<Paiement>(p.id).remarque, "  merci ");
    // The same options, refused above for a blank reference, now pass with the cheque mode because
    // the reference has text once trimmed.
    blank_ref.reference = QStringLiteral(" CH-778 ");
    const auto q =
        write([&](db::Session& s) { return fin::record_payment(s, actor, Money(10), cheque, blank_ref); });
    EXPECT_EQ(row<Paiement>(q.id).reference, "CH-778");
}

// A date no calendar has is a typing mistake, never today's payment.
TEST_F(PaymentTest, ImpossibleDateIsRefusedAndWritesNothing) {
    family();
    const long long before = written();
    // The last value is a null QDate placed in the options. It counts as a date that was given and
    // is invalid, unlike an empty pay_date, which means today.
    for (const QDate& day : {QDate(2025, 2, 30), QDate(2025, 13, 1), QDate()}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(pay_error("100", by_student(child1, day)).key(), "errors.invalid_date");
    }
    EXPECT_EQ(written(), before);
    EXPECT_EQ(paid(a), dec("0"));
    // No date given is today's payment.
    clock::FixedClock at(QDateTime(QDate(2025, 2, 28), QTime(10, 0)));
    auto undated = by_student(child1);
    // reset() empties the optional itself; assigning QDate() instead would lead to the refusal
    // tested above.
    undated.pay_date.reset();
    EXPECT_EQ(row<Paiement>(pay("100", undated).id).date_paiement, QDate(2025, 2, 28));
}

// The disk of the data folder is full when the payment is stored: the cashier is told so, in
// their language, with the folder to free, and nothing of the payment is kept.
TEST_F(PaymentTest, FullDiskIsToldInTheUsersLanguageAndKeepsNothing) {
    family();
    const long long before = written();
    const QString folder = QFileInfo(data_->db_path()).absolutePath();
    {
        // The disk counts as full for as long as this object lives. The inner block ends before
        // the rows are counted and the payment is tried again, so both run with room available.
        FullDatabaseDisk full(folder);
        const auto refused = pay_error("100", by_student(child1));
        EXPECT_EQ(refused.key(), "errors.disk_full");
        // The error carries the folder as a parameter, so the message can name it in whichever
        // language is in use.
        EXPECT_EQ(refused.param("path").text(), folder);
        EXPECT_EQ(refused.message(), "Le disque qui contient le dossier " + folder +
                                         " est plein : rien n’a été enregistré. Libérez de la place sur "
                                         "ce disque, puis recommencez.");
        // The error was raised before the language changed, yet message() now gives Arabic text:
        // the wording is chosen when the message is asked for, not when the error is created.
        CatalogueLanguage arabic(QStringLiteral("ar"));
        EXPECT_TRUE(refused.message().contains(folder));
        EXPECT_TRUE(refused.message().contains(QStringLiteral("ممتلئ")));
    }
    EXPECT_EQ(written(), before);
    EXPECT_EQ(paid(a), dec("0"));
    // Room again: the same payment goes through, under the first receipt number.
    const auto p = pay("100", by_student(child1));
    EXPECT_EQ(paid(a), dec("100"));
    // The refused attempt did not use up a number. Checking just the ending keeps the test
    // independent of the year in the payment date.
    EXPECT_TRUE(p.numero_recu.endsWith("-000001")) << p.numero_recu.toStdString();
}

TEST_F(PaymentTest, CancellationGivesEachDueBackItsPart) {
    family();
    const auto first = pay("600", by_parent(parent));
    const auto other = pay("50", by_student(child1));  // onto B, which now holds 200.00
    EXPECT_EQ(paid(b), dec("200"));

    // The 600.00 had put 250 on A, 200 on C and 150 on B. Cancelling takes exactly those parts
    // back, so B goes from 200.00 to 50.00 and not to zero.
    cancel(first.id, "  chèque sans provision ");
    EXPECT_EQ(paid(a), dec("0"));
    EXPECT_EQ(paid(c), dec("0"));
    EXPECT_EQ(paid(b), dec("50"));  // the other payment's part stays
    const auto stored = row<Paiement>(first.id);
    // A cancelled payment is marked and not deleted: its number, amount and three allocation rows
    // stay as a record, while the dues get their money back.
    EXPECT_EQ(stored.statut, "ANNULE");
    // The payment stores the trimmed reason; the audit entry checked below keeps it as typed, with
    // its blanks.
    EXPECT_EQ(stored.motif_annulation, "chèque sans provision");
    EXPECT_EQ(stored.annule_par, actor.id);
    EXPECT_TRUE(stored.annule_le.has_value());
    EXPECT_EQ(stored.numero_recu, first.numero_recu);
    EXPECT_EQ(stored.montant, dec("600"));
    EXPECT_EQ(allocations(first.id).size(), 3u);
    EXPECT_EQ(journal("PAIEMENTS").back().details,
              QStringLiteral("{\"recu\": \"RC-2025-000001\", \"montant\": \"600.00\", "
                             "\"motif\": \"  chèque sans provision \"}"));
    // Child 1 is passed twice on purpose: a repeated student must not list the dues twice, so the
    // result is still A, B and C.
    const auto open = read([&](db::Session& s) { return fin::open_dues(s, {child1, child2, child1}); });
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0].id, a);

    // A second cancellation would take the same parts off the dues again. It is refused, and A
    // stays at zero.
    EXPECT_EQ(business_error([&] { cancel(first.id); }).key(), "errors.already_cancelled");
    EXPECT_EQ(paid(a), dec("0"));
    // Payment 9999 does not exist, but the blank reason is reported first. With a proper reason,
    // the next call gets as far as the missing payment.
    EXPECT_EQ(business_error([&] { cancel(9999, "  "); }).key(), "errors.reason_required");
    EXPECT_EQ(param_texts(business_error([&] { cancel(9999); })),
              (Pairs{{"entity", "PAIEMENTS"}, {"id", "9999"}}));
    // finances.encaisser does not allow cancelling. The target is a payment that is still valid,
    // so the refusal can come from the permission alone.
    const auto clerk = actor_with({"finances.encaisser"});
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) { fin::cancel_payment(s, clerk, other.id, "x"); });
              }).key(),
              "errors.permission_denied");
}

TEST_F(PaymentTest, OpenDuesFilters) {
    family();
    const Id fee = due(child1, "2024-09", "200", "INSCRIPTION");
    pay("250", by_student(child1));  // A paid
    const auto ids = [&](const std::optional<QString>& categorie, const std::optional<Id>& year) {
        std::vector<Id> out;
        for (const auto& d :
             read([&](db::Session& s) { return fin::open_dues(s, {child1}, categorie, year); }))
            out.push_back(d.id);
        return out;
    };
    // A is paid in full and drops out. The fee of September comes before B of October, although B
    // was created first.
    EXPECT_EQ(ids(std::nullopt, std::nullopt), (std::vector<Id>{fee, b}));
    // A null category filters nothing, like an absent one, and the year of the fixture's dues
    // leaves the list unchanged.
    EXPECT_EQ(ids(QString(), annee), (std::vector<Id>{fee, b}));
    EXPECT_EQ(ids(QStringLiteral("SCOLARITE"), std::nullopt), (std::vector<Id>{b}));
    EXPECT_TRUE(ids(std::nullopt, annee + 1).empty());
    // An empty list of students gives no dues; it does not mean the dues of everyone.
    EXPECT_TRUE(read([&](db::Session& s) { return fin::open_dues(s, {}); }).empty());
}

TEST_F(PaymentTest, BalancesOfAStudentAndAFamily) {
    family();
    pay("300", by_parent(parent));  // A 250, C 50
    const Id cancelled = due(child1, "2024-11", "80");
    // A cancelled due leaves the balance altogether: child 1's total stays at 500.00 and does not
    // become 580.00.
    write([&](db::Session& s) { fin::cancel_due(s, actor, cancelled, "x"); });
    // Copies the base filter and sets the day on the copy, so one filter can serve several dates.
    const auto of = [&](const std::vector<Id>& ids, const QDate& today, const fin::BalanceFilter& base = {}) {
        fin::BalanceFilter f = base;
        f.today = today;
        return read([&](db::Session& s) { return fin::balance(s, ids, f); });
    };
    const auto tot = [](const char* text) { return Total::of(dec(text)); };
    const struct {
        const char* what;
        std::vector<Id> ids;
        QDate today;
        // Filled in the order owed, paid, overdue. For the family on 6 September: 250 + 250 + 200
        // = 700 owed, 300 paid, and 150 overdue, which is what is left of C; B is not due until
        // October.
        fin::Balance expected;
    } cases[] = {
        {"nobody", {}, QDate(2025, 1, 1), {tot("0"), tot("0"), tot("0")}},
        {"child 1 on A's due date", {child1}, QDate(2024, 9, 5), {tot("500"), tot("250"), tot("0")}},
        {"child 1 a month later", {child1}, QDate(2024, 10, 6), {tot("500"), tot("250"), tot("250")}},
        {"family, partly paid late due",
         {child1, child2},
         QDate(2024, 9, 6),
         {tot("700"), tot("300"), tot("150")}},
    };
    for (const auto& c : cases) {
        const auto got = of(c.ids, c.today);
        EXPECT_EQ(got, c.expected) << c.what;
        // What is outstanding includes dues that are not late yet: 700 - 300 = 400 for the family,
        // of which 150 is overdue.
        EXPECT_EQ(got.outstanding(), c.expected.total_net - c.expected.total_paid) << c.what;
    }
    fin::BalanceFilter fee_only;
    fee_only.categorie = QStringLiteral("INSCRIPTION");
    // Neither child has a due in this category, so the balance is three zeros and not an error.
    EXPECT_EQ(of({child1}, QDate(2025, 1, 1), fee_only), (fin::Balance{tot("0"), tot("0"), tot("0")}));
    fin::BalanceFilter zero_year;
    // Year 0 and a null category both mean no filter, so the full 500.00 is counted.
    zero_year.annee_id = 0;
    zero_year.categorie = QString();
    EXPECT_EQ(of({child1}, QDate(2025, 1, 1), zero_year).total_net, dec("500"));

    auto children = read([&](db::Session& s) { return fin::parent_children_ids(s, parent); });
    // Sorted here so that the test does not depend on the order in which the children are
    // returned.
    std::sort(children.begin(), children.end());
    EXPECT_EQ(children, (std::vector<Id>{child1, child2}));
    const Id alone = guardian("Seul");
    EXPECT_TRUE(read([&](db::Session& s) { return fin::parent_children_ids(s, alone); }).empty());
}

TEST_F(PaymentTest, CentreTotals) {
    family();
    const auto p = pay("300", by_parent(parent, QDate(2025, 1, 10)));  // A 250, C 50
    pay("0.10", by_student(child1, QDate(2025, 1, 31)));
    pay("0.20", by_student(child1, QDate(2025, 2, 1)));
    // Dated inside the ranges queried below and then cancelled, so it must show up neither in the
    // totals owed nor in the receipts.
    const auto cancelled = pay("5", by_student(child1, QDate(2025, 1, 15)));
    cancel(cancelled.id);
    const auto totals = [&](const QDate& today, std::optional<Id> year = std::nullopt) {
        return read([&](db::Session& s) { return fin::total_outstanding(s, today, year); });
    };
    // B 250 - 0.30, C 150 left.
    EXPECT_EQ(totals(QDate(2024, 9, 5)), (fin::Outstanding{total_of("399.70"), total_of("0"), 0}));
    // C was due on 5 September and counts as late from the day after: nothing is overdue on the
    // 5th, 150.00 on the 6th.
    EXPECT_EQ(totals(QDate(2024, 9, 6)), (fin::Outstanding{total_of("399.70"), total_of("150"), 1}));
    // By 6 October B is late as well, so everything outstanding is overdue: 249.70 for B and
    // 150.00 for C make 399.70.
    EXPECT_EQ(totals(QDate(2024, 10, 6), annee),
              (fin::Outstanding{total_of("399.70"), total_of("399.70"), 2}));
    // Year 0 gives the same result as no year, as in the balance filter.
    EXPECT_EQ(totals(QDate(2024, 10, 6), 0), totals(QDate(2024, 10, 6)));
    EXPECT_EQ(totals(QDate(2024, 10, 6), annee + 1), (fin::Outstanding{total_of("0"), total_of("0"), 0}));

    const auto received = [&](const QDate& from, const QDate& to) {
        return read([&](db::Session& s) { return fin::receipts_between(s, from, to); });
    };
    // Both end days count: 300 on 10 January, 0.10 on the 31st and 0.20 on 1 February make 300.30.
    // The cancelled 5.00 of 15 January is left out.
    EXPECT_EQ(received(QDate(2025, 1, 10), QDate(2025, 2, 1)), dec("300.30"));
    EXPECT_EQ(received(QDate(2025, 1, 11), QDate(2025, 1, 31)), dec("0.10"));
    // A range whose end lies before its start gives zero, still written with two decimals, and no
    // error.
    EXPECT_EQ(received(QDate(2025, 2, 2), QDate(2025, 1, 1)).to_qstring(), "0.00");
    EXPECT_EQ(p.numero_recu, "RC-2025-000001");
}

}  // namespace
}  // namespace darsova::testing::billing
