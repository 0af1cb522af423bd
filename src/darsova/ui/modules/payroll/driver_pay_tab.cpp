/*
 * Gives the shared pay tab what is particular to drivers: their permissions, the lines of a month,
 * and the name and writer of the month's PDF.
 */
#include "darsova/ui/modules/payroll/driver_pay_tab.h"

namespace darsova::ui::payroll {

DriverPayTab::DriverPayTab(components::AppContext& context, QWidget* parent)
    : LedgerPayTab(context, "transport.driver",
                   {perm::PAIE_CHAUFFEURS_VOIR, perm::PAIE_CHAUFFEURS_GERER, perm::PAIE_CHAUFFEURS_CLOTURER,
                    perm::PAIE_CHAUFFEURS_REOUVRIR, QStringLiteral("payroll.drivers_total")},
                   parent) {}

SalaryPayTab::MonthLines DriverPayTab::month_lines(db::Session& s, const QString& mois) {
    return services::payroll::reads::driver_lines(s, ctx.actor, mois);
}

// A mois of "2025-03" gives "salaires_chauffeurs_2025-03.pdf".
QString DriverPayTab::month_state_name(const QString& mois) const {
    return QStringLiteral("salaires_chauffeurs_%1.pdf").arg(mois);
}

SalaryPayTab::DocumentWriter DriverPayTab::month_state_writer(const QString& mois) const {
    // The month and the actor are copied, so the writer can run after this call has returned.
    return [mois, actor = ctx.actor](db::Session& s, const QString& path) {
        return reports::payroll_reports::drivers_month_state_pdf(s, mois, path, actor);
    };
}

}  // namespace darsova::ui::payroll
