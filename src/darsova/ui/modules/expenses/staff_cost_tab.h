#pragma once
// The staff cost overview, a tab of the expenses-and-payroll page: over a range of months, the pay
// cost of the teachers and of the drivers, each in its card, then both together, and one line per
// pay period below, from the read-only staff cost view; the print button writes the staff cost
// statement of the months chosen. A population the actor may not see reads as refused in its
// card and has no line; with school transport off the drivers are left out of the screen (the
// statement keeps them). The page builds it only for an actor who may see teacher or driver pay.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <map>
#include <vector>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::expenses {

class OverviewTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit OverviewTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // In one read: the month choices (both on the current month at first, then as chosen), the
    // view of months() and the transport switch. A failed read is shown and keeps the cards and
    // lines.
    void refresh() override;

    // Every month key from the earlier of the two chosen to the later, ascending; empty when a
    // combo has no month.
    std::vector<QString> months() const;

  public slots:
    void print_report();

  private:
    components::AppContext& ctx;
    // Tests and the benchmark find the widgets by their names.
    QComboBox* m1 = nullptr;           // "overview_from"
    QComboBox* m2 = nullptr;           // "overview_to"
    QPushButton* btn_print = nullptr;  // "overview_print"
    // "teachers", "drivers", "combined": each card's body, named "overview_" and its key
    std::map<QString, QLabel*> cards;
    components::DataTable* table = nullptr;  // "overview_table"
};

}  // namespace darsova::ui::expenses
