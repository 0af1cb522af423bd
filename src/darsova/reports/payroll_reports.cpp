#include "darsova/reports/payroll_reports.h"

#include <memory>
#include <utility>
#include <vector>

#include "darsova/database/base.h"
#include "darsova/database/models.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pay_documents.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/audit_service.h"
#include "darsova/services/driver_payroll_service.h"
#include "darsova/services/teacher_payroll_service.h"

namespace darsova::reports::payroll_reports {

namespace {

using i18n::tr;
using i18n::Value;
using pdf_base::Row;
namespace m = models;
namespace tps = services::teacher_payroll_service;
namespace dps = services::driver_payroll_service;
using pay_documents::DASH;
using pay_documents::heading;
using pay_documents::status_label;
using pay_documents::table_or_dash;

const QString ENTITY = QStringLiteral("PERIODES_REMUNERATION_ENSEIGNANTS");

QString mode_label(const QString& code) {
    return tr(QStringLiteral("payroll.mode_%1").arg(code));
}

QString day_text(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

void spacer(pdf_base::Story& story) {
    story.push_back(std::make_unique<pdf_base::Spacer>(0, 8));  // points
}

// The lines of a frozen computation: its own mode and figures, never the agreement now in force.
std::vector<std::pair<Value, Value>> computation_lines(const m::CalculRemunerationEnseignant& calc) {
    const auto snap = calc.snapshot();
    std::vector<std::pair<Value, Value>> out = {{tr("payroll.mode"), mode_label(calc.mode)}};
    if (calc.mode == u"POURCENTAGE") {
        out.push_back({tr("payroll.collected"), pdf_base::pdf_amount(calc.assiette)});
        out.push_back(
            {tr("payroll.rate"), snap.taux ? snap.taux->to_qstring() + QStringLiteral(" %") : QString()});
    } else if (calc.mode == u"HEURE") {
        out.push_back({tr("payroll.hours"), calc.heures ? calc.heures->quantize(2).to_qstring() : QString()});
        out.push_back({tr("payroll.hourly_rate"), pdf_base::pdf_amount(calc.taux_ou_tarif)});
    } else if (snap.salaire) {
        out.push_back({tr("payroll.monthly_salary"), pdf_base::pdf_amount(*snap.salaire)});
    }
    out.push_back({tr("payroll.bonuses"), pdf_base::pdf_amount(snap.primes)});
    out.push_back({tr("payroll.allowances"), pdf_base::pdf_amount(snap.indemnites)});
    out.push_back({tr("payroll.deductions"), pdf_base::pdf_amount(snap.retenues)});
    out.push_back({tr("payroll.computed"), pdf_base::pdf_amount(calc.montant_calcule)});
    return out;
}

}  // namespace

QString teachers_month_state_pdf(db::Session& s, const QString& mois, const QString& path,
                                 const services::Actor& actor) {
    actor.require(QStringLiteral("paie_enseignants.voir"));
    std::vector<Row> rows;
    for (const auto& [teacher, sum] : tps::month_overview(s, actor, mois))
        rows.push_back({teacher.nom_complet(), sum.mode ? mode_label(*sum.mode) : DASH,
                        sum.calcule ? pdf_base::pdf_amount(*sum.calcule) : DASH,
                        pdf_base::pdf_amount(sum.avances), pdf_base::pdf_amount(sum.paye),
                        pdf_base::pdf_amount(sum.reste()), status_label(sum.statut)});
    return pay_documents::month_state_pdf(
        s, actor, path, tr("reports.teachers_state", {{"month", mois}}),
        i18n::tr_all({"nav.teachers", "payroll.mode", "payroll.computed", "payroll.advances", "payroll.paid",
                      "payroll.rest", "common.status"}),
        std::move(rows), ENTITY, "etat_mensuel", mois);
}

QString teacher_statement_pdf(db::Session& s, std::int64_t period_id, const QString& path,
                              const services::Actor& actor) {
    actor.require(QStringLiteral("paie_enseignants.voir"));
    const auto period = db::get<m::PeriodeRemunerationEnseignant>(s, period_id);
    const auto teacher = db::get<m::Enseignant>(s, period.enseignant_id);
    const auto calc = tps::current_calc(s, period_id);
    const auto sum = tps::summary(s, period_id);

    pdf_base::Story story =
        pdf_base::header_flowables(s, tr("reports.teacher_statement", {{"month", period.mois}}));
    story.push_back(pdf_base::kv_table({{tr("groups.teacher"), teacher.nom_complet()},
                                        {tr("payroll.month"), period.mois},
                                        {tr("common.status"), status_label(sum.statut)}}));
    spacer(story);

    heading(story, tr("payroll.tab_calc"));
    if (calc) {
        story.push_back(pdf_base::kv_table(computation_lines(*calc)));
        const auto lines = tps::percentage_details(s, period_id);
        if (!lines.empty()) {
            spacer(story);
            std::vector<Row> rows;
            for (const auto& l : lines) {
                const auto student = db::find<m::Eleve>(s, l.eleve_id);
                const auto group = db::find<m::GroupeScolaire>(s, l.groupe_id);
                rows.push_back({student ? student->nom_complet() : QString(),
                                group ? group->nom_affiche : QString(),
                                pdf_base::pdf_amount(l.montant_encaisse),
                                l.taux.quantize(2).to_qstring() + QStringLiteral(" %"),
                                pdf_base::pdf_amount(l.montant_remuneration)});
            }
            story.push_back(
                pdf_base::data_table(i18n::tr_all({"nav.students", "groups.name", "payroll.collected",
                                                   "payroll.rate", "payroll.amount"}),
                                     rows));
        }
    } else {
        story.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr("payroll.not_computed")),
                                                              pdf_base::styles().normal));
    }
    spacer(story);

    heading(story, tr("payroll.advances"));
    std::vector<Row> advances;
    for (const auto& a : db::select<m::AvanceEnseignant>(
             s, " WHERE periode_imputation_id = ? AND statut = 'VALIDE' ORDER BY date_avance, id", period_id))
        advances.push_back(
            {day_text(a.date_avance), pdf_base::pdf_amount(a.montant), a.motif.value_or(QString())});
    story.push_back(
        table_or_dash(i18n::tr_all({"common.date", "payroll.amount", "common.reason"}), std::move(advances)));
    spacer(story);

    heading(story, tr("payroll.tab_payments"));
    std::vector<Row> settlements;
    for (const auto& r : db::select<m::ReglementEnseignant>(
             s, " WHERE periode_id = ? ORDER BY date_reglement, id", period_id))
        settlements.push_back({day_text(r.date_reglement), pdf_base::pdf_amount(r.montant),
                               r.reference.value_or(QString()),
                               tr(QStringLiteral("status.%1").arg(r.statut))});
    story.push_back(
        table_or_dash(i18n::tr_all({"common.date", "payroll.amount", "finance.reference", "common.status"}),
                      std::move(settlements)));
    spacer(story);

    story.push_back(pdf_base::total_box(tr("payroll.rest"), pdf_base::pdf_amount(sum.reste())));
    return pay_documents::print(
        s, actor, path, std::move(story),
        {QStringLiteral("IMPRESSION"), ENTITY, period_id, Json{{"document", "etat"}}});
}

