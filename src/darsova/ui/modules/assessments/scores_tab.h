#pragma once
// The scores tab: the evaluations of the active year, of every group or of one, created and
// edited through the evaluation dialog; beside them the students listed on the selected
// evaluation's date with their scores, entered in one score box on the row being entered, saved
// in one write and printed as the evaluation's results. Built without reading; refresh() reads.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/own_write.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/modules/assessments/score_model.h"
#include "darsova/ui/page.h"

namespace darsova::ui::assessments {

class ScoresTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit ScoresTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Refills the group list, keeping the chosen group, then the evaluations and the scores; after
    // the tab's own score entry, when nothing else was committed since, the scores alone.
    void refresh() override;
    // Scores typed and not saved would be lost to a reload.
    bool auto_refresh() const override { return false; }
    // The evaluations of the chosen group (none: every group), then the selected one's scores.
    void load_evaluations();
    // The scores of the selected evaluation. Without one, or after a failed read (shown), the grid
    // is empty and offers no save: the scores on screen always belong to the evaluation shown.
    void load_scores();
    // Sends every listed student's score as shown ("—": none).
    void save();
    void print_results();
    // The evaluation dialog for a new evaluation of the chosen group, and for the selected one.
    void create();
    void edit();
    // The open score box of a row; none unless the row is the current one and scores can be entered.
    QWidget* editor(int row) const;

  private:
    // Tests, benchmarks and the screens' tour find the widgets by their names.
    components::AppContext& ctx;
    QComboBox* group = nullptr;              // "assessments_group"
    components::DataTable* evals = nullptr;  // "assessments_evaluations", row identifier: the evaluation's
    QLabel* stats = nullptr;                 // "Info" (the theme's), own name "assessments_stats"
    ScoreModel* model = nullptr;             // the model of "assessments_scores"
    QTableView* table = nullptr;             // "assessments_scores"
    QPushButton* btn_new = nullptr;          // "Primary" (the theme's), own name "assessments_new"
    QPushButton* btn_edit = nullptr;         // "assessments_edit"
    QPushButton* btn_print = nullptr;        // "assessments_print"
    QPushButton* btn_save = nullptr;         // "Primary" (the theme's), own name "assessments_save"
    std::optional<std::int64_t> shown_evaluation;  // the evaluation whose scores are on screen

    std::optional<std::int64_t> selected() const;
    void _clear_scores();
    void _place_editor();

    components::OwnWrite own_write_;
    int editor_row_ = -1;
    bool refilling_ = false;  // the evaluations list is being refilled
};

}  // namespace darsova::ui::assessments
