// The evaluation results and the transcript read back from their PDFs: score cells out of the
// maximum, the absent text, the dash rows, the averages, the journal records and the refusals.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "darsova/foundation/date_text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pedagogy_reports.h"
#include "darsova/services/assessments/evaluations.h"
#include "report_support.h"
#include "services/test_attendance_fixture.h"

namespace darsova {
namespace {

namespace pedr = reports::pedagogy_reports;
namespace assess = services::assessments;
using testing::Id;
const QDate kEvalDate(2024, 10, 10);

// A missing score prints as a dash, but a missing date prints as an empty text.
TEST(PedagogyNumbers, TwoDecimalsOrADash) {
    EXPECT_EQ(pedr::score_text(Decimal::from_string("15.5")), "15.50");
    EXPECT_EQ(pedr::score_text(Decimal(1)), "1.00");
    EXPECT_EQ(pedr::score_text(Decimal::from_string("20.00")), "20.00");
    EXPECT_EQ(pedr::score_text(std::nullopt), "—");
    EXPECT_EQ(date_text(QDate(2025, 3, 5)), "05/03/2025");
    EXPECT_EQ(date_text(std::nullopt), "");
}

// Data is set up by the base fixture's full actor and printed by a second one holding only
// documents.voir, so these tests also show that this permission is enough to print.
class EvaluationDocumentsTest : public testing::AttendanceTest {
  protected:
    void SetUp() override {
        testing::ensure_gui();
        AttendanceTest::SetUp();
        printer = actor_with({"documents.voir"});
    }
    // Saves an evaluation through the service and returns its id. The maximum and the coefficient
    // are passed as text, as the service takes them.
    Id evaluation(Id group_id, const QString& title, const QString& max = "20", const QString& coef = "1",
                  QDate date = kEvalDate) {
        return write([&](db::Session& s) {
                   return assess::save_evaluation(s, full, group_id, title, date, max, coef);
               })
            .id;
    }
    // The scores are keyed by the enrolment in the group, not by the student; a null value marks
    // an absence.
    void score(Id evaluation_id, const assess::Scores& values) {
        write([&](db::Session& s) { assess::save_scores(s, full, evaluation_id, values); });
    }
    // The printed lines. The font's "ffi" ligature reads back as a space.
    static QStringList lines(const QString& file) {
        QStringList out = testing::pdf_lines(file);
        out.replaceInStrings(QStringLiteral("Coe cient"), QStringLiteral("Coefficient"));
        return out;
    }
    // Prints to a new file on each call and keeps its path in last_file, for a test that needs to
    // read the same PDF again word by word.
    QStringList results(Id evaluation_id) {
        const QString file = dir_.filePath(QStringLiteral("resultats_%1.pdf").arg(++prints_));
        EXPECT_EQ(write([&](db::Session& s) {
                      return pedr::evaluation_results_pdf(s, evaluation_id, file, printer);
                  }),
                  file);
        last_file = file;
        return lines(file);
    }
    // Takes the student's id, not the enrolment's, and an optional school year.
    QStringList transcript(Id eleve_id, std::optional<Id> year) {
        const QString file = dir_.filePath(QStringLiteral("releve_%1.pdf").arg(++prints_));
        EXPECT_EQ(
            write([&](db::Session& s) { return pedr::transcript_pdf(s, eleve_id, year, file, printer); }),
            file);
        return lines(file);
    }
    // The print records of an entity, each as its id, a space and its details. Other actions are
    // left out, so creating the test data does not disturb the comparisons.
    std::vector<QString> printed(const QString& entity) {
        std::vector<QString> out;
        for (const auto& r : journal(entity))
            if (r.action == "IMPRESSION")
                out.push_back(r.entite_id.value_or("") + " " + r.details.value_or(""));
        return out;
    }
    services::Actor printer;
    QString last_file;
    QTemporaryDir dir_;
    // Shared by both kinds of document and raised before each print, so no print overwrites an
    // earlier one.
    int prints_ = 0;
};

TEST_F(EvaluationDocumentsTest, ResultsShowScoreCellsAndFigures) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    const Id b = enrol_named(grp, "Bennani", "Sara");
    const Id c = enrol_named(grp, "Chraibi", "Nora");
    enrol_named(grp, "Daoudi", "Ali");  // never entered
    const Id e = evaluation(grp, "Contrôle 1", "20", "1");
    // "15,5" uses a decimal comma and must be read as 15.50. The "0" is a real score, while the
    // null value is an absence.
    score(e, {{a, "15,5"}, {b, "0"}, {c, i18n::Value()}});
    const QStringList got = results(e);
    const QString group_line = "Groupe " + row<models::GroupeScolaire>(grp).nom_affiche;
    EXPECT_TRUE(got.contains(group_line)) << group_line.toStdString() << "\n" << got.join('\n').toStdString();
    // The average counts only real scores: (15.5 + 0) / 2 = 7.75. Counting the absent and the
    // never entered pupil as zero would give 15.5 / 4, about 3.88. The zero does count, which is
    // why the minimum is 0.00.
    for (const char* line :
         {"Intitulé Contrôle 1", "Matière Mathématiques", "Date 10/10/2024", "Note maximale 20.00",
          "Coefficient 1.00", "Moyenne 7.75", "Note min. / max. 0.00 / 15.50", "# Code Élèves Note",
          "1 EL-000001 Alami Adam 15.50 / 20.00", "2 EL-000002 Bennani Sara 0.00 / 20.00",
          "3 EL-000003 Chraibi Nora Absent", "4 EL-000004 Daoudi Ali Absent"})
        EXPECT_TRUE(got.contains(QString::fromUtf8(line))) << line << "\n" << got.join('\n').toStdString();
    EXPECT_EQ(printed("EVALUATIONS").back(), QString::number(e) + R"( {"document": "resultats"})");
}

TEST_F(EvaluationDocumentsTest, ResultsOfAnEmptyGroupShowDashes) {
    // Nobody is enrolled in the group, so there is neither a score to average nor a pupil to list.
    const Id e = evaluation(grp, "Vide");
    const QStringList got = results(e);
    EXPECT_TRUE(got.contains("Moyenne —"));
    // Spaced glyph runs of dashes read back unreliably as text: compare the words.
    QStringList words;
    for (const auto& w : testing::pdf_words(last_file)) words << w.text;
    EXPECT_TRUE(words.join(' ').contains("max. — / —")) << words.join(' ').toStdString();
    const auto header = got.indexOf("# Code Élèves Note");
    // indexOf gives -1 when the header is missing, and the next check would then look at the first
    // line of the document, so the test stops here.
    ASSERT_GE(header, 0);
    // value() returns an empty text past the end, so a missing row fails the comparison instead of
    // crashing.
    EXPECT_EQ(got.value(header + 1), "—");
}

TEST_F(EvaluationDocumentsTest, TranscriptPerEnrolmentWithItsAverage) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    // enrol_named returns an enrolment; the transcript needs the student behind it.
    const Id student = row<models::InscriptionGroupe>(a).eleve_id;
    const Id physics = subject("Physique", "PC");
    pair(niveau, {math, physics});
    const Id pc = group(annee, niveau, physics, prof);
    // A second enrolment of the student, in a group without evaluations.
    write([&](db::Session& s) {
        // The new row starts as a copy of the first enrolment, which keeps the same student and
        // fills the remaining columns. The id is cleared so that the copy does not reuse the key
        // of the existing row.
        auto ig = db::get<models::InscriptionGroupe>(s, a);
        ig.id = 0;
        ig.groupe_id = pc;
        // The transcript heads each section with the group name stored on the enrolment, here
        // "Groupe PC".
        ig.nom_groupe_inscription = QStringLiteral("Groupe PC");
        db::insert(s, ig);
    });
    const Id e1 = evaluation(grp, "Contrôle 1", "20", "2", QDate(2024, 10, 1));
    const Id e2 = evaluation(grp, "Devoir", "10", "1", QDate(2024, 10, 8));
    score(e1, {{a, "15"}});
    // Absent from the second evaluation, so the average stays at 15.00. Taken as a zero with
    // coefficient 1, it would fall to (15 × 2 + 0) / 3 = 10.00.
    score(e2, {{a, i18n::Value()}});
    const QString group_name = row<models::InscriptionGroupe>(a).nom_groupe_inscription;

