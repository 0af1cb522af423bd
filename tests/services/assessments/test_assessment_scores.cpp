// Evaluations and scores: the score parser, creating and editing an evaluation, entering scores
// for the students enrolled on its date, refusals in order and the journal.
#include <gtest/gtest.h>

#include "darsova/services/assessments/evaluations.h"
#include "test_attendance_fixture.h"

namespace darsova::testing {
namespace {

namespace assess = services::assessments;
using Pairs = std::vector<std::pair<QString, QString>>;
// The default day of save_ev. Enrolments in these tests start or end one day around it to check
// both ends of the period in which a score may be entered.
const QDate kEvalDate(2024, 10, 10);

// The cases accept a comma or a point, an exponent and outer spaces, and refuse inner spaces, a
// second comma, "nan", "inf", empty input and a number as large as 1e40.
TEST(ScoreParser, ReadsTypedScoresExactly) {
    const struct {
        i18n::Value in;
        // The rounding is done by this test, after the parser. Halves move away from zero: 12.345
        // becomes 12.35 and -0.005 becomes -0.01, while 12.344 goes down to 12.34. A negative
        // number is parsed normally, since the range is checked when scores are saved.
        const char* stored;  // after rounding to the hundredth; nullptr: refused
    } cases[] = {
        {"12,5", "12.50"},
        {"12.345", "12.35"},
        {"12.344", "12.34"},
        {"1e1", "10.00"},
        {" 15 ", "15.00"},
        {"-0.005", "-0.01"},
        {12.5, "12.50"},
        {20, "20.00"},
        {"0", "0.00"},
        {"", nullptr},
        {"   ", nullptr},
        {"12 5", nullptr},
        {"abc", nullptr},
        {"nan", nullptr},
        {"inf", nullptr},
        {"1e40", nullptr},
        {i18n::Value(), nullptr},
        {"12,5,0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.repr().toStdString());
        if (c.stored) {
            EXPECT_EQ(assess::decimal_of(c.in).quantize(2).to_qstring(), c.stored);
        } else {
            // The exception is caught here rather than with EXPECT_THROW because its parameter is
            // checked too: the error must carry the value exactly as it was given, spaces
            // included.
            try {
                assess::decimal_of(c.in);
                ADD_FAILURE() << "accepted";
            } catch (const BusinessError& e) {
                EXPECT_EQ(e.key(), "errors.invalid_score");
                EXPECT_EQ(e.param("value").repr(), c.in.repr());
            }
        }
    }
}

class ScoresTest : public AttendanceTest {
  protected:
    // Creates an evaluation when `id` is absent and edits that one otherwise. The maximum and
    // coefficient are raw values, so tests can send text that does not parse.
    models::Evaluation save_ev(Id group_id, const QString& title, const i18n::Value& max = 20,
                               const i18n::Value& coef = 1, std::optional<Id> id = std::nullopt,
                               QDate date = kEvalDate) {
        return write([&](db::Session& s) {
            return assess::save_evaluation(s, full, group_id, title, date, max, coef, id);
        });
    }
    // Returns how many lines changed, not how many were sent. Without `by`, the call is made as
    // the actor with full rights.
    int scores(Id evaluation_id, const assess::Scores& values, const services::Actor* by = nullptr) {
        return write(
            [&](db::Session& s) { return assess::save_scores(s, by ? *by : full, evaluation_id, values); });
    }
    // Tells two states apart: a row saved without a score is a key holding std::nullopt, while a
    // student who has no row is missing from the map.
    std::map<Id, std::optional<QString>> stored(Id evaluation_id) {
        return read([&](db::Session& s) {
            std::map<Id, std::optional<QString>> out;
            for (const auto& n : db::select<models::Note>(s, "WHERE evaluation_id = ?", evaluation_id))
                out[n.inscription_groupe_id] =
                    n.note ? std::optional<QString>(n.note->to_qstring()) : std::nullopt;
            return out;
        });
    }
};

// Creation trims the title and reads "2,5" as 2.5.
TEST_F(ScoresTest, CreateThenEditKeepsGroupAndSubject) {
    const auto created = save_ev(grp, "  Contrôle 1 ", "20", "2,5");
    EXPECT_EQ(created.titre, "Contrôle 1");
    EXPECT_EQ(created.matiere_id, math);
    EXPECT_EQ(created.coefficient.to_qstring(), "2.5");

    // An edit naming another group: the evaluation stays where it is, and so does its journal.
    const Id physics = subject("Physique", "PC");
    pair(niveau, {math, physics});
    const Id other = group(annee, niveau, physics, prof);
    const auto edited = save_ev(other, "Contrôle 1 bis", 10, 1, created.id, QDate(2024, 10, 11));
    EXPECT_EQ(edited.groupe_id, grp);
    EXPECT_EQ(edited.matiere_id, math);
    // Read again from the database, because the object returned by the save would not prove what
    // was stored.
    const auto stored_ev = row<models::Evaluation>(created.id);
    EXPECT_EQ(stored_ev.groupe_id, grp);
    EXPECT_EQ(stored_ev.note_maximale, Decimal(10));
    EXPECT_EQ(stored_ev.date_evaluation, QDate(2024, 10, 11));

    const QString own = row<models::GroupeScolaire>(grp).nom_affiche;
    const auto records = journal("EVALUATIONS");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].action, "CREATION");
    EXPECT_EQ(records[0].details, QStringLiteral(R"({"groupe": "%1", "titre": "Contrôle 1"})").arg(own));
    EXPECT_EQ(records[1].action, "MODIFICATION");
    EXPECT_EQ(records[1].details, QStringLiteral(R"({"groupe": "%1", "titre": "Contrôle 1 bis"})").arg(own));
    // An edit must be journalled under the evaluation's own group, even when the caller names a
    // different one.
    EXPECT_FALSE(records[1].details->contains(row<models::GroupeScolaire>(other).nom_affiche));
}

TEST_F(ScoresTest, AChangeWritesItsFieldsAndTheOthersKeepTheirStoredValues) {
    // A maximum beyond the dialog's range, which a whole-row save would bring down to the range.
    const auto created = save_ev(grp, "Contrôle 1", "1500", "2");
    // Starts from an empty change, lets the test set one field, and returns the row as stored.
    // Fields left unset must keep their values.
    const auto change = [&](const std::function<void(assess::EvaluationChange&)>& set) {
        assess::EvaluationChange c;
        set(c);
        write([&](db::Session& s) { assess::update_evaluation(s, full, created.id, c); });
        return row<models::Evaluation>(created.id);
    };
    auto e = change([](assess::EvaluationChange& c) { c.titre = QStringLiteral("Contrôle 1 bis"); });
    EXPECT_EQ(e.titre, "Contrôle 1 bis");
    EXPECT_EQ(e.note_maximale, Decimal(1500));
    EXPECT_EQ(e.coefficient, Decimal(2));
    EXPECT_EQ(e.date_evaluation, kEvalDate);
    // Applied on top of the first change: the new title must survive an update that names only the
    // coefficient, and the maximum must still be 1500.
    e = change([](assess::EvaluationChange& c) { c.coefficient = i18n::Value(QStringLiteral("3")); });
    EXPECT_EQ(e.titre, "Contrôle 1 bis");
    EXPECT_EQ(e.note_maximale, Decimal(1500));
    EXPECT_EQ(e.coefficient, Decimal(3));
    EXPECT_EQ(e.groupe_id, grp);
    // The change is empty, so this shows that the evaluation is looked up even when there is
    // nothing to write.
    EXPECT_THROW(write([&](db::Session& s) {
                     assess::update_evaluation(s, full, created.id + 99, assess::EvaluationChange());
                 }),
                 NotFound);
}

// Many calls are wrong in several ways at once, and the error received shows which check comes
// first. The first case lacks the permission and also has an unknown group, an empty title and an
// unreadable maximum.
TEST_F(ScoresTest, EvaluationRefusalsInOrder) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    const Id e = save_ev(grp, "C1").id;
    // This best score of 18 sets the floor for the maximum: the cases refuse 17.99 and the last
    // line of the test accepts 18.
    scores(e, {{a, "18"}});
    const auto clerk = actor_with({"presences.saisir"});
    // Eight of the cases leave the title empty and are still refused for something else, so the
    // title is checked after all of those. A coefficient of zero and a negative maximum share one
    // error key.
    const struct {
        const char* name;
        std::function<void()> call;
        const char* key;
        Pairs params;
    } cases[] = {
        {"permission first",
         [&] {
             write([&](db::Session& s) { assess::save_evaluation(s, clerk, 99999, "", kEvalDate, "abc"); });
         },
         "errors.permission_denied",
         {{"permission", "evaluations.gerer"}}},
        {"group",
         [&] { save_ev(99999, "", "abc"); },
         "errors.not_found",
         {{"entity", "GROUPES_SCOLAIRES"}, {"id", "99999"}}},
        {"maximum before coefficient",
         [&] { save_ev(grp, "", "abc", "x"); },
         "errors.invalid_score",
         {{"value", "abc"}}},
        {"coefficient", [&] { save_ev(grp, "", 20, "x"); }, "errors.invalid_score", {{"value", "x"}}},
        {"zero coefficient", [&] { save_ev(grp, "", 20, 0); }, "errors.score_max_positive", {}},
        {"negative maximum", [&] { save_ev(grp, "", "-1", 1); }, "errors.score_max_positive", {}},
        {"evaluation",
         [&] { save_ev(grp, "", 20, 1, Id{99999}); },
         "errors.not_found",
         {{"entity", "EVALUATIONS"}, {"id", "99999"}}},
        {"below the best score",
         [&] { save_ev(grp, "", "17.99", 1, e); },
         "errors.score_max_below_notes",
         {{"top", "18.00"}}},
        {"empty date", [&] { save_ev(grp, "C2", 20, 1, std::nullopt, QDate()); }, "errors.invalid_date", {}},
        {"impossible date of an edit",
         [&] { save_ev(grp, "C1", 18, 1, e, QDate(2024, 2, 30)); },
         "errors.invalid_date",
         {}},
        {"title last", [&] { save_ev(grp, "  ", 18, 1, e); }, "errors.field_required", {{"field", "titre"}}},
    };
    for (const auto& c : cases) {
        const auto err = business_error(c.call);
        EXPECT_EQ(err.key(), c.key) << c.name;
        EXPECT_EQ(param_texts(err), c.params) << c.name;
    }
    // Only the evaluation created at the start exists: no refused creation left a row.
    EXPECT_EQ(count_rows("EVALUATIONS"), 1);
    // QDate(2024, 2, 30) is not a valid date, and the refused edit that carried it must not have
    // replaced the stored one.
    EXPECT_EQ(row<models::Evaluation>(e).date_evaluation, kEvalDate);
    EXPECT_EQ(save_ev(grp, "C1", 18, 1, e).note_maximale, Decimal(18));  // equal to the best score
}

