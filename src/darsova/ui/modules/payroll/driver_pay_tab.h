#pragma once
// The drivers' pay tab of the expenses-and-payroll page: the drivers paid in the chosen month (a
// salary in force that month, or a month already opened) with their figures, the selected
// driver's month and advances, and the bar of the month's operations, all on the driver pay
// services. The frame and the operations are the fixed-salary pay tab's (salary_pay_tab.h).
#include "darsova/reports/payroll_reports.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/payroll/pay_tab_reads.h"
#include "darsova/ui/modules/payroll/salary_pay_tab.h"

namespace darsova::ui::payroll {

// The driver pay services as the fixed-salary pay tab calls them.
struct DriverBook {
    using Payroll = services::driver_pay::Book;
    static constexpr auto month = &services::payroll::reads::driver_month;
    static constexpr auto payslip = &reports::payroll_reports::driver_payslip_pdf;
    static constexpr const char* payslip_prefix = "bulletin_";
};

class DriverPayTab : public LedgerPayTab<DriverBook> {
    Q_OBJECT
  public:
    explicit DriverPayTab(components::AppContext& ctx, QWidget* parent = nullptr);

  protected:
    MonthLines month_lines(db::Session& s, const QString& mois) override;
    QString month_state_name(const QString& mois) const override;
    DocumentWriter month_state_writer(const QString& mois) const override;
};

}  // namespace darsova::ui::payroll