QString driver_payslip_pdf(db::Session& s, std::int64_t period_id, const QString& path,
                           const services::Actor& actor) {
    actor.require(QStringLiteral("paie_chauffeurs.voir"));
    const auto period = db::get<m::PeriodePaieChauffeur>(s, period_id);
    const auto driver = db::get<m::Chauffeur>(s, period.chauffeur_id);
    const auto sum = dps::summary(s, period_id);

    pay_documents::FixedPayslip slip;
    slip.title = tr("reports.driver_payslip", {{"month", period.mois}});
    slip.identity = {
        {tr("transport.driver"), QStringLiteral("%1 (%2)").arg(driver.nom_complet(), driver.code)},
        {tr("parents.cin"), driver.cin},
        {tr("payroll.month"), period.mois},
        {tr("common.status"), status_label(sum.statut)}};
    slip.pay = pay_documents::fixed_pay(sum);
    slip.lines = pay_documents::pay_lines(
        db::select<m::ElementPaieChauffeur>(s, " WHERE periode_id = ? ORDER BY id", period_id));
    for (const auto& r : db::select<m::ReglementChauffeur>(
             s, " WHERE periode_id = ? AND statut = 'VALIDE' ORDER BY id", period_id))
        slip.settlements.push_back(pay_documents::settlement(r));
    return pay_documents::fixed_payslip_pdf(
        s, actor, path, slip,
        {QStringLiteral("IMPRESSION"), QString::fromLatin1(dps::Ledger::period_table), period_id,
         Json{{"document", "bulletin"}}});
}

QString drivers_month_state_pdf(db::Session& s, const QString& mois, const QString& path,
                                const services::Actor& actor) {
    actor.require(QStringLiteral("paie_chauffeurs.voir"));
    std::vector<Row> rows;
    for (const auto& [driver, sum] : dps::month_overview(s, actor, mois))
        rows.push_back(pay_documents::fixed_pay_row(driver.nom_complet(), pay_documents::fixed_pay(sum)));
    return pay_documents::month_state_pdf(
        s, actor, path, tr("reports.drivers_state", {{"month", mois}}),
        i18n::tr_all({"transport.driver", "payroll.net_due", "payroll.advances", "payroll.paid",
                      "payroll.rest", "common.status"}),
        std::move(rows), QString::fromLatin1(dps::Ledger::period_table), "etat_mensuel", mois);
}

}  // namespace darsova::reports::payroll_reports
