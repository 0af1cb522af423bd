#include "darsova/ui/modules/payroll/group_rates.h"

#include "darsova/database/base.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/audit_service.h"
#include "darsova/services/common.h"
#include "darsova/services/teacher_payroll_service.h"

namespace darsova::ui::payroll {

bool _replace_with_group_rates(db::Session& s, const services::Actor& actor, std::int64_t tid,
                               const components::FieldValues& v, const GroupRates& rates) {
    actor.require(QStringLiteral("paie_enseignants.gerer"));
    const QDate start = v.value(QStringLiteral("start")).toDate();
    const auto convention = db::select_one<models::ConventionRemunerationEnseignant>(
        s, " WHERE enseignant_id = ? AND date_debut = ?", tid, start);
    if (!convention) return false;
    static const Decimal HUNDRED = Decimal::from_mantissa(100, 0);
    Json details = Json::object();
    for (const auto& [group_id, text] : rates) {
        const auto rate = Decimal::parse(text);
        if (!rate || rate->sign() <= 0 || *rate > HUNDRED)
            throw BusinessError(QStringLiteral("errors.rate_range"));
        models::TauxPourcentageGroupe row;
        row.convention_id = convention->id;
        row.groupe_id = group_id;
        row.taux_pourcentage = *rate;
        db::insert(s, row);
        details[std::to_string(group_id)] = text.toStdString();
    }
    services::teacher_payroll_service::_invalidate_stale(s, tid, services::common::month_key(start),
                                                         std::nullopt, QStringLiteral("POURCENTAGE"));
    services::audit_service::audit(s, actor, QStringLiteral("TAUX_GROUPES"), QStringLiteral("ENSEIGNANTS"),
                                   tid, details);
    return true;
}

}  // namespace darsova::ui::payroll