TEST_F(ScoresTest, ScoresStoredRoundedAndChangesJournalled) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    const Id b = enrol_named(grp, "Bennani", "Sara");
    const Id c = enrol_named(grp, "Chraibi", "Nora");
    const Id e = save_ev(grp, "C1").id;

    // All three lines count as changes on a first entry, including the one without a score,
    // because each adds a row.
    EXPECT_EQ(scores(e, {{a, "12,345"}, {b, i18n::Value()}, {c, "0"}}), 3);
    EXPECT_EQ(stored(e),
              (std::map<Id, std::optional<QString>>{{a, "12.35"}, {b, std::nullopt}, {c, "0.00"}}));
    // The same again, 12.35 typed differently: nothing changes, only the summary record.
    EXPECT_EQ(scores(e, {{a, "12.350"}, {b, ""}, {c, 0}}), 0);
    // A score cleared and another given.
    EXPECT_EQ(scores(e, {{a, ""}, {b, "20.004"}}), 2);
    // 20.004 exceeds the maximum of 20 as typed but is accepted, so the range is checked after
    // rounding to the hundredth.
    EXPECT_EQ(stored(e),
              (std::map<Id, std::optional<QString>>{{a, std::nullopt}, {b, "20.00"}, {c, "0.00"}}));
    // An empty list is not an error: it changes nothing but still writes a summary record, the
    // last one expected below.
    EXPECT_EQ(scores(e, {}), 0);

    std::vector<QString> notes;
    // Only changes to existing rows get a record with the old and new values. The first entry of
    // the three scores therefore leaves none here, while filling in Sara's empty row does.
    for (const auto& r : journal("NOTES")) notes.push_back(r.action + " " + r.details.value_or(""));
    EXPECT_EQ(notes, (std::vector<QString>{R"(MODIFICATION_NOTE {"avant": "12.35", "apres": null})",
                                           R"(MODIFICATION_NOTE {"avant": null, "apres": "20.00"})"}));
    std::vector<QString> summaries;
    // The evaluation's creation is recorded in the same journal, so the summaries are picked out
    // by action. There is one for each call to save the scores, even when no line changed.
    for (const auto& r : journal("EVALUATIONS"))
        if (r.action == "SAISIE_NOTES") summaries.push_back(r.details.value_or(""));
    EXPECT_EQ(summaries, (std::vector<QString>{R"({"lignes": 3})", R"({"lignes": 0})", R"({"lignes": 2})",
                                               R"({"lignes": 0})"}));
}