    const QStringList got = transcript(student, annee);
    const QStringList expected = {"Relevé de notes",
                                  "Élèves Alami Adam",
                                  "Code EL-000001",
                                  "Mathématiques — " + group_name,
                                  "Date Intitulé Note Coefficient",
                                  "01/10/2024 Contrôle 1 15.00 / 20.00 2.00",
                                  "08/10/2024 Devoir Absent 1.00",
                                  "Moyenne : 15.00 / 20",
                                  "Physique — Groupe PC",
                                  "Date Intitulé Note Coefficient",
                                  "—",
                                  "Moyenne : — / 20"};
    // Each search starts after the line found before, so the table header, expected twice, must
    // appear once in each section. Other lines may stand in between. When a line is missing, last
    // stays where it was and the lines after it are still checked.
    qsizetype last = -1;
    for (const auto& line : expected) {
        const auto found = got.indexOf(line, last + 1);
        EXPECT_GT(found, last) << line.toStdString() << "\n" << got.join('\n').toStdString();
        if (found > last) last = found;
    }
    // Two enrolments still make one document and one record, filed under the student.
    EXPECT_EQ(printed("ELEVES"),
              std::vector<QString>{QString::number(student) + R"( {"document": "releve"})"});
}

TEST_F(EvaluationDocumentsTest, TranscriptWithoutEnrolmentInTheYear) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    const Id student = row<models::InscriptionGroupe>(a).eleve_id;
    // A year id that matches no enrolment is not refused: the transcript is printed with a
    // sentence in place of the sections and averages, and it is journalled like any other.
    const QStringList got = transcript(student, annee + 1000);
    EXPECT_TRUE(got.contains("Aucune note enregistrée."));
    EXPECT_FALSE(got.contains("Moyenne : — / 20"));
    EXPECT_EQ(printed("ELEVES").size(), 1u);
}

