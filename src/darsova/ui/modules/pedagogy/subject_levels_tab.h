#pragma once
// The subjects taught at one level: a grid of every active subject, ticked when the level offers
// it, with its monthly fee and the default capacity of its groups. The whole level is saved at
// once; an unticked subject's pairing is made inactive, never deleted, and keeps its values; the
// pairings of subjects not shown (retired ones) are kept. Save is offered only over a grid read
// for the level on show: after a failed read the grid is empty and Save disabled.
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::pedagogy {

class SubjectLevelsTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit SubjectLevelsTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reads the active levels again, then the grid of the chosen level.
    void refresh() override;
    // Fills the grid for the chosen level, discarding what was not saved.
    void load();
    // Stores the ticked rows as the level's offer (the Save button).
    void save();

  private:
    components::AppContext& ctx;
    QComboBox* level = nullptr;       // "subject_levels_level"
    QTableWidget* table = nullptr;    // "subject_levels_table"
    QPushButton* btn_save = nullptr;  // "Primary", the theme's name
};

}  // namespace darsova::ui::pedagogy
