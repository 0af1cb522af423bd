/*
 * Gathers pointers to the scores tab's widgets in one struct, so that a test can drive the tab and
 * read its grid's model. The lookups run once, in the constructor. The struct owns nothing, so a
 * view must not be used after its tab is destroyed.
 */
#pragma once
// The scores tab's widgets, found by name (the tab keeps them to itself); a name the tab does not
// carry fails the test (MissingChild).
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/assessments/score_model.h"
#include "darsova/ui/modules/assessments/scores_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct ScoresView {
    explicit ScoresView(const ui::assessments::ScoresTab& tab)
        : group(child<QComboBox>(tab, "assessments_group")),
          evals(child<ui::components::DataTable>(tab, "assessments_evaluations")),
          stats(child<QLabel>(tab, "assessments_stats")),
          table(child<QTableView>(tab, "assessments_scores")),
          model(qobject_cast<ui::assessments::ScoreModel*>(table->model())),
          btn_new(child<QPushButton>(tab, "assessments_new")),
          btn_edit(child<QPushButton>(tab, "assessments_edit")),
          btn_print(child<QPushButton>(tab, "assessments_print")),
          btn_save(child<QPushButton>(tab, "assessments_save")) {
        // The cast gives null when the grid has no model or one of another class. ADD_FAILURE
        // alone would let the test run on, so the throw stops it before the pointer is used.
        if (!model) {
            ADD_FAILURE() << "the scores grid shows no score model";
            throw MissingChild("score model");
        }
    }
    QComboBox* group;
    ui::components::DataTable* evals;
    QLabel* stats;
    QTableView* table;
    // Must stay declared after table: members are initialised in declaration order, and this one
    // is read from table.
    ui::assessments::ScoreModel* model;
    QPushButton* btn_new;
    QPushButton* btn_edit;
    QPushButton* btn_print;
    QPushButton* btn_save;
};
inline ScoresView scores_view(const ui::assessments::ScoresTab& tab) {
    return ScoresView(tab);
}

}  // namespace darsova::testing
