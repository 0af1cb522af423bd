#include "darsova/ui/modules/payroll/staff_pay_tab.h"

#include "darsova/reports/staff_pay_reports.h"
#include "darsova/services/staff_advances.h"
#include "darsova/services/staff_pay.h"
#include "darsova/services/staff_settlements.h"

namespace darsova::ui::payroll {

namespace {

namespace sp = services::staff_pay_service;
namespace reads = services::pay_tab_reads;

}  // namespace

StaffPayTab::StaffPayTab(components::AppContext& context, const QString& category, QWidget* parent)
    : SalaryPayTab(context, "staff.name",
                   {QStringLiteral("paie_personnel.voir"), QStringLiteral("paie_personnel.gerer"),
                    QStringLiteral("paie_personnel.cloturer"), QStringLiteral("paie_personnel.reouvrir"),
                    QStringLiteral("payroll.staff_total")},
                   parent),
      categorie(category) {}

SalaryPayTab::Id StaffPayTab::period_id(db::Session& s, Id staff_id) {
    return sp::get_period(s, ctx.actor, staff_id, mois().value_or(QString())).id;
}

std::vector<SalaryPayTab::PayLine> StaffPayTab::month_lines(db::Session& s, const QString& mois) {
    return reads::staff_lines(s, ctx.actor, categorie, mois);
}

SalaryPayTab::PayMonth StaffPayTab::month_detail(db::Session& s, Id staff_id, const QString& mois) {
    return reads::staff_month(s, ctx.actor, staff_id, mois);
}

std::optional<SalaryPayTab::PayFigures> StaffPayTab::month_figures(db::Session& s, Id staff_id,
                                                                   const QString& mois) {
    return reads::staff_figures(s, ctx.actor, staff_id, mois);
}

std::vector<SalaryPayTab::AdvanceLine> StaffPayTab::open_advances(db::Session& s, Id staff_id) {
    return reads::staff_open_advances(s, ctx.actor, staff_id);
}

void StaffPayTab::set_adjustments(db::Session& s, Id period, const QString& primes, const QString& indemn,
                                  const QString& retenues) {
    sp::set_adjustments(s, ctx.actor, period, primes, indemn, retenues);
}

void StaffPayTab::compute_period(db::Session& s, Id period) {
    sp::compute_period(s, ctx.actor, period);
}

void StaffPayTab::record_advance(db::Session& s, Id staff_id, const QString& amount, Id mode,
                                 const QDate& when, const std::optional<QString>& reason) {
    sp::record_advance(s, ctx.actor, staff_id, amount, mode, when, reason);
}

void StaffPayTab::impute_advance(db::Session& s, Id advance_id, Id period, const QString& amount) {
    sp::impute_advance(s, ctx.actor, advance_id, period, amount);
}

void StaffPayTab::record_payment(db::Session& s, Id period, const QString& amount, Id mode, const QDate& when,
                                 const QString& reference, bool exceptional,
                                 const std::optional<QString>& justification) {
    sp::record_payment(s, ctx.actor, period, amount, mode, when, reference, exceptional, justification);
}

void StaffPayTab::close_period(db::Session& s, Id period) {
    sp::close_period(s, ctx.actor, period);
}

void StaffPayTab::reopen_period(db::Session& s, Id period, const QString& reason) {
    sp::reopen_period(s, ctx.actor, period, reason);
}

QString StaffPayTab::payslip_name(Id staff_id, const QString& mois) const {
    return QStringLiteral("bulletin_personnel_%1_%2.pdf").arg(staff_id).arg(mois);
}

SalaryPayTab::DocumentWriter StaffPayTab::payslip_writer(Id staff_id, const QString& mois) const {
    return [staff_id, mois, actor = ctx.actor](db::Session& s, const QString& path) {
        const Id period = sp::get_period(s, actor, staff_id, mois).id;
        return reports::staff_pay_reports::staff_payslip_pdf(s, period, path, actor);
    };
}

QString StaffPayTab::month_state_name(const QString& mois) const {
    return QStringLiteral("personnel_%1_%2.pdf").arg(categorie, mois);
}

SalaryPayTab::DocumentWriter StaffPayTab::month_state_writer(const QString& mois) const {
    return [mois, categorie = categorie, actor = ctx.actor](db::Session& s, const QString& path) {
        return reports::staff_pay_reports::staff_month_state_pdf(s, mois, path, actor, categorie);
    };
}

}  // namespace darsova::ui::payroll
