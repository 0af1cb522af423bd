#pragma once
// The drivers' pay tab of the expenses-and-payroll page: the drivers paid in the chosen month (a
// salary in force that month, or a month already opened) with their figures, the selected
// driver's month and advances, and the bar of the month's operations, all on the driver pay
// services. The frame and the operations are the fixed-salary pay tab's (salary_pay_tab.h).
#include "darsova/ui/modules/payroll/salary_pay_tab.h"

namespace darsova::ui::payroll {

class DriverPayTab : public SalaryPayTab {
    Q_OBJECT
  public:
    explicit DriverPayTab(components::AppContext& ctx, QWidget* parent = nullptr);

    Id period_id(db::Session& s, Id driver_id) override;

  protected:
    std::vector<PayLine> month_lines(db::Session& s, const QString& mois) override;
    PayMonth month_detail(db::Session& s, Id driver_id, const QString& mois) override;
    std::optional<PayFigures> month_figures(db::Session& s, Id driver_id, const QString& mois) override;
    std::vector<AdvanceLine> open_advances(db::Session& s, Id driver_id) override;
    void set_adjustments(db::Session& s, Id period, const QString& primes, const QString& indemn,
                         const QString& retenues) override;
    void compute_period(db::Session& s, Id period) override;
    void record_advance(db::Session& s, Id driver_id, const QString& amount, Id mode, const QDate& when,
                        const std::optional<QString>& reason) override;
    void impute_advance(db::Session& s, Id advance_id, Id period, const QString& amount) override;
    void record_payment(db::Session& s, Id period, const QString& amount, Id mode, const QDate& when,
                        const QString& reference, bool exceptional,
                        const std::optional<QString>& justification) override;
    void close_period(db::Session& s, Id period) override;
    void reopen_period(db::Session& s, Id period, const QString& reason) override;
    QString payslip_name(Id driver_id, const QString& mois) const override;
    DocumentWriter payslip_writer(Id driver_id, const QString& mois) const override;
    QString month_state_name(const QString& mois) const override;
    DocumentWriter month_state_writer(const QString& mois) const override;
};

}  // namespace darsova::ui::payroll
