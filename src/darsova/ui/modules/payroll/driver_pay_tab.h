#pragma once
// The drivers' pay tab of the expenses-and-payroll page: the drivers paid in the chosen month (a
// salary in force that month, or a month already opened) with their figures, the selected
// driver's month and advances, and the bar of the month's operations, all on the driver pay
// services. The frame and the operations are the fixed-salary pay tab's (salary_pay_tab.h).
#include "darsova/reports/payroll_reports.h"
#include "darsova/services/driver_advances.h"
#include "darsova/services/driver_payroll_service.h"
#include "darsova/services/driver_settlements.h"
#include "darsova/services/pay_tab_reads.h"
#include "darsova/ui/modules/payroll/salary_pay_tab.h"

namespace darsova::ui::payroll {

// The driver pay services as the fixed-salary pay tab calls them.
struct DriverBook {
    static constexpr auto get_period = &services::driver_payroll_service::get_period;
    static constexpr auto month = &services::pay_tab_reads::driver_month;
    static constexpr auto figures = &services::pay_tab_reads::driver_figures;
    static constexpr auto open_advances = &services::pay_tab_reads::driver_open_advances;
    static constexpr auto set_adjustments = &services::driver_payroll_service::set_adjustments;
    static constexpr auto compute_period = &services::driver_payroll_service::compute_period;
    static constexpr auto record_advance = &services::driver_payroll_service::record_advance;
    static constexpr auto impute_advance = &services::driver_payroll_service::impute_advance;
    static constexpr auto record_payment = &services::driver_payroll_service::record_payment;
    static constexpr auto close_period = &services::driver_payroll_service::close_period;
    static constexpr auto reopen_period = &services::driver_payroll_service::reopen_period;
    static constexpr auto payslip = &reports::payroll_reports::driver_payslip_pdf;
    static constexpr const char* payslip_prefix = "bulletin_";
};

class DriverPayTab : public LedgerPayTab<DriverBook> {
    Q_OBJECT
  public:
    explicit DriverPayTab(components::AppContext& ctx, QWidget* parent = nullptr);

  protected:
    std::vector<PayLine> month_lines(db::Session& s, const QString& mois) override;
    QString month_state_name(const QString& mois) const override;
    DocumentWriter month_state_writer(const QString& mois) const override;
};

}  // namespace darsova::ui::payroll
