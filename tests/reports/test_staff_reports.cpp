// The staff sheet read back from its PDF: the rows in order, the identity number and the salary
// only for who may see staff pay, the refusal and the journal record.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "darsova/i18n/translation.h"
#include "darsova/reports/staff_reports.h"
#include "report_support.h"
#include "services/test_staff_fixture.h"

namespace darsova::testing::staff {
namespace {

using reports::staff_reports::staff_sheet_pdf;

// Saves a staff member, prints the sheet as actors with different permissions and searches the
// text of the resulting PDF. The sheet() helper does the printing and reading for calls that
// should succeed; the refused call goes to the report function directly, since no file is
// expected. Journal entries are read through the fixture to tie each outcome to its record.
class StaffReportsTest : public StaffTest {
  protected:
    void SetUp() override {
        ensure_gui();
        StaffTest::SetUp();
    }
    // Puts the language back to French before the base teardown, so a test that switches it leaves
    // nothing behind for the next.
    void TearDown() override {
        i18n::set_language("fr");
        StaffTest::TearDown();
    }
    // Also checks that the report returns the very path it was given. A distinct name keeps a
    // second sheet in the same test from replacing the first.
    QString sheet(Id staff_id, const services::Actor& who, const QString& name = "fiche.pdf") {
        const QString file = dir_.filePath(name);
        EXPECT_EQ(write([&](db::Session& s) { return staff_sheet_pdf(s, staff_id, file, who); }), file);
        return pdf_text(file);
    }
    QTemporaryDir dir_;
};

TEST_F(StaffReportsTest, SheetShowsPayDataOnlyToWhoMaySeeStaffPay) {
    auto d = data("Alami", "Sara", "3250.5");
    // Typed in lower case but expected as JK42 on the sheet; likewise the salary 3250.5 is
    // expected as "3 250,50".
    d.cin = QStringLiteral("jk42");
    d.telephone = QStringLiteral("0611223344");
    d.observations = QStringLiteral("Équipe de nuit");
    d.date_debut = QDate(2024, 9, 2);
    d.statut = QStringLiteral("CONGE");
    const Id p = save(d).id;

    const QString full = sheet(p, actor);
    const QStringList rows = {"Code",          "PS-000001", "Alami Sara", "JK42",
                              "0611223344",    "3 250,50",  "02/09/2024", i18n::tr("status.CONGE"),
                              "Équipe de nuit"};
    // Each search starts where the last match began, so a value found only earlier in the text
    // fails. A missing value gives -1, which fails too but leaves the position unchanged, and the
    // remaining rows are still checked.
    qsizetype at = 0;
    for (const auto& r : rows) {
        const auto found = full.indexOf(r, at);
        EXPECT_GE(found, at) << r.toStdString();
        at = std::max(at, found);
    }
    EXPECT_TRUE(full.contains(i18n::tr("staff.sheet_title")));
    const auto record = journal("PERSONNEL_SALARIE").back();
    EXPECT_EQ(record.action, "IMPRESSION");
    EXPECT_EQ(record.entite_id, QString::number(p));
    EXPECT_EQ(record.details, R"({"document": "fiche_personnel"})");

    // This permission alone is enough to print, but not to see pay data.
    const auto printer = actor_with({"documents.voir"});
    const QString limited = sheet(p, printer, "limitee.pdf");
    EXPECT_TRUE(limited.contains("Alami Sara"));
    EXPECT_TRUE(limited.contains("0611223344"));
    EXPECT_FALSE(limited.contains("JK42"));
    EXPECT_FALSE(limited.contains("3 250"));
    // The label must be gone as well as the amount: the salary row is left out, not printed blank.
    EXPECT_FALSE(limited.contains(i18n::tr("staff.salary")));
}

TEST_F(StaffReportsTest, WithoutTheRightToPrintNothingIsWrittenOrJournalled) {
    const Id p = person();
    // Counted after the person is created, so that only a record added by the refused print would
    // change the number.
    const auto records = journal("PERSONNEL_SALARIE").size();
    const QString file = dir_.filePath("refus.pdf");
    // Holds staff pay and expense rights but not documents.voir, and the error must name that
    // missing permission.
    const auto manager = actor_with({"paie_personnel.voir", "depenses.gerer"});
    EXPECT_EQ(business_error([&] { write([&](db::Session& s) { staff_sheet_pdf(s, p, file, manager); }); })
                  .param("permission")
                  .text(),
              "documents.voir");
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(journal("PERSONNEL_SALARIE").size(), records);
    // An archived person's sheet still prints; an empty remark keeps its row.
    set_status(p, "ARCHIVE");
    const QString text = sheet(p, actor);
    EXPECT_TRUE(text.contains(i18n::tr("status.ARCHIVE")));
    EXPECT_TRUE(text.contains(i18n::tr("students.info")));
}

}  // namespace
}  // namespace darsova::testing::staff