TEST_F(EvaluationDocumentsTest, RefusalsLeaveNoFileAndNoRecord) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    const Id e = evaluation(grp, "C");
    // Managing evaluations does not include printing them.
    const auto clerk = actor_with({"evaluations.gerer"});
    const QString file = dir_.filePath("refused.pdf");
    EXPECT_EQ(testing::business_error([&] {
                  write([&](db::Session& s) { pedr::evaluation_results_pdf(s, e, file, clerk); });
              }).key(),
              "errors.permission_denied");
    EXPECT_EQ(testing::business_error([&] {
                  write([&](db::Session& s) { pedr::transcript_pdf(s, a, std::nullopt, file, clerk); });
              }).key(),
              "errors.permission_denied");
    EXPECT_EQ(testing::business_error([&] {
                  write([&](db::Session& s) { pedr::evaluation_results_pdf(s, 99999, file, printer); });
              }).key(),
              "errors.not_found");
    // Any exception will do for an unknown student; only the lack of a file and a record matters.
    EXPECT_ANY_THROW(
        write([&](db::Session& s) { pedr::transcript_pdf(s, 99999, std::nullopt, file, printer); }));
    // The evaluation exists and the printer has the permission, so the failure comes from the
    // folder that does not exist.
    EXPECT_ANY_THROW(write([&](db::Session& s) {
        pedr::evaluation_results_pdf(s, e, dir_.filePath("no/such/dir.pdf"), printer);
    }));
    // The refused prints above share this path, so one check covers them all, apart from the one
    // aimed at the missing folder.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(printed("EVALUATIONS").empty());
    EXPECT_TRUE(printed("ELEVES").empty());
}

}  // namespace
}  // namespace darsova
