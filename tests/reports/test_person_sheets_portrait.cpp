// A sheet about one student stands on one portrait page in both languages: the long French group
// names and subjects ("Sciences de la vie et de la terre") wrap in their cells instead of turning
// the page to landscape and pushing the end of the sheet onto a second page.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "darsova/i18n/translation.h"
#include "darsova/reports/registration_form_report.h"
#include "darsova/reports/student_reports.h"
#include "document_fixture.h"
#include "report_support.h"

namespace darsova {
namespace {

using testing::Id;

class PersonSheetTest : public testing::DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        const Id svt = subject("Sciences de la vie et de la terre", "SVT");
        pair(niveau, {svt}, "150");
        const Id long_teacher = teacher("Tazi");
        student = pupil("Benkirane El Idrissi", "Fatima-Zahra", QStringLiteral("0612345678"));
        link(student, guardian("Benkirane El Idrissi", "Abdelouahed", QStringLiteral("0698765432")));
        enrol(student, {math_a, phys_a, group(annee, niveau, svt, long_teacher, 20)}, QDate(2024, 9, 20));
    }
    Id student = 0;
    QTemporaryDir dir_;
};

TEST_F(PersonSheetTest, StudentSheetAndRegistrationFormFitOnePortraitPage) {
    struct Case {
        const char* document;
        std::function<void(db::Session&, const QString&)> print;
    };
    const std::vector<Case> cases = {
        {"student sheet",
         [&](db::Session& s, const QString& file) {
             reports::student_reports::student_sheet_pdf(s, student, file, printer);
         }},
        {"registration form", [&](db::Session& s, const QString& file) {
             reports::registration_form_report::registration_form_pdf(s, student, annee, file, printer);
         }}};
    for (const Case& c : cases)
        for (const char* language : {"fr", "ar"}) {
            i18n::set_language(QString::fromLatin1(language));
            const QString file = dir_.filePath(QStringLiteral("%1-%2.pdf").arg(c.document, language));
            write([&](db::Session& s) { c.print(s, file); });
            const std::string what = std::string(c.document) + " in " + language;
            const QSizeF page = testing::pdf_page_size(file);
            EXPECT_LT(page.width(), page.height()) << what << ": landscape";
            EXPECT_EQ(testing::pdf_pages(file), 1) << what;
            // Every group is listed, its long subject included.
            const QString text = testing::pdf_text(file).simplified();
            EXPECT_TRUE(text.contains(QStringLiteral("TAZI"))) << what;
        }
}

}  // namespace
}  // namespace darsova