TEST_F(ScoresTest, ScoreRefusalsInOrderLeaveNothing) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    // Enrolled from the day after the evaluation, so just outside it on one side; the next student
    // left the day before, just outside on the other.
    const Id late = enrol_named(grp, "Tardif", "Omar", kEvalDate.addDays(1));
    const Id left = enrol_named(grp, "Parti", "Ali", QDate(2024, 9, 10), kEvalDate.addDays(-1));
    const Id e = save_ev(grp, "C1").id;
    // In the first two cases a valid score comes with a student not enrolled that day. An empty
    // score does not excuse that student, and "abc" is not reported, so enrolment is checked
    // before the value is read.
    const struct {
        assess::Scores values;
        const char* key;
        Pairs params;
    } cases[] = {
        {{{a, "15"}, {late, i18n::Value()}}, "errors.student_not_in_group", {}},
        {{{a, "15"}, {left, "abc"}}, "errors.student_not_in_group", {}},
        {{{a, "12 5"}}, "errors.invalid_score", {{"value", "12 5"}}},
        {{{a, "-0.01"}}, "errors.score_out_of_range", {{"max", "20.00"}}},
        {{{a, "20.01"}}, "errors.score_out_of_range", {{"max", "20.00"}}},
    };
    for (const auto& c : cases) {
        const auto err = business_error([&] { scores(e, c.values); });
        EXPECT_EQ(err.key(), c.key);
        EXPECT_EQ(param_texts(err), c.params);
    }
    // The valid 15 sent with a refused line must not be kept: a save is all or nothing.
    EXPECT_TRUE(stored(e).empty());
    // The refused saves leave no summary record either, only the creation of the evaluation.
    EXPECT_EQ(actions("EVALUATIONS"), std::vector<QString>{"CREATION"});
    EXPECT_EQ(scores(e, {{a, "20"}}), 1);  // the maximum itself
}

