// The receipt's reader: each allocation named by its due's student and, for a due billed by an
// enrolment, the subject of the enrolment's group in the language chosen; and a receipt read in
// the same number of statements whatever its allocations.
#include <gtest/gtest.h>

#include "darsova/services/finance/receipt_reads.h"
#include "support/language_scope.h"
#include "support/statement_count.h"
#include "test_billing_fixture.h"

namespace darsova::testing::billing {
namespace {

namespace fin_reads = services::finance::reads;

// Two siblings with one father, each enrolled in a different group, give the tests dues billed by
// an enrolment. A test records a payment over chosen dues, then reads it back through receipt()
// and checks its lines, or counts the statements the read took. The enrolments made in SetUp must
// come before enrolment_due(), which looks up the dues they have billed.
class ReceiptReadsTest : public MoneyTest {
  protected:
    void SetUp() override {
        MoneyTest::SetUp();
        sara = pupil("Alaoui", "Sara");
        amine = pupil("Alaoui", "Amine");
        father = guardian("Alaoui", "Karim");
        link(sara, father);
        link(amine, father);
        enrol(sara, {math_a});
        enrol(amine, {phys_a});
    }
    // The student's due of the month billed by an enrolment.
    Id enrolment_due(Id eleve_id, const char* mois) {
        // The due must already exist, since the result is dereferenced with no check. The filter
        // on the enrolment passes over other dues of the same month, such as a hand-made one.
        return *read([&](db::Session& s) {
            return s.scalar<long long>(
                "SELECT id FROM \"ECHEANCES\" WHERE eleve_id = ? AND mois = ? AND inscription_groupe_id IS "
                "NOT NULL",
                eleve_id, QString(mois));
        });
    }
    fin_reads::Receipt receipt(Id payment_id) {
        return read([&](db::Session& s) { return fin_reads::receipt(s, payment_id); });
    }
    Id sara = 0, amine = 0, father = 0;
};

TEST_F(ReceiptReadsTest, EachLineNamesItsDuesStudentAndSubjectInAllocationOrder) {
    const Id trip = due(amine, "2025-02", "30.00", "EXCEPTIONNEL", "Sortie");
    auto o = by_parent(father);
    // Students and months are interleaved so that lines sorted by either would fail: Sara in
    // January, Amine in February, Amine in January. The parts add up to the payment, 100 + 30 + 50
    // = 180.
    o.allocations = plan_of({{enrolment_due(sara, "2025-01"), "100.00"},
                             {trip, "30.00"},
                             {enrolment_due(amine, "2025-01"), "50.00"}});
    const auto p = pay("180.00", o);

    struct Want {
        QString student, mois, categorie, label;
        const char* amount;
    };
    for (const auto& [language, math, physics] :
         {std::tuple{"fr", QString::fromUtf8("Mathématiques"), QStringLiteral("Physique")},
          std::tuple{"ar", QString::fromUtf8("رياضيات"), QString::fromUtf8("رياضيات")}}) {
        SCOPED_TRACE(language);
        const CatalogueLanguage scope(QString::fromLatin1(language));
        const auto r = receipt(p.id);
        EXPECT_EQ(r.payment.id, p.id);
        EXPECT_EQ(r.payer, QString(language) == QStringLiteral("fr")
                               ? QStringLiteral("Alaoui Karim PA-000001")
                               : QStringLiteral("PA-000001 Alaoui Karim"));
        const auto sara_due = due_row(enrolment_due(sara, "2025-01"));
        const std::vector<Want> want{
            {"Alaoui Sara", "2025-01", sara_due.categorie, math, "100.00"},
            {"Alaoui Amine", "2025-02", "EXCEPTIONNEL", "Sortie", "30.00"},
            {"Alaoui Amine", "2025-01", sara_due.categorie, physics, "50.00"},
        };
        // The loop below indexes both lists by the size of the expected one, so a shorter receipt
        // has to stop the test here.
        ASSERT_EQ(r.lines.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(r.lines[i].student, want[i].student) << i;
            EXPECT_EQ(r.lines[i].mois, want[i].mois) << i;
            EXPECT_EQ(r.lines[i].categorie, want[i].categorie) << i;
            EXPECT_EQ(r.lines[i].label, want[i].label) << i;
            EXPECT_EQ(r.lines[i].amount, dec(want[i].amount)) << i;
        }
    }
}

// The fault: each allocation read its due, its student and its subject on its own.
TEST_F(ReceiptReadsTest, AReceiptReadsAFixedNumberOfStatementsWhateverItsAllocations) {
    // The baseline is a single line paid by the student, set against a longer receipt paid by the
    // father.
    const auto one = pay("10.00", by_student(sara), TypedPlan{{enrolment_due(sara, "2025-01"), "10.00"}});
    TypedPlan plan;
    for (const char* mois : {"2024-10", "2024-11", "2024-12"}) {
        // Three months for two students make six enrolment dues, and the hand-made one added after
        // the loop makes seven, at 10.00 each, hence 70.00.
        plan.emplace_back(enrolment_due(sara, mois), "10.00");
        plan.emplace_back(enrolment_due(amine, mois), "10.00");
    }
    plan.emplace_back(due(amine, "2025-02", "10.00"), "10.00");
    const auto seven = pay("70.00", by_parent(father), plan);
    const auto statements = [&](Id payment_id) {
        return statements_run([&] { EXPECT_FALSE(receipt(payment_id).lines.empty()); });
    };
    EXPECT_EQ(receipt(seven.id).lines.size(), 7u);
    // Comparing the two counts, not a fixed figure, lets the read change its statements as long as
    // they do not grow with the lines.
    EXPECT_EQ(statements(seven.id), statements(one.id));
}

}  // namespace
}  // namespace darsova::testing::billing
