#pragma once
// The frame of every pay tab of the expenses-and-payroll page (teachers, drivers, salaried staff):
// a month chooser with the month's totals line, the summary table of the month over the detail
// tabs, two loose rows for action buttons and the bars that set_bar lays below them, and the load
// of a month's rows and totals as the payroll's reader gives them. It carries no pay rule and
// computes no figure. A concrete tab calls this constructor with its headers, adds its detail pages and lays
// its buttons with one set_bar call; like every page it reads nothing until its first refresh().
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

class QVBoxLayout;

namespace darsova::ui::payroll {

class PayTab : public QWidget, public Page {
    Q_OBJECT
  public:
    // Builds the frame, reading nothing: the month list is filled by refresh().
    PayTab(components::AppContext& ctx, const QStringList& headers, QWidget* parent = nullptr);

    // Reads the month list (the current month chosen the first time, the chosen one kept after;
    // a failed read is only logged and leaves the chooser as it was), then reload(). Reads nothing
    // at all for an actor who may not see the tab's pay (may_read()).
    void refresh() final;
    // Whether the actor may see this tab's pay; a tab that answers no is never read.
    virtual bool may_read() const { return true; }
    // Reloads the chosen month: summary rows and totals. Run when another month is chosen.
    virtual void reload() = 0;
    // Shows the detail of the current summary row. Run on every change of the current row.
    virtual void load_detail() = 0;

    // The month's operations every pay tab offers on the selected person's chosen month.
    virtual void adjustments() = 0;
    virtual void advance() = 0;
    virtual void compute() = 0;
    virtual void impute() = 0;
    virtual void month_state() = 0;
    virtual void pay() = 0;
    virtual void payslip() = 0;
    // (close() would hide QWidget::close, which the window relies on.)
    virtual void close_month() = 0;
    virtual void reopen() = 0;

    // One button per operation, made by operation_buttons and laid by the concrete tab.
    struct OperationButtons {
        QPushButton *adjustments, *advance, *compute, *impute, *month_state, *pay, *payslip, *close, *reopen;
    };
    // The operations' buttons, not placed yet: the writing ones under the payroll's `manage` right
    // (computing and paying the primary ones), the month state and payslip under the documents'
    // right, closing and reopening (a danger) under their own rights.
    OperationButtons operation_buttons(const QString& manage, const QString& close_right,
                                       const QString& reopen_right);

    // A new action button, not placed yet: caption tr(key), enabled exactly when the actor holds
    // `perm` (always shown), a click runs fn inside the slot boundary. "Danger" wins over "Primary".
    QPushButton* bar_button(const QString& key, const QString& perm, std::function<void()> fn,
                            bool danger = false, bool primary = false);
    // Lays the buttons in order on one new bar at the bottom of the frame; a nullptr item draws a
    // vertical separator. The bar never wraps and keeps its buttons at the leading edge; no button
    // gets narrower than its caption (a tab narrower than the bar scrolls it sideways).
    void set_bar(const std::vector<QPushButton*>& buttons);
    // A plainer button (no size or cursor of its own) placed at once in `actions` for row 1, in
    // `actions2` for any other row.
    QPushButton* add_action(const QString& key, const QString& perm, std::function<void()> fn,
                            bool danger = false, bool primary = false, int row = 1);
    // A month as a load read it: the summary rows and the totals line.
    struct MonthRows {
        std::vector<components::TableRow> rows;
        QString totals;
    };
    // What a concrete tab's reload() does: reads the chosen month with `read` in a write
    // transaction (a payroll's month list opens the missing months), under a busy cursor, shows
    // its rows and totals, then the detail. A refused or failed read is shown once; the table then
    // keeps its rows when they are the same month's and is emptied otherwise, so that another
    // month's figures never stand under this month's name. Nothing without a chosen month.
    void load_month(const std::function<MonthRows(db::Session&, const QString&)>& read);

    // Adds the first detail page ("payroll.tab_calc"): the computation line over `lines`, which it
    // returns, with `beside_line` (when given) at the line's end.
    QLabel* add_calc_page(components::DataTable* lines, QWidget* beside_line = nullptr);

    // What the detail of one row shows: the rows of each detail table, in the order set_detail
    // named them, and the computation line.
    struct DetailRows {
        std::vector<std::vector<components::TableRow>> tables;
        QString line;
    };
    // Names the detail tables and the computation line that show_detail fills; each table is made
    // as low as the summary table.
    void set_detail(std::vector<components::DataTable*> tables, QLabel* line);
    // What a concrete tab's load_detail() does: with no current row, empties the detail and asks
    // to select a person; otherwise reads read(session, person, chosen month) in a read
    // transaction and shows it. A failed read is shown once and empties the detail (it belonged to
    // the previous selection), and the slot stops there (QueryFailed).
    void show_detail(const std::function<DetailRows(db::Session&, std::int64_t, const QString&)>& read);

    // The identifier of the current summary row; after telling the user to select a person when
    // there is none, nothing.
    std::optional<std::int64_t> selected();
    // The person of the current summary row as its first column names them; empty without one.
    QString selected_name() const { return table->selected_text(0); }
    // The chosen month key; nothing when the chooser is empty.
    std::optional<QString> mois() const;
    // The button made by bar_button or add_action with this caption key, or nullptr.
    QPushButton* button(const QString& key) const;
    // Makes this person's summary row the current one (its detail follows), as after an operation
    // on them; nothing when the month does not list them.
    void select_person(std::int64_t person);
    // Tells the frame that this tab committed a write: it reloads what is shown, once.
    void announce_change() { ctx.changed(this); }

  protected:
    components::AppContext& ctx;
    // The concrete tabs add their detail pages beside the computation's and follow the current row.
    components::DataTable* table = nullptr;  // "payroll_summary", row identifier: the person's id
    QTabWidget* detail_tabs = nullptr;       // "payroll_detail"

  private:
    // The button's caption, style, enabled state and click, shared by bar_button and add_action.
    QPushButton* make_button(const QString& key, const QString& perm, std::function<void()> fn, bool danger,
                             bool primary);

    // Tests, benchmarks and the screens' tour find the frame's widgets by their names.
    QComboBox* month = nullptr;                  // "payroll_month"
    QLabel* totals = nullptr;                    // "Info" (the theme's), own name "payroll_totals"
    components::FlowLayout* actions = nullptr;   // "payroll_actions"
    components::FlowLayout* actions2 = nullptr;  // "payroll_actions2"

    QVBoxLayout* layout_ = nullptr;
    // The month whose rows the summary table shows.
    std::optional<QString> shown_month_;
    std::vector<components::DataTable*> detail_tables_;
    QLabel* detail_line_ = nullptr;
};

}  // namespace darsova::ui::payroll
