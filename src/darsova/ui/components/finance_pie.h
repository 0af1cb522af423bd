#pragma once
// The finance ring card of the dashboard and the statistics screen: receipts, outflows and the
// amount still owed as a ring, over all the months it was given or for one month chosen in its
// filter. It computes nothing financial: it sums the monthly series its caller computed, or picks
// one month of them.
#include <QStringList>
#include <QWidget>
#include <vector>

#include "darsova/foundation/money.h"

class QComboBox;
class QLabel;

namespace darsova::ui::components {

class ChartWidget;

class FinancePieCard : public QWidget {
    Q_OBJECT
  public:
    explicit FinancePieCard(int min_height = 300, QWidget* parent = nullptr);

    // One amount per month key ("2024-09") in each series, in the order of `months`. Keeps the
    // month chosen in the filter while it is still among the months, else shows the totals; draws
    // the ring once. A series shorter than the months counts 0 for the months it lacks.
    void set_data(const QStringList& months, const std::vector<Total>& receipts,
                  const std::vector<Total>& outflows, const std::vector<Total>& outstanding);

  private:
    void redraw();

    // Tests find the widgets by their names.
    QLabel* month_label = nullptr;  // "finance_pie_month_label"
    QComboBox* month = nullptr;     // "finance_pie_month"
    ChartWidget* chart = nullptr;   // "finance_pie_chart"

    QStringList months_;
    std::vector<Total> series_[3];  // receipts, outflows, outstanding
};

}  // namespace darsova::ui::components
