#pragma once
// The pay tab of one salaried-staff category (security, cleaning or administration) of the
// expenses-and-payroll page: every person of the category not archived, with the chosen month's
// figures, the selected person's month and advances, and the bar of the month's operations, all
// on the staff pay services. The frame and the operations are the fixed-salary pay tab's
// (salary_pay_tab.h). For a user without "paie_personnel.voir" the tab is disabled and reads
// nothing.
#include "darsova/ui/modules/payroll/salary_pay_tab.h"

namespace darsova::ui::payroll {

class StaffPayTab : public SalaryPayTab {
    Q_OBJECT
  public:
    // `categorie`: one of the staff category codes ("SAL_SECURITE", "SAL_NETTOYAGE", "SAL_ADMIN").
    StaffPayTab(components::AppContext& ctx, const QString& categorie, QWidget* parent = nullptr);

    Id period_id(db::Session& s, Id staff_id) override;

    const QString categorie;

  protected:
    std::vector<PayLine> month_lines(db::Session& s, const QString& mois) override;
    PayMonth month_detail(db::Session& s, Id staff_id, const QString& mois) override;
    std::optional<PayFigures> month_figures(db::Session& s, Id staff_id, const QString& mois) override;
    std::vector<AdvanceLine> open_advances(db::Session& s, Id staff_id) override;
    void set_adjustments(db::Session& s, Id period, const QString& primes, const QString& indemn,
                         const QString& retenues) override;
    void compute_period(db::Session& s, Id period) override;
    void record_advance(db::Session& s, Id staff_id, const QString& amount, Id mode, const QDate& when,
                        const std::optional<QString>& reason) override;
    void impute_advance(db::Session& s, Id advance_id, Id period, const QString& amount) override;
    void record_payment(db::Session& s, Id period, const QString& amount, Id mode, const QDate& when,
                        const QString& reference, bool exceptional,
                        const std::optional<QString>& justification) override;
    void close_period(db::Session& s, Id period) override;
    void reopen_period(db::Session& s, Id period, const QString& reason) override;
    QString payslip_name(Id staff_id, const QString& mois) const override;
    DocumentWriter payslip_writer(Id staff_id, const QString& mois) const override;
    QString month_state_name(const QString& mois) const override;
    DocumentWriter month_state_writer(const QString& mois) const override;
};

}  // namespace darsova::ui::payroll
