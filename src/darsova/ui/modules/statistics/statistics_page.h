#pragma once
// The statistics page: a catalogue of the statistics the actor may see on the left; on the right
// the chosen statistic's title with the year or period it needs and the Excel export, a summary
// line, then its chart beside its table. Built without reading; each refresh makes one read (the
// school years of the selector and the chosen statistic), whatever the number of rows. The
// statistics whose read grows with the centre's marks and payments (reads_long) read off the
// window's thread; a later choice wins over a read still running. A changed period reads again
// by itself once the typing has stopped.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/foundation/value.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::components {
class ChartWidget;
class FinancePieCard;
}  // namespace darsova::ui::components

class QTimer;

namespace darsova::ui::statistics {

struct View;
struct StatisticsRead;

class StatisticsPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit StatisticsPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Recomputes the chosen statistic. A year statistic without any school year says so and keeps
    // what was shown; a failed read (shown) gives the empty view, except the monthly finance,
    // which keeps what was shown. A long statistic is read off the window's thread (its view
    // emptied meanwhile, as a failed read would leave it) and shown when its read comes back,
    // unless another refresh came after it.
    void refresh() override;

    QStringList headers;                         // of the last table shown, for the export
    std::vector<std::vector<i18n::Value>> rows;  // in the statistic's own order
    // The period that the figures shown were read for (none while a period statistic's read is
    // yet to come back, and for the other statistics).
    std::optional<std::pair<QDate, QDate>> shown_period;
    // A change of the period reads again once the dates stop changing for this long.
    static constexpr int PERIOD_WAIT_MS = 400;

  public slots:
    // Writes the rows of the last table shown to a workbook the user names, then opens it.
    void export_table();

  private:
    // Shows the year pair for a year statistic, the period fields for a period one.
    void set_visibility(const QString& code);
    // Replaces the table's columns and rows, no row selected, and keeps both for the export.
    void set_table(const QStringList& headers, std::vector<std::vector<i18n::Value>> rows);
    void show_read(const QString& code, const StatisticsRead* read);
    void show_view(const QString& code, const View& view);
    // Tests and benchmarks find the widgets by their names.
    components::AppContext& ctx;
    QComboBox* kind = nullptr;                 // "statistics_kind", never shown: the catalogue mirrors it
    QListWidget* catalog = nullptr;            // "SubNav" (the theme's), own name "statistics_catalog"
    QLabel* title = nullptr;                   // "SectionTitle", own name "statistics_title"
    QLabel* lbl_year = nullptr;                // "statistics_year_label"
    QComboBox* year = nullptr;                 // "statistics_year"
    QLabel* lbl_from = nullptr;                // "statistics_from_label"
    QDateEdit* d1 = nullptr;                   // "statistics_from"
    QLabel* lbl_to = nullptr;                  // "statistics_to_label"
    QDateEdit* d2 = nullptr;                   // "statistics_to"
    QPushButton* btn_export = nullptr;         // "statistics_export"
    QLabel* summary = nullptr;                 // "Info", own name "statistics_summary"
    QScrollArea* chart_scroll = nullptr;       // "statistics_chart_scroll": the chart and the ring card
    components::ChartWidget* chart = nullptr;  // "statistics_chart"
    components::FinancePieCard* finance_pie = nullptr;  // "statistics_finance"
    components::DataTable* table = nullptr;             // "statistics_table"
    // Started by every change of a period field; reads again when it runs out.
    QTimer* period_wait_ = nullptr;
    bool years_filled_ = false;
    unsigned refreshes_ = 0;  // a read handed back after a later refresh is not shown
};

}  // namespace darsova::ui::statistics
