#include "darsova/ui/modules/payroll/driver_pay_tab.h"

#include "darsova/reports/payroll_reports.h"
#include "darsova/services/driver_advances.h"
#include "darsova/services/driver_payroll_service.h"
#include "darsova/services/driver_settlements.h"

namespace darsova::ui::payroll {

namespace {

namespace dp = services::driver_payroll_service;
namespace reads = services::pay_tab_reads;

}  // namespace

DriverPayTab::DriverPayTab(components::AppContext& context, QWidget* parent)
    : SalaryPayTab(context, "transport.driver",
                   {QStringLiteral("paie_chauffeurs.voir"), QStringLiteral("paie_chauffeurs.gerer"),
                    QStringLiteral("paie_chauffeurs.cloturer"), QStringLiteral("paie_chauffeurs.reouvrir"),
                    QStringLiteral("payroll.drivers_total")},
                   parent) {}

SalaryPayTab::Id DriverPayTab::period_id(db::Session& s, Id driver_id) {
    return dp::get_period(s, ctx.actor, driver_id, mois().value_or(QString())).id;
}

std::vector<SalaryPayTab::PayLine> DriverPayTab::month_lines(db::Session& s, const QString& mois) {
    return reads::driver_lines(s, ctx.actor, mois);
}

SalaryPayTab::PayMonth DriverPayTab::month_detail(db::Session& s, Id driver_id, const QString& mois) {
    return reads::driver_month(s, ctx.actor, driver_id, mois);
}

std::optional<SalaryPayTab::PayFigures> DriverPayTab::month_figures(db::Session& s, Id driver_id,
                                                                    const QString& mois) {
    return reads::driver_figures(s, ctx.actor, driver_id, mois);
}

std::vector<SalaryPayTab::AdvanceLine> DriverPayTab::open_advances(db::Session& s, Id driver_id) {
    return reads::driver_open_advances(s, ctx.actor, driver_id);
}

void DriverPayTab::set_adjustments(db::Session& s, Id period, const QString& primes, const QString& indemn,
                                   const QString& retenues) {
    dp::set_adjustments(s, ctx.actor, period, primes, indemn, retenues);
}

void DriverPayTab::compute_period(db::Session& s, Id period) {
    dp::compute_period(s, ctx.actor, period);
}

void DriverPayTab::record_advance(db::Session& s, Id driver_id, const QString& amount, Id mode,
                                  const QDate& when, const std::optional<QString>& reason) {
    dp::record_advance(s, ctx.actor, driver_id, amount, mode, when, reason);
}

void DriverPayTab::impute_advance(db::Session& s, Id advance_id, Id period, const QString& amount) {
    dp::impute_advance(s, ctx.actor, advance_id, period, amount);
}

void DriverPayTab::record_payment(db::Session& s, Id period, const QString& amount, Id mode,
                                  const QDate& when, const QString& reference, bool exceptional,
                                  const std::optional<QString>& justification) {
    dp::record_payment(s, ctx.actor, period, amount, mode, when, reference, exceptional, justification);
}

void DriverPayTab::close_period(db::Session& s, Id period) {
    dp::close_period(s, ctx.actor, period);
}

void DriverPayTab::reopen_period(db::Session& s, Id period, const QString& reason) {
    dp::reopen_period(s, ctx.actor, period, reason);
}

QString DriverPayTab::payslip_name(Id driver_id, const QString& mois) const {
    return QStringLiteral("bulletin_%1_%2.pdf").arg(driver_id).arg(mois);
}

SalaryPayTab::DocumentWriter DriverPayTab::payslip_writer(Id driver_id, const QString& mois) const {
    return [driver_id, mois, actor = ctx.actor](db::Session& s, const QString& path) {
        const Id period = dp::get_period(s, actor, driver_id, mois).id;
        return reports::payroll_reports::driver_payslip_pdf(s, period, path, actor);
    };
}

QString DriverPayTab::month_state_name(const QString& mois) const {
    return QStringLiteral("salaires_chauffeurs_%1.pdf").arg(mois);
}

SalaryPayTab::DocumentWriter DriverPayTab::month_state_writer(const QString& mois) const {
    return [mois, actor = ctx.actor](db::Session& s, const QString& path) {
        return reports::payroll_reports::drivers_month_state_pdf(s, mois, path, actor);
    };
}

}  // namespace darsova::ui::payroll
