#pragma once
// The pay tab of one salaried-staff category (security, cleaning or administration) of the
// expenses-and-payroll page: every person of the category not archived, with the chosen month's
// figures, the selected person's month and advances, and the bar of the month's operations, all
// on the staff pay services. The frame and the operations are the fixed-salary pay tab's
// (salary_pay_tab.h). For a user without "paie_personnel.voir" the tab is disabled and reads
// nothing.
#include "darsova/reports/staff_pay_reports.h"
#include "darsova/services/payroll/pay_tab_reads.h"
#include "darsova/services/staff_pay/pay_months.h"
#include "darsova/ui/modules/payroll/salary_pay_tab.h"

namespace darsova::ui::payroll {

// The staff pay services as the fixed-salary pay tab calls them.
struct StaffBook {
    using Payroll = services::staff_pay::Book;
    static constexpr auto month = &services::payroll::reads::staff_month;
    static constexpr auto payslip = &reports::staff_pay_reports::staff_payslip_pdf;
    static constexpr const char* payslip_prefix = "bulletin_personnel_";
};

class StaffPayTab : public LedgerPayTab<StaffBook> {
    Q_OBJECT
  public:
    // `categorie`: one of the staff category codes ("SAL_SECURITE", "SAL_NETTOYAGE", "SAL_ADMIN").
    StaffPayTab(components::AppContext& ctx, const QString& categorie, QWidget* parent = nullptr);

    const QString categorie;

  protected:
    MonthLines month_lines(db::Session& s, const QString& mois) override;
    QString month_state_name(const QString& mois) const override;
    DocumentWriter month_state_writer(const QString& mois) const override;
};

}  // namespace darsova::ui::payroll
