// The score grid's rows shown again: the same students change only the rows whose texts differ,
// so that the grid keeps its current row and its open score box; other students, another scale
// or another right reset it.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "assessments_support.h"
#include "darsova/ui/modules/assessments/assessment_values.h"
#include "darsova/ui/modules/assessments/score_model.h"

namespace darsova::testing {
namespace {

using ui::assessments::ScoreModel;
using Rows = std::vector<ScoreModel::Row>;

// Builds a grid row whose code follows from its id, such as EL-1 for 1. A score of nullopt means
// none was given, which is distinct from "0".
ScoreModel::Row row(std::int64_t id, const char* name, std::optional<const char*> score) {
    std::optional<Decimal> note;
    if (score) note = Decimal::parse(QString::fromLatin1(*score));
    return {id, QStringLiteral("EL-%1").arg(id), QString::fromLatin1(name), note};
}

TEST(ScoreModelRows, TheSameStudentsChangeOnlyTheRowsThatDiffer) {
    // The starting rows cover a score, no score and a zero. A zero must not be taken for a missing
    // score: clearing Chraibi's 0 counts as a change of row 2 in the third case.
    const Rows shown = {row(1, "Alami Aya", "12"), row(2, "Bennani Omar", std::nullopt),
                        row(3, "Chraibi Sara", "0")};
    const struct {
        const char* name;
        Rows next;
        double maximum;
        bool editable;
        // Expected both as set_rows' return value and as the number of modelReset signals.
        bool reset;
        std::vector<int> changed;  // rows told, in order
    } cases[] = {
        {"the_same_scores_read_again", shown, 20, true, false, {}},
        {"the_same_score_written_otherwise",
         {row(1, "Alami Aya", "12.00"), shown[1], shown[2]},
         20,
         true,
         false,
         {}},
        {"one_score_given_one_cleared",
         {shown[0], row(2, "Bennani Omar", "9.5"), row(3, "Chraibi Sara", std::nullopt)},
         20,
         true,
         false,
         {1, 2}},
        {"a_name_corrected", {row(1, "Alami Aïa", "12"), shown[1], shown[2]}, 20, true, false, {0}},
        {"a_student_gone", {shown[0], shown[2]}, 20, true, true, {}},
        {"another_student_in_their_place",
         {shown[0], row(4, "Bennani Omar", std::nullopt), shown[2]},
         20,
         true,
         true,
         {}},
        {"the_same_students_in_another_order", {shown[1], shown[0], shown[2]}, 20, true, true, {}},
        {"another_scale", shown, 10, true, true, {}},
        {"no_right_to_enter_scores", shown, 20, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreModel model({"code", "name", "score"});
        // Filled before the spies are attached, so that this first filling is not counted among
        // the signals.
        model.set_rows(shown, 20, true);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        EXPECT_EQ(model.set_rows(c.next, c.maximum, c.editable), c.reset);
        EXPECT_EQ(resets.count(), c.reset ? 1 : 0);
        std::vector<int> told;
        // One signal is expected for each changed row, spanning it from the code to the score.
        // With rows 1 and 2 changed, that makes two signals, not one range covering both.
        for (const auto& signal : changes) {
            const auto from = signal.at(0).value<QModelIndex>(), to = signal.at(1).value<QModelIndex>();
            EXPECT_EQ(from.row(), to.row());
            EXPECT_EQ(from.column(), ScoreModel::COL_CODE);
            EXPECT_EQ(to.column(), ScoreModel::COL_SCORE);
            told.push_back(from.row());
        }
        // Order counts here. In the cases that reset the model the list must be empty: a reset is
        // not accompanied by dataChanged.
        EXPECT_EQ(told, c.changed);
        // Whichever way, the grid shows the rows given.
        ASSERT_EQ(model.rowCount(), static_cast<int>(c.next.size()));
        for (int r = 0; r < model.rowCount(); ++r) {
            const auto& want = c.next[static_cast<std::size_t>(r)];
            // The id is needed beside the name: in another_student_in_their_place, student 4 bears
            // the same name as student 2, and only the id tells them apart.
            EXPECT_EQ(model.rows()[static_cast<std::size_t>(r)].inscription_id, want.inscription_id);
            EXPECT_EQ(model.index(r, ScoreModel::COL_NAME).data().toString(), want.nom);
            // Compared as shown text, so "12" and "12.00" agree, and a row without a score has to
            // show what fmt_or_dash gives for nullopt.
            EXPECT_EQ(model.index(r, ScoreModel::COL_SCORE).data().toString(),
                      ui::assessments::fmt_or_dash(want.note));
        }
        // The scale has to follow as well: another_scale passes the same rows and changes only the
        // maximum, from 20 to 10.
        EXPECT_EQ(model.maximum(), c.maximum);
    }
}

}  // namespace
}  // namespace darsova::testing
