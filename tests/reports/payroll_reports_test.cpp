// The teacher pay documents read back from their PDF: a teacher's statement computed or not, the
// month's state of every teacher, their journal records and the refusal without the right.
#include "darsova/reports/payroll_reports.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_base.h"
#include "report_support.h"
#include "services/test_teacher_pay_fixture.h"

namespace darsova {
namespace {

using testing::expect_in_order;
using testing::Id;
namespace pr = reports::payroll_reports;
namespace tp = services::teacher_payroll_service;

// Builds on the teacher pay fixture, which supplies the actor, the teacher and the period helpers.
// Each test writes a PDF inside a session, reads its text back and then looks at the journal.
class PayrollReportsTest : public testing::teacher_pay::TeacherPayTest {
  protected:
    void SetUp() override {
        // The application object has to exist before Qt can work with fonts, so it is made before
        // the rest of the set-up.
        testing::ensure_gui();
        TeacherPayTest::SetUp();
    }
    // Expected figures pass through the reports' own formatter, so the tests do not spell out its
    // separators and decimals.
    static QString amount(const char* text) {
        return reports::pdf_base::pdf_amount(Decimal::from_string(text));
    }
    // Print records in the order they were made. Other actions journalled by the set-up, such as
    // payments, are filtered out, so the tests can count the prints exactly.
    std::vector<models::JournalAudit> printed() {
        return read([&](db::Session& s) {
            return db::select<models::JournalAudit>(s, " WHERE action = 'IMPRESSION' ORDER BY id");
        });
    }
    QTemporaryDir dir_;
};

// The net is 3000 + 200 - 50 = 3150; after the advance of 500 and the settlement of 1000, 1650
// remains. The expected texts are checked in page order, so a figure printed in the wrong section
// fails as well.
TEST_F(PayrollReportsTest, AComputedStatementShowsTheFrozenFiguresAdvancesSettlementsAndWhatRemains) {
    monthly(prof, "3000");
    const Id p = period(prof, "2025-03");
    adjust(p, "200", "0", "50");
    // Runs after the adjustment, which it has to include, and before the advance and the payment,
    // which lower what remains and not the computed net.
    compute(p);
    const auto mode = read([](db::Session& s) {
        return s.scalar<long long>("SELECT id FROM MODES_PAIEMENT WHERE code = 'ESPECES'").value_or(0);
    });
    write([&](db::Session& s) {
        tp::record_advance(s, actor, prof, QStringLiteral("500"), mode, QDate(2025, 3, 3),
                           QStringLiteral("Loyer"), p);
        tp::record_payment(s, actor, p, QStringLiteral("1000"), mode, QDate(2025, 3, 28),
                           QStringLiteral("R-77"));
    });
    const QString file = dir_.filePath("bulletin.pdf");
    // The function returns the path it was given, so a caller can open the result directly.
    EXPECT_EQ(write([&](db::Session& s) { return pr::teacher_statement_pdf(s, p, file, actor); }), file);
    // Line breaks and repeated spaces become single spaces, so a label that wraps in a table cell
    // can still be found.
    const QString text = testing::pdf_text(file).simplified();
    expect_in_order(text, {i18n::tr("reports.teacher_statement", {{"month", QStringLiteral("2025-03")}}),
                           QStringLiteral("Bennani"), i18n::tr("payroll.mode_MENSUEL"), amount("3000"),
                           amount("200"), amount("50"), amount("3150"), QStringLiteral("03/03/2025"),
                           amount("500"), QStringLiteral("Loyer"), QStringLiteral("28/03/2025"),
                           amount("1000"), QStringLiteral("R-77"), i18n::tr("payroll.rest"), amount("1650")});
    const auto records = printed();
    // Stops the test unless there is exactly one record, since the lines below index it.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].entite, QStringLiteral("PERIODES_REMUNERATION_ENSEIGNANTS"));
    EXPECT_EQ(records[0].entite_id, QString::number(p));
    EXPECT_EQ(records[0].details, QStringLiteral(R"({"document": "etat"})"));
}

// The period exists and is left without a call to compute; the document must still be produced and
// carry the notice.
TEST_F(PayrollReportsTest, AStatementOfAMonthNotComputedSaysSo) {
    monthly(prof, "3000");
    const Id p = period(prof, "2025-03");
    const QString file = dir_.filePath("bulletin.pdf");
    write([&](db::Session& s) { return pr::teacher_statement_pdf(s, p, file, actor); });
    EXPECT_TRUE(testing::pdf_text(file).simplified().contains(i18n::tr("payroll.not_computed")));
}

// One teacher is computed and the other has just a monthly rate, so the list has to include
// teachers without a computed period. Alami is added after Bennani yet is expected first, so the
// order does not follow creation.
TEST_F(PayrollReportsTest, TheMonthStateListsEveryTeacherOfTheMonth) {
    const Id alami = teacher("Alami");
    monthly(prof, "3000");
    monthly(alami, "2000");
    compute(period(alami, "2025-03"));
    const QString file = dir_.filePath("etat.pdf");
    write([&](db::Session& s) {
        return pr::teachers_month_state_pdf(s, QStringLiteral("2025-03"), file, actor);
    });
    const QString text = testing::pdf_text(file).simplified();
    expect_in_order(text, {i18n::tr("reports.teachers_state", {{"month", QStringLiteral("2025-03")}}),
                           QStringLiteral("Alami"), amount("2000"), i18n::tr("payroll.st_NON_PAYE"),
                           QStringLiteral("Bennani"), i18n::tr("payroll.st_NON_CALCULEE")});
    const auto records = printed();
    ASSERT_EQ(records.size(), 1u);
    // The document covers the whole month and not one period, so the record has no entity id and
    // the month goes into the details.
    EXPECT_FALSE(records[0].entite_id.has_value());
    EXPECT_EQ(records[0].details, QStringLiteral(R"({"document": "etat_mensuel", "mois": "2025-03"})"));
}

TEST_F(PayrollReportsTest, WithoutTheRightNothingIsWrittenOrJournalled) {
    monthly(prof, "3000");
    const Id p = period(prof, "2025-03");
    // Seeing documents is a right of its own and is not enough for pay documents.
    const auto clerk = actor_with({"documents.voir"});
    const QString file = dir_.filePath("refuse.pdf");
    EXPECT_THROW(write([&](db::Session& s) { return pr::teacher_statement_pdf(s, p, file, clerk); }),
                 PermissionDenied);
    EXPECT_THROW(
        write([&](db::Session& s) { return pr::teachers_month_state_pdf(s, "2025-03", file, clerk); }),
        PermissionDenied);
    // Both refused calls were given this path, so one check covers the two.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(printed().empty());
}

}  // namespace
}  // namespace darsova
