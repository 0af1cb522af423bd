#pragma once
// The pedagogy page: the centre's reference data in seven tabs (school years, cycles, levels,
// subjects, subjects per level, rooms, districts). Only the tab on show is reloaded. The years tab
// also makes a year the active one (shared with every page through the context) and closes or
// reopens a year.
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "darsova/ui/components/ref_tab.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::components {
class LazyTab;
}

namespace darsova::ui::pedagogy {

class SubjectLevelsTab;

class PedagogyPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit PedagogyPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reloads the tab on show; the others reload when they are shown.
    void refresh() override;
    bool auto_refresh() const override;

    // The tabs, each built on its first show or on the first call of its accessor.
    components::RefTab* years();
    components::RefTab* cycles();
    components::RefTab* levels();
    components::RefTab* subjects();
    SubjectLevelsTab* subject_levels();
    components::RefTab* rooms();
    components::RefTab* districts();

  public slots:
    // Makes the selected year the active year; nothing without a selected row.
    void set_active();
    // Closes the selected year when it is stored open, reopens it otherwise, after a question.
    void toggle_year();

  private:
    components::AppContext& ctx;
    QTabWidget* tabs = nullptr;
    QPushButton* btn_active = nullptr;
    QPushButton* btn_close = nullptr;
    components::LazyTab* years_tab = nullptr;
    components::LazyTab* cycles_tab = nullptr;
    components::LazyTab* levels_tab = nullptr;
    components::LazyTab* subjects_tab = nullptr;
    components::LazyTab* subject_levels_tab = nullptr;
    components::LazyTab* rooms_tab = nullptr;
    components::LazyTab* districts_tab = nullptr;

    components::RefTab* build_years_tab(bool can_edit, QWidget* parent);
};

}  // namespace darsova::ui::pedagogy
