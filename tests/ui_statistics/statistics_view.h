/*
 * Collects raw pointers to the child widgets of a StatisticsPage, so that a test can drive its
 * controls and read what it displays. All lookups happen once, in the constructor, by object name
 * and widget type. The struct owns nothing: the pointers are good only while the page lives, so a
 * view is taken after the page is built and dropped with it.
 */
#pragma once
// The statistics page's widgets, found by name (the page keeps them to itself); a name the page
// does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "darsova/ui/components/charts.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/finance_pie.h"
#include "darsova/ui/modules/statistics/statistics_page.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

// The page comes in as const, but the pointers are to non-const widgets, so a test can click and
// set values through a view taken from a const page.
struct StatisticsView {
    explicit StatisticsView(const ui::statistics::StatisticsPage& page)
        : kind(child<QComboBox>(page, "statistics_kind")),
          catalog(child<QListWidget>(page, "statistics_catalog")),
          title(child<QLabel>(page, "statistics_title")),
          lbl_year(child<QLabel>(page, "statistics_year_label")),
          year(child<QComboBox>(page, "statistics_year")),
          d1(child<QDateEdit>(page, "statistics_from")),
          lbl_to(child<QLabel>(page, "statistics_to_label")),
          d2(child<QDateEdit>(page, "statistics_to")),
          btn_export(child<QPushButton>(page, "statistics_export")),
          summary(child<QLabel>(page, "statistics_summary")),
          chart(child<ui::components::ChartWidget>(page, "statistics_chart")),
          finance_pie(child<ui::components::FinancePieCard>(page, "statistics_finance")),
          table(child<ui::components::DataTable>(page, "statistics_table")) {}
    QComboBox* kind;  // never shown: the catalogue mirrors it
    QListWidget* catalog;
    QLabel* title;
    QLabel* lbl_year;
    QComboBox* year;
    QDateEdit* d1;
    QLabel* lbl_to;
    QDateEdit* d2;
    QPushButton* btn_export;
    QLabel* summary;
    ui::components::ChartWidget* chart;
    ui::components::FinancePieCard* finance_pie;
    ui::components::DataTable* table;
};
// Lets a single widget be reached in one expression, without naming the view.
inline StatisticsView statistics_view(const ui::statistics::StatisticsPage& page) {
    return StatisticsView(page);
}

}  // namespace darsova::testing
