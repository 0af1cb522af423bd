/*
 * Supplies what the staff payroll adds to the shared salary tab: its rights, its month list and
 * its month-state document, the last two narrowed to one category.
 */
#include "darsova/ui/modules/payroll/staff_pay_tab.h"

namespace darsova::ui::payroll {

StaffPayTab::StaffPayTab(components::AppContext& context, const QString& category, QWidget* parent)
    : LedgerPayTab(context, "staff.name",
                   {perm::PAIE_PERSONNEL_VOIR, perm::PAIE_PERSONNEL_GERER, perm::PAIE_PERSONNEL_CLOTURER,
                    perm::PAIE_PERSONNEL_REOUVRIR, QStringLiteral("payroll.staff_total")},
                   parent),
      categorie(category) {}

SalaryPayTab::MonthLines StaffPayTab::month_lines(db::Session& s, const QString& mois) {
    return services::payroll::reads::staff_lines(s, ctx.actor, categorie, mois);
}

QString StaffPayTab::month_state_name(const QString& mois) const {
    return QStringLiteral("personnel_%1_%2.pdf").arg(categorie, mois);
}

SalaryPayTab::DocumentWriter StaffPayTab::month_state_writer(const QString& mois) const {
    // Copies the month, category and actor instead of capturing the tab, so the writer does not
    // depend on the tab when it runs. The category needs the explicit form, since naming a member
    // alone would go through this.
    return [mois, categorie = categorie, actor = ctx.actor](db::Session& s, const QString& path) {
        return reports::staff_pay_reports::staff_month_state_pdf(s, mois, path, actor, categorie);
    };
}

}  // namespace darsova::ui::payroll