TEST_F(ScoresTest, MovingTheDateKeepsRowsButRefusesStudentsNotEnrolledThen) {
    // The enrolment ends on the evaluation's own day, and the score below is accepted, so the last
    // day of an enrolment counts.
    const Id left = enrol_named(grp, "Parti", "Ali", QDate(2024, 9, 10), kEvalDate);
    const Id e = save_ev(grp, "C1").id;
    scores(e, {{left, "11"}});
    // The new date falls one day after the student left. The edit is allowed and the score stays,
    // but the student is now judged against the new date, so changing 11 to 12 is refused.
    save_ev(grp, "C1", 20, 1, e, kEvalDate.addDays(1));
    EXPECT_EQ(stored(e).size(), 1u);
    EXPECT_EQ(business_error([&] { scores(e, {{left, "12"}}); }).key(), "errors.student_not_in_group");
}

TEST_F(ScoresTest, ListNewestFirstByGroupAndYear) {
    // The dates alternate between the two groups, so the unfiltered list must merge them by date
    // instead of listing group after group.
    const Id other = group(annee, niveau, math, prof);
    const Id first = save_ev(grp, "A", 20, 1, std::nullopt, QDate(2024, 10, 1)).id;
    const Id second = save_ev(other, "B", 20, 1, std::nullopt, QDate(2024, 10, 8)).id;
    const Id third = save_ev(grp, "C", 20, 1, std::nullopt, QDate(2024, 10, 15)).id;
    const auto ids = [&](std::optional<Id> g, std::optional<Id> y) {
        return read([&](db::Session& s) {
            std::vector<Id> out;
            for (const auto& e : assess::list_evaluations(s, g, y)) out.push_back(e.id);
            return out;
        });
    };
    EXPECT_EQ(ids(std::nullopt, std::nullopt), (std::vector<Id>{third, second, first}));
    // An id of 0 means no filter, the same as an absent one.
    EXPECT_EQ(ids(Id{0}, Id{0}), (std::vector<Id>{third, second, first}));
    EXPECT_EQ(ids(grp, std::nullopt), (std::vector<Id>{third, first}));
    EXPECT_EQ(ids(other, annee), (std::vector<Id>{second}));
    // A year that does not exist gives an empty list, not an error.
    EXPECT_EQ(ids(std::nullopt, annee + 1000), std::vector<Id>{});
}

}  // namespace
}  // namespace darsova::testing
