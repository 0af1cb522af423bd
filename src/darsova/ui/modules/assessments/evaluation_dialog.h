#pragma once
// The dialog that creates an evaluation of a group or changes the title, date, maximum score and
// coefficient of one, read once when it is built and saved in one write through save_evaluation,
// which checks everything (permission, group, values, the scores already entered). An evaluation
// keeps its own group: an edit shows it, disabled, even when the list no longer offers it (an
// archived group, another year's group), and sends it. It closes only after the commit; a refusal
// leaves it open with what the user entered.
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <optional>

#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::assessments {

class EvaluationDialog : public QDialog {
    Q_OBJECT
  public:
    // group_id: the group proposed for a new evaluation; evaluation_id: the evaluation to change
    // (group_id is then ignored). A failed read of the evaluation is shown and leaves Save disabled.
    EvaluationDialog(components::AppContext& ctx, std::optional<std::int64_t> group_id = std::nullopt,
                     std::optional<std::int64_t> evaluation_id = std::nullopt, QWidget* parent = nullptr);

    // Saves; accepts the dialog once committed, evaluation_id then naming the evaluation saved.
    void save();
    // The evaluation edited, or the one created once saved; none before a new one is saved.
    std::optional<std::int64_t> saved_evaluation() const { return evaluation_id; }

  private:
    components::AppContext& ctx;
    std::optional<std::int64_t> evaluation_id;
    QComboBox* group = nullptr;
    QLineEdit* title = nullptr;
    QDateEdit* day = nullptr;
    QDoubleSpinBox* max = nullptr;
    QDoubleSpinBox* coef = nullptr;
    QPushButton* save_button = nullptr;
    components::FormState state;
    std::optional<std::int64_t> stored_group_;  // the edited evaluation's own group
};

}  // namespace darsova::ui::assessments
