// Results of the assessments: an evaluation's sheet with its average, lowest and highest score,
// weighted averages brought to 20, a group's ranking and a student's transcript.
#include <gtest/gtest.h>

#include "darsova/services/assessments/evaluations.h"
#include "darsova/services/assessments/sheet_reads.h"
#include "test_attendance_fixture.h"

namespace darsova::testing {
namespace {

namespace assess = services::assessments;
// The day evaluation() uses unless a test gives another. The ranking test counts from it to end an
// enrolment five days later, so that a score can still be entered for that student.
const QDate kEvalDate(2024, 10, 10);

// Keeps "no score" apart from a score of zero: an absent value stays std::nullopt while zero reads
// "0.00". Comparing the text also checks the number of decimals, which comparing the values might
// not.
std::optional<QString> text(const std::optional<Decimal>& d) {
    return d ? std::optional<QString>(d->to_qstring()) : std::nullopt;
}

class ResultsTest : public AttendanceTest {
  protected:
    // The maximum and the coefficient are passed as text, so they go through the same parsing as
    // typed input. With the defaults of 20 and 1, a student's average is the plain mean of the
    // scores.
    Id evaluation(Id group_id, const QString& max = "20", const QString& coef = "1", QDate date = kEvalDate) {
        return write([&](db::Session& s) {
                   return assess::save_evaluation(s, full, group_id, "Contrôle", date, max, coef);
               })
            .id;
    }
    void score(Id evaluation_id, const assess::Scores& values) {
        write([&](db::Session& s) { assess::save_scores(s, full, evaluation_id, values); });
    }
    std::optional<QString> average(Id enrolment) {
        return read([&](db::Session& s) { return text(assess::student_average(s, enrolment)); });
    }
};

// Every case opens a group of its own, so the rows and counts of one sheet cannot reach the next
// one.
TEST_F(ResultsTest, SheetAverageMinimumAndMaximum) {
    // In the first case 33.5 / 3 = 11.1666… gives 11.17. In the second, 20.01 / 2 = 10.005 is
    // exactly half way and goes up to 10.01. In the third, the empty score leaves the divisor but
    // the zero stays in it: 15 / 2 = 7.50, where dividing by all three rows would give 5.00.
    const struct {
        std::vector<i18n::Value> scores;
        int graded;
        std::optional<QString> average, minimum, maximum;
    } cases[] = {
        {{"10", "11", "12.5"}, 3, "11.17", "10.00", "12.50"},
        {{"10", "10.01"}, 2, "10.01", "10.00", "10.01"},  // half-up, not to even
        {{"0", i18n::Value(), "15"}, 2, "7.50", "0.00", "15.00"},
        {{i18n::Value()}, 0, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const Id g = group(annee, niveau, math, prof);
        assess::Scores values;
        // The names N0, N1 and so on sort before "Zz", which lets the checks below find the
        // student without an entry in the last row.
        for (std::size_t i = 0; i < c.scores.size(); ++i)
            values.push_back({enrol_named(g, "N" + QString::number(i), "x"), c.scores[i]});
        // Enrolled but left out of the saved scores: the sheet must list this student all the
        // same, with an empty score and without counting it in `graded`.
        const Id not_entered = enrol_named(g, "Zz", "never");
        const Id e = evaluation(g);
        score(e, values);
        const auto r = read([&](db::Session& s) { return assess::evaluation_results(s, e); });
        EXPECT_EQ(r.graded, c.graded);
        EXPECT_EQ(text(r.average), c.average);
        EXPECT_EQ(text(r.minimum), c.minimum);
        EXPECT_EQ(text(r.maximum), c.maximum);
        ASSERT_EQ(r.rows.size(), c.scores.size() + 1);
        EXPECT_EQ(r.rows.back().inscription_id, not_entered);
        EXPECT_FALSE(r.rows.back().note.has_value());
        EXPECT_EQ(r.rows.back().nom, "Zz never");
    }
    // An unknown evaluation is refused with an error, whereas student_average and
    // student_transcript answer an unknown id with an empty result.
    EXPECT_EQ(
        business_error([&] { read([&](db::Session& s) { assess::evaluation_results(s, 99999); }); }).key(),
        "errors.not_found");
}

// Each score is brought to 20, multiplied by its evaluation's coefficient, and the sum is divided
// by the coefficients of the evaluations where that student has a score.
TEST_F(ResultsTest, WeightedAveragesBroughtToTwenty) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    const Id b = enrol_named(grp, "Bennani", "Sara");
    const Id c = enrol_named(grp, "Chraibi", "Nora");
    const Id d = enrol_named(grp, "Daoudi", "Ali");
    const Id e1 = evaluation(grp, "20", "2");
    const Id e2 = evaluation(grp, "10", "1");
    // Adam has no row here, so its coefficient must stay out of his divisor: 46 / 3 = 15.33, while
    // 46 / 4 would give 11.50.
    const Id e3 = evaluation(grp, "8", "1");
    score(e1, {{a, "15"}, {c, "0"}, {d, i18n::Value()}});
    score(e2, {{a, "8"}});
    score(e3, {{b, "3.25"}});
    EXPECT_EQ(average(a), "15.33");  // (30 + 16) / 3
    // The exact result is 8.125, half way between two hundredths, so this also holds the rounding
    // to half-up; half-to-even would give 8.12.
    EXPECT_EQ(average(b), "8.13");   // 3.25 / 8 x 20
    EXPECT_EQ(average(c), "0.00");
    // A row without a score adds neither points nor coefficient. Nothing is left to divide by, so
    // there is no average, unlike the 0.00 of the student who did score zero.
    EXPECT_EQ(average(d), std::nullopt);
    EXPECT_EQ(average(99999), std::nullopt);
}

// The students are enrolled in an order that differs from the expected ranking, so the order of
// insertion cannot produce the right answer by chance.
TEST_F(ResultsTest, GroupRankingBestFirstThenNamesThenNone) {
    const Id a = enrol_named(grp, "alami", "Zed");
    const Id b = enrol_named(grp, "Bennani", "Sara");
    // Ties with "alami Zed" at 12 and is enrolled after him, yet is expected before him: equal
    // averages go by name in character order, where upper case precedes lower case.
    const Id c = enrol_named(grp, "Alami", "Zed");
    const Id d = enrol_named(grp, "Chraibi", "Nora");
    // An average of zero is still an average, so this student ranks last among the graded ones but
    // ahead of those with no score.
    const Id z = enrol_named(grp, "Zero", "Un");
    const Id none1 = enrol_named(grp, "Nul", "B");
    const Id none2 = enrol_named(grp, "Nul", "A");
    // The period covers the evaluation's date, so the score of 20 is accepted. It would head the
    // ranking if cancelled enrolments were ranked.
    const Id gone = enrol_named(grp, "Annule", "X", QDate(2024, 9, 10), kEvalDate.addDays(5), "ANNULEE");
    const Id e = evaluation(grp);
    score(e, {{a, "12"}, {b, "15"}, {c, "12"}, {d, "9"}, {z, "0"}, {gone, "20"}});
    const auto rows = read([&](db::Session& s) { return assess::group_averages(s, grp); });
    std::vector<std::pair<QString, std::optional<QString>>> got;
    for (const auto& r : rows) got.emplace_back(r.nom, text(r.note));
    EXPECT_EQ(got, (std::vector<std::pair<QString, std::optional<QString>>>{{"Bennani Sara", "15.00"},
                                                                            {"Alami Zed", "12.00"},
                                                                            {"alami Zed", "12.00"},
                                                                            {"Chraibi Nora", "9.00"},
                                                                            {"Zero Un", "0.00"},
                                                                            {"Nul A", std::nullopt},
                                                                            {"Nul B", std::nullopt}}));
    (void)none1;
    (void)none2;
    // The cancelled enrolment is not ranked, but its transcript keeps it.
    const auto transcript = read([&](db::Session& s) {
        return assess::student_transcript(s, row<models::InscriptionGroupe>(gone).eleve_id);
    });
    ASSERT_EQ(transcript.size(), 1u);
    EXPECT_EQ(text(transcript[0].average), "20.00");
}

TEST_F(ResultsTest, TranscriptByYearWithLinesInDateOrder) {
    const Id old_year = year("2023-2024", QDate(2023, 9, 1), QDate(2024, 6, 30));
    const Id old_group = group(old_year, niveau, math, prof);
    const Id now = enrol_named(grp, "Alami", "Adam");
    const Id student = row<models::InscriptionGroupe>(now).eleve_id;
    // The same student's enrolment of last year.
    const Id before = write([&](db::Session& s) {
        // The yearly enrolment is inserted first because the group enrolment stores its id, which
        // is known only after the insert.
        models::InscriptionAnnuelle ia;
        ia.eleve_id = student;
        ia.annee_id = old_year;
        ia.niveau_id = niveau;
        ia.date_inscription = QDate(2023, 9, 10);
        db::insert(s, ia);
        models::InscriptionGroupe ig;
        ig.inscription_annuelle_id = ia.id;
        ig.eleve_id = student;
        ig.groupe_id = old_group;
        ig.nom_groupe_inscription = QStringLiteral("Ancien groupe");
        ig.date_debut = QDate(2023, 9, 10);
        ig.date_fin = QDate(2024, 6, 30);
        ig.tarif_mensuel = Money(100);
        db::insert(s, ig);
        return ig.id;
    });
    // The three evaluations are created in the order 12, 1 and 5 October, so that listing them by
    // id would not give the expected date order.
    const Id late = evaluation(grp, "20", "1", QDate(2024, 10, 12));
    const Id early = evaluation(grp, "20", "1", QDate(2024, 10, 1));
    const Id skipped = evaluation(grp, "20", "1", QDate(2024, 10, 5));
    // Dated inside last year's enrolment, since scores are taken only for students enrolled on the
    // evaluation's day. Marked out of 10, so the 5 saved below comes out as 10.00 on 20.
    const Id old_eval = evaluation(old_group, "10", "1", QDate(2024, 1, 15));
    score(late, {{now, "14"}});
    score(early, {{now, i18n::Value()}});
    score(old_eval, {{before, "5"}});
    (void)skipped;  // no row for the student: not listed

    const auto transcript = [&](std::optional<Id> y) {
        return read([&](db::Session& s) { return assess::student_transcript(s, student, y); });
    };
    const auto this_year = transcript(annee);
    ASSERT_EQ(this_year.size(), 1u);
    EXPECT_EQ(this_year[0].enrolment.id, now);
    // A row saved without a score is listed, while an evaluation with no row for the student is
    // not. The empty line does not weigh on the average either, which stays 14.00 and not 7.00.
    ASSERT_EQ(this_year[0].lines.size(), 2u);
    EXPECT_EQ(this_year[0].lines[0].first.id, early);
    EXPECT_FALSE(this_year[0].lines[0].second.has_value());
    EXPECT_EQ(text(this_year[0].lines[1].second), "14.00");
    EXPECT_EQ(text(this_year[0].average), "14.00");

    // Both an absent year and the id 0 mean every year.
    for (const auto y : {std::optional<Id>(), std::optional<Id>(0)}) {
        const auto all = transcript(y);
        ASSERT_EQ(all.size(), 2u);
        // Last year's enrolment comes first although it was inserted after this year's, so the
        // order does not follow the ids.
        EXPECT_EQ(all[0].enrolment.id, before);
        EXPECT_EQ(text(all[0].average), "10.00");
    }
    EXPECT_TRUE(read([&](db::Session& s) { return assess::student_transcript(s, 99999); }).empty());
}

// Guards against a query per student: such a read would run more statements for eight students
// than for one.
TEST_F(ResultsTest, ReadsTakeTheSameQueriesWhateverTheGroupSize) {
    const auto statements = [&](int students) {
        const Id g = group(annee, niveau, math, prof);
        const Id e = evaluation(g);
        assess::Scores values;
        for (int i = 0; i < students; ++i) values.push_back({enrol_named(g, "N", QString::number(i)), "10"});
        score(e, values);
        // Only the reads are counted. The group, enrolments and scores are prepared before, as
        // their number of statements does grow with the students.
        return statements_run([&] {
            read([&](db::Session& s) {
                assess::evaluation_results(s, e);
                assess::group_averages(s, g);
            });
        });
    };
    EXPECT_EQ(statements(1), statements(8));
}

// The printed transcript names each enrolment's subject, read once for all the enrolments.
TEST_F(ResultsTest, TheTranscriptSheetReadsItsSubjectsInAFixedNumberOfStatements) {
    const Id physics = subject("Physique", "PC");
    const Id biology = subject("SVT", "SVT");
    pair(niveau, {math, physics, biology});
    const Id lone = row<models::InscriptionGroupe>(enrol_named(grp, "Alami", "Adam")).eleve_id;
    const Id busy_enrolment = enrol_named(grp, "Bennani", "Sara");
    const Id busy = row<models::InscriptionGroupe>(busy_enrolment).eleve_id;
    for (const Id subject_id : {physics, biology}) {
        const Id other = group(annee, niveau, subject_id, prof);
        write([&](db::Session& s) {
            auto ig = db::get<models::InscriptionGroupe>(s, busy_enrolment);
            // The copy keeps the student and the yearly enrolment. Its id is cleared so that the
            // insert adds a new enrolment instead of reusing the existing one.
            ig.id = 0;
            ig.groupe_id = other;
            db::insert(s, ig);
        });
    }
    const auto sheet = [&](Id eleve) {
        return read([&](db::Session& s) { return assess::reads::transcript_sheet(s, eleve, annee); });
    };
    const auto statements = [&](Id eleve) { return statements_run([&] { sheet(eleve); }); };
    // Three enrolments in three subjects against a single one: looking up the subject of each
    // enrolment separately would make these counts differ.
    EXPECT_EQ(statements(busy), statements(lone));

    const auto got = sheet(busy);
    EXPECT_EQ(got.name, "Bennani Sara");
    std::vector<QString> subjects;
    for (const auto& part : got.parts) subjects.push_back(part.subject);
    EXPECT_EQ(subjects, (std::vector<QString>{"Mathématiques", "Physique", "SVT"}));
}

}  // namespace
}  // namespace darsova::testing
