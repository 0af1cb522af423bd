#pragma once
// The timetable page: the active weekly sessions of the active school year (of every year when
// none is active) as a week grid and, under it, as a sortable list, for the whole centre or for one
// teacher, group or room; the actions that programme, change and deactivate a session and set what
// happened to one of its dated occurrences. Built without reading; a refresh is one read session.
// Changing the kind of view reads its choices and the sessions of the choice kept (by identifier,
// else the first) in one read session too.
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/services/pedagogy/timetable_reads.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/modules/timetable/timetable_grid.h"
#include "darsova/ui/page.h"

namespace darsova::ui::timetable {

class TimetablePage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit TimetablePage(components::AppContext& ctx, QWidget* parent = nullptr);
    // The grid's header still signals while the widgets go: its fitting must not reach the page's
    // members once they are gone.
    ~TimetablePage() override;

    // Reads the sessions of the view and target shown; a view without a target reads nothing. A
    // failed read is shown and leaves the grid and the list empty.
    void refresh() override;
    // Reads the choices of the new kind of view (none for "all") and its sessions.
    void kind_changed();
    // Opens the session under the cell (asking which one when the cell lists several).
    void grid_double(int row, int column);
    void new_session();
    void edit();
    void deactivate();
    void occurrence_status();

  private:
    // Lays the sessions out in the grid and the list.
    void show_sessions(const std::vector<services::pedagogy::reads::SessionRow>& sessions);
    // The filter of a view kind and its target; none when such a view has no target to show.
    std::optional<services::pedagogy::SessionFilter> filter_for(const QString& kind,
                                                                const QVariant& target_id) const;
    void open_form(std::optional<std::int64_t> session_id, std::optional<std::int64_t> group_id);

    components::AppContext& ctx;
    QComboBox* view_kind = nullptr;
    QComboBox* target = nullptr;
    QTableWidget* grid = nullptr;
    components::DataTable* list = nullptr;
    QPushButton* btn_new = nullptr;
    QPushButton* btn_edit = nullptr;
    QPushButton* btn_occurrence = nullptr;
    QPushButton* btn_deactivate = nullptr;
    std::vector<Block> blocks_;  // what the grid shows, kept to fit its rows to a new width
    TextHeights heights_;        // of the blocks' texts, kept between fills
};

}  // namespace darsova::ui::timetable
