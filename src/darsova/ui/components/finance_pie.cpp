/*
 * Shows three monthly series as one ring, with a combo box to choose all months or a single one.
 * set_data stores the series and refills the combo box, and redraw turns the current choice into
 * three amounts. A user's choice calls redraw directly, so it works from the stored copies.
 */
#include "darsova/ui/components/finance_pie.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/statistics/finance.h"
#include "darsova/ui/components/charts.h"

namespace darsova::ui::components {

FinancePieCard::FinancePieCard(int min_height, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->addStretch(1);
    month_label = new QLabel(i18n::tr("finance.month"), this);
    month_label->setObjectName(QStringLiteral("finance_pie_month_label"));
    month = new QComboBox(this);
    month->setObjectName(QStringLiteral("finance_pie_month"));
    month->setMinimumWidth(120);
    header->addWidget(month_label);
    header->addWidget(month);
    // The combo box is still empty here, so redraw cannot run before the chart below exists.
    connect(month, &QComboBox::currentIndexChanged, this, [this](int) { redraw(); });
    layout->addLayout(header);
    chart = new ChartWidget(this, min_height);
    chart->setObjectName(QStringLiteral("finance_pie_chart"));
    layout->addWidget(chart, 1);
}

void FinancePieCard::set_data(const QStringList& months, const std::vector<Total>& receipts,
                              const std::vector<Total>& outflows, const std::vector<Total>& outstanding) {
    // Read before clear() below discards it.
    const QVariant previous = month->currentData();
    months_ = months;
    const std::vector<Total>* given[3] = {&receipts, &outflows, &outstanding};
    for (int k = 0; k < 3; ++k) series_[k] = *given[k];
    {
        // Refilling changes the current index, and each change would redraw from a half-filled
        // list; with signals blocked, the single redraw below does the work.
        const QSignalBlocker blocker(month);
        month->clear();
        month->addItem(i18n::tr("common.all"));
        // "2024-09" is shown as "09/24", while the whole key is kept as item data so that findData
        // can find the month again.
        for (const auto& key : months_) month->addItem(key.mid(5) + QLatin1Char('/') + key.mid(2, 2), key);
        // The "all" entry carries no data, so an invalid previous value means entry 0. A month
        // that is gone gives -1, which max turns into 0.
        const int idx = previous.isValid() ? month->findData(previous) : 0;
        month->setCurrentIndex(std::max(idx, 0));
    }
    redraw();
}

void FinancePieCard::redraw() {
    const int idx = month->currentIndex();
    std::vector<double> amounts;
    for (const auto& s : series_) {
        // Totals are summed exactly; only the ring's geometry needs floating point.
        Total amount;
        if (idx <= 0) {
            amount = services::statistics::series_total(s);
        } else if (size_t(idx - 1) < s.size()) {
            // Entry 0 is "all", so entry 1 stands for s[0]. The bound check leaves the default
            // amount for a series that is too short.
            amount = s[size_t(idx - 1)];
        }
        amounts.push_back(amount.decimal().to_double());
    }
    const auto& palette = charts::PIE_PALETTE;
    chart->set_pie(i18n::tr("dashboard.chart_finance"),
                   {i18n::tr("dashboard.series_receipts"), i18n::tr("dashboard.series_expenses"),
                    i18n::tr("statistics.outstanding_now")},
                   amounts, {palette[5], palette[6], palette[3]}, false, false);
}

}  // namespace darsova::ui::components
