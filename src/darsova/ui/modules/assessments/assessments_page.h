#pragma once
// The assessments page: the scores tab (evaluations, score entry, results) and the averages tab
// (group averages, transcripts). Only the tab on show is read, and never when the window is merely
// activated again: scores being typed survive a visit to another application. The scores tab, in
// front when the page opens, is built with the page; the averages tab the first time it comes to
// the front.
#include <QTabWidget>
#include <QWidget>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::components {
class LazyTab;
}

namespace darsova::ui::assessments {

class AveragesTab;
class ScoresTab;

class AssessmentsPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit AssessmentsPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reloads the tab on show, and no other.
    void refresh() override;
    bool auto_refresh() const override { return false; }

    // The averages tab, made now if it was not yet (made, not read).
    AveragesTab* averages();
    bool averages_built() const;

  private:
    // Tests and benchmarks find the widgets by their names.
    QTabWidget* tabs = nullptr;   // "assessments_tabs"
    ScoresTab* scores = nullptr;  // "assessments_tab_scores"
    components::LazyTab* averages_ = nullptr;
};

}  // namespace darsova::ui::assessments
