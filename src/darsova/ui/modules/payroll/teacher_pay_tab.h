#pragma once
// The teachers' pay tab of the expenses-and-payroll page: one month at a time (the frame's month
// chooser), the teachers paid that month with their figures, the selected teacher's computation,
// settlements and advances below, and the bar of the month's operations. Every figure is read from
// the teacher pay services at each load; every operation is one call of those services on the
// selected teacher's pay month of the chosen month, looked up again inside its own transaction.
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/field_values.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/payroll/pay_tab.h"

namespace darsova::ui::payroll {

class TeacherPayTab : public PayTab {
    Q_OBJECT
  public:
    explicit TeacherPayTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Loads the chosen month in a write transaction (listing a month opens the missing pay months),
    // then the detail of the selected teacher. A refused or failed load is shown once; the table
    // then keeps its rows when they are the same month's and is emptied otherwise.
    void reload() override;
    // Reads the selected teacher's month (creating nothing) into the three detail tables and the
    // computation line. A failed read is shown and empties them, so that no other teacher's or
    // month's figures stand under this selection.
    void load_detail() override;

    // Shows the hours-validation button exactly while the selected teacher's convention in force
    // in the chosen month is hourly.
    void sync_actions();
    // Inside the caller's session: the selected month's pay month of the teacher, opened when
    // missing ("paie_enseignants.voir").
    std::int64_t period_id(db::Session& s, std::int64_t teacher_id);

    // The operations of the action bar.
    void adjustments() override;
    void advance() override;
    void validate_hours();
    void compute() override;
    void impute() override;
    void month_state() override;
    void pay() override;
    void payslip() override;
    void close_month() override;
    void reopen() override;
    // Pay terms, offered by no control of the tab: the teacher screens record them.
    void convention();
    void group_rates(std::int64_t tid, const components::FieldValues& v,
                     const std::vector<components::ComboItem>& groups);
    void monthly_salary();

  private:
    // Tests find the detail by its names; the computation line keeps the theme's beside its own.
    QLabel* calc_info = nullptr;                // "Info", own name "payroll_calc"
    components::DataTable* t_detail = nullptr;  // "payroll_lines"
    components::DataTable* t_pay = nullptr;     // "payroll_payments"
    components::DataTable* t_adv = nullptr;     // "payroll_advances"
    QPushButton* validate_hours_btn = nullptr;  // "payroll_validate_hours"
};

}  // namespace darsova::ui::payroll
