// The unpaid dues statement and the receipts statement read back from their PDFs: rows, total,
// placeholders, section order, the journal record, the refusal, the file following the
// transaction, and the receipts statement reading a fixed number of statements whatever the
// period holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/finance_reports.h"
#include "report_support.h"
#include "services/test_billing_fixture.h"
#include "support/statement_count.h"

namespace darsova {
namespace {

namespace fr = reports::finance_reports;
namespace fin = services::finance;
using testing::Id;

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

using testing::expect_in_order;

// The inherited actor and helpers build dues and payments, while printer, holding only
// finances.voir, produces the statements. This also shows that the single right is sufficient for
// both of them.
class FinanceStatementTest : public testing::billing::MoneyTest {
  protected:
    void SetUp() override {
        testing::ensure_gui();
        MoneyTest::SetUp();
        printer = actor_with({"finances.voir"});
    }
    void TearDown() override {
        i18n::set_language("fr");
        MoneyTest::TearDown();
    }
    QString unpaid(const fin::UnpaidFilter& f = {}) {
        const QString file = dir_.filePath("impayes.pdf");
        EXPECT_EQ(write([&](db::Session& s) { return fr::unpaid_pdf(s, file, printer, f); }), file);
        return testing::pdf_text(file);
    }
    QString receipts(const QDate& start, const QDate& end) {
        const QString file = dir_.filePath("etat_recettes.pdf");
        EXPECT_EQ(write([&](db::Session& s) { return fr::receipts_pdf(s, start, end, file, printer); }),
                  file);
        return testing::pdf_text(file);
    }
    // The details of the "IMPRESSION" records on an entity, oldest first.
    QStringList journal(const char* entity) {
        return read([&](db::Session& s) {
            QStringList out;
            s.each(
                "SELECT details FROM \"JOURNAL_AUDIT\" WHERE action = 'IMPRESSION' AND entite = ?"
                " AND entite_id IS NULL ORDER BY id",
                [&](const db::Statement& st) { out << st.column_text(0); }, QString(entity));
            return out;
        });
    }
    services::Actor printer;
    QTemporaryDir dir_;
};

// The acceptance case: nothing unpaid still gives a statement, journalled with zero lines.
TEST_F(FinanceStatementTest, AnEmptyUnpaidStatementHasItsPlaceholderAndZeroLines) {
    // The title carries the current day, so the clock is fixed for the duration of the test;
    // otherwise the expected 04/03/2025 would hold on one day only.
    clock::FixedClock at(QDateTime(QDate(2025, 3, 4), QTime(9, 0)));
    const QString text = unpaid();
    // The title contains a dash of its own. Looking for the dash after the Parent heading makes
    // sure that the one found is the placeholder row.
    expect_in_order(text,
                    {u8("État des impayés — 04/03/2025"), "Code", "Parent", u8("—"), "Total", "0,00 DH"});
    EXPECT_TRUE(text.contains("Date limite"));
    EXPECT_EQ(journal("ECHEANCES"), QStringList{R"({"document": "impayes", "lignes": 0})"});
}

TEST_F(FinanceStatementTest, UnpaidRowsShowTheStoredMonthTheFallbackPhoneAndTheTotalOfWhatRemains) {
    clock::FixedClock at(QDateTime(QDate(2025, 3, 4), QTime(9, 0)));
    const Id sara = pupil("Alaoui", "Sara", QString("0611111111"));
    const Id amine = pupil("Bennis", "Amine", QString("0622222222"));
    const Id father = guardian("Bennis", "Karim", QString("0699999999"));
    link(amine, father, true);
    const Id trip = due(sara, "2025-02", "150.00", "EXCEPTIONNEL");
    due(amine, "2025-03", "80.00", "TRANSPORT");
    auto o = by_student(sara);
    // The payment is directed at the trip explicitly, so that due drops from 150 to 100 while
    // Amine's 80 is untouched, and the total is 180.
    o.allocations = plan_of({{trip, "50.00"}});
    pay("50.00", o);

    fin::UnpaidFilter f;
    f.today = QDate(2024, 1, 1);  // the title keeps the day of printing
    const QString text = unpaid(f);
    expect_in_order(text, {u8("État des impayés — 04/03/2025")});
    // Sara has no guardian, so her own number is shown. Amine has a linked guardian, whose name
    // and number 0699999999 appear on his row in place of his own 0622222222.
    expect_in_order(text, {"EL-000001", "Alaoui Sara", "0611111111", "2025-02", "Exceptionnel", "100,00 DH"});
    expect_in_order(text, {"EL-000002", "Bennis Amine", "Bennis Karim", "0699999999", "2025-03", "Transport",
                           "80,00 DH", "Total", "180,00 DH"});
    EXPECT_FALSE(text.contains(u8("février"))) << "the month is shown as stored";
    EXPECT_EQ(journal("ECHEANCES"), QStringList{R"({"document": "impayes", "lignes": 2})"});
}

TEST_F(FinanceStatementTest, RefusedWithoutPermissionAndRolledBackWithoutFile) {
    const auto clerk = actor_with({"documents.voir"});
    const QString file = dir_.filePath("x.pdf");
    EXPECT_THROW(write([&](db::Session& s) { fr::unpaid_pdf(s, file, clerk); }), PermissionDenied);
    EXPECT_THROW(write([&](db::Session& s) {
                     fr::receipts_pdf(s, QDate(2025, 1, 1), QDate(2025, 1, 31), file, clerk);
                 }),
                 PermissionDenied);
    // Here the report itself succeeds and the failure comes later in the same transaction. Neither
    // the PDF nor its journal record may survive, so the file has to depend on the outcome of the
    // transaction and not just on the report call.
    EXPECT_THROW(write([&](db::Session& s) {
                     fr::receipts_pdf(s, QDate(2025, 1, 1), QDate(2025, 1, 31), file, printer);
                     throw std::runtime_error("the caller fails afterwards");
                 }),
                 std::runtime_error);
    // All three attempts target this directory. Hidden files are listed too, so a leftover working
    // file under a dotted name would also fail the check.
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(journal("ECHEANCES").isEmpty());
    EXPECT_TRUE(journal("PAIEMENTS").isEmpty());
}

TEST_F(FinanceStatementTest, AnEmptyPeriodShowsZeroAndFourPlaceholders) {
    const QString text = receipts(QDate(2025, 1, 1), QDate(2025, 1, 31));
    expect_in_order(
        text, {u8("État des recettes du 01/01/2025 au 31/01/2025"), "Total", "0,00 DH", "Nombre de paiements",
               "0", u8("Paiements annulés"), "0", "Par mode de paiement", u8("—"), u8("Par catégorie"),
               u8("—"), u8("Par matière"), u8("—"), "Par jour", u8("—")});
    EXPECT_EQ(journal("PAIEMENTS"),
              QStringList{R"({"document": "recettes", "du": "2025-01-01", "au": "2025-01-31"})"});
}

TEST_F(FinanceStatementTest, SectionsByModeCategorySubjectAndDay) {
    const Id sara = pupil("Alaoui", "Sara");
    enrol(sara, {math_a});
    // Enrolling created the January due. Its id is read back so that the payment below can be
    // allocated to it, and the dereference relies on that due being there.
    const Id january = *read([&](db::Session& s) {
        return s.scalar<long long>("SELECT id FROM \"ECHEANCES\" WHERE eleve_id = ? AND mois = '2025-01'",
                                   sara);
    });
    // The due belongs to February but is paid on 20/01/2025, and its 1 200 is expected in the
    // January statement: receipts are selected by the date of payment, not by the month of the
    // due.
    const Id trip = due(sara, "2025-02", "1200.00", "EXCEPTIONNEL");
    auto late = by_student(sara, QDate(2025, 1, 20));  // recorded first, dated later
    late.allocations = plan_of({{trip, "1200.00"}});
    pay("1200.00", late);
    auto early = by_student(sara, QDate(2025, 1, 5));
    early.allocations = plan_of({{january, "300.00"}});
    const auto cancelled = pay("300.00", early);
    write([&](db::Session& s) { fin::cancel_payment(s, actor, cancelled.id, "Erreur"); });
    // Cancelling freed the January due, so the same allocation can be paid again. The statement
    // then counts two payments and one cancelled, and 05/01/2025 shows 300, not 600.
    pay("300.00", early);

    const QString text = receipts(QDate(2025, 1, 1), QDate(2025, 1, 31));
    // The total 1 500 is 1 200 + 300, and the mode, category and day sections each add up to it.
    // The subject section holds only the 300 of tuition, because the trip is not tied to an
    // enrolment. Days run by payment date, so the 5th precedes the 20th although it was recorded
    // second.
    expect_in_order(text, {"Total",
                           "1 500,00 DH",
                           "Nombre de paiements",
                           "2",
                           u8("Paiements annulés"),
                           "1",
                           u8("Par mode de paiement"),
                           u8("Espèces"),
                           "1 500,00 DH",
                           u8("Par catégorie"),
                           "Exceptionnel",
                           "1 200,00 DH",
                           u8("Scolarité"),
                           "300,00 DH",
                           u8("Par matière"),
                           u8("Mathématiques"),
                           "300,00 DH",
                           "Par jour",
                           "05/01/2025",
                           "300,00 DH",
                           "20/01/2025",
                           "1 200,00 DH"});

    i18n::set_language("ar");
    EXPECT_TRUE(receipts(QDate(2025, 1, 1), QDate(2025, 1, 31)).contains(u8("ت")))
        << "subject label in Arabic";
}

// The statement reads a fixed number of statements whatever the period holds: no read per
// allocation through enrolment, group and subject.
TEST_F(FinanceStatementTest, TheReceiptsStatementReadsAFixedNumberOfStatements) {
    const auto statements_for = [&](int payments) {
        for (int i = 0; i < payments; ++i) {
            const Id pupil_id = pupil("Eleve", QString("N%1").arg(i));
            enrol(pupil_id, {math_a, phys_a});
            pay("600.00", by_student(pupil_id, QDate(2025, 1, 10)));
        }
        // Only the printing is inside the counted block; creating pupils, enrolments and payments
        // takes more statements as their number grows and would hide what is being measured.
        return testing::statements_run([&] {
            write([&](db::Session& s) {
                fr::receipts_pdf(s, QDate(2025, 1, 1), QDate(2025, 1, 31), dir_.filePath("e.pdf"), printer);
            });
        });
    };
    const int few = statements_for(1);
    // The second call adds to the first, so the period then holds 13 payments against 1. Each
    // pupil has two enrolments, so a query run per payment, allocation or subject lookup would
    // make the second count larger.
    const int many = statements_for(12);
    EXPECT_EQ(few, many);
}

}  // namespace
}  // namespace darsova
