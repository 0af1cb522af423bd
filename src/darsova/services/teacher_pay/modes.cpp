/*
 * Presents a teacher's pay as a single mode and value, and turns such a choice back into
 * conventions and salary rows. Reads go through the month lookups, except the list for many
 * teachers, which applies the same rule in one query. Writes are handed to save_convention and
 * set_monthly_salary, which do the checking, while add_group_rates stores its rows itself and so
 * checks permission and range on its own.
 */
#include "darsova/services/teacher_pay/modes.h"

#include "darsova/database/base.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "darsova/services/teacher_pay/pay_months.h"

namespace darsova::services::teacher_pay {

namespace tps = services::teacher_pay;

std::optional<PayInForce> current_pay(db::Session& s, Id teacher_id, const std::optional<QDate>& day) {
    // The day only serves to find its month: asking for 3 March returns a convention that starts
    // on 20 March, and the start date returned can therefore be later than the day asked about.
    const QString mois = common::month_key(day.value_or(clock::today()));
    const auto conv = tps::convention_for_month(s, teacher_id, mois);
    if (!conv) return std::nullopt;
    if (conv->mode == pay_mode::POURCENTAGE)
        return PayInForce{conv->mode, conv->taux_pourcentage.value_or(Decimal(0)), Money(), conv->date_debut};
    if (conv->mode == pay_mode::HEURE)
        return PayInForce{conv->mode, std::nullopt, conv->tarif_horaire.value_or(Money()), conv->date_debut};
    // Monthly: the salary governing the month, shown with the convention's own start.
    const auto salary = tps::salary_for_month(s, teacher_id, mois);
    return PayInForce{conv->mode, std::nullopt, salary ? salary->salaire_mensuel : Money(), conv->date_debut};
}

void save_pay_rate(db::Session& s, const Actor& actor, Id teacher_id, const Decimal& rate,
                   const QDate& start) {
    tps::ConventionOptions options;
    options.rate = rate;
    tps::save_convention(s, actor, teacher_id, pay_mode::POURCENTAGE, start, options);
}

void save_pay_mode(db::Session& s, const Actor& actor, Id teacher_id, const QString& mode,
                   const Money& amount, const QDate& start) {
    // The amount is reinterpreted as a percentage here: 40.00 becomes a rate of 40 percent,
    // subject to the rate bounds.
    if (mode == pay_mode::POURCENTAGE) return save_pay_rate(s, actor, teacher_id, amount.decimal(), start);
    if (mode == pay_mode::HEURE) {
        tps::ConventionOptions options;
        options.hourly = amount;
        tps::save_convention(s, actor, teacher_id, mode, start, options);
        return;
    }
    const auto conv = tps::convention_for_month(s, teacher_id, common::month_key(start));
    // A monthly convention already running is reused, so a raise adds only a salary row: with one
    // from 1 January, a raise on 1 April leaves the convention alone. The last test matters
    // because the lookup works by month: for a start on 10 March it may return a convention
    // beginning on 15 March, and save_convention then refuses the earlier start.
    if (!conv || conv->mode != pay_mode::MENSUEL || conv->date_debut > start)
        tps::save_convention(s, actor, teacher_id, mode, start);
    tps::set_monthly_salary(s, actor, teacher_id, amount, start);
}

std::map<Id, QString> pay_modes_in_force(db::Session& s, const QDate& day) {
    // Any day of the month gives the same result, since only the month's bounds enter the query.
    const auto [first, last] = common::month_bounds(common::month_key(day));
    std::map<Id, QString> out;
    // Oldest start first, so the latest start of each teacher is the one kept.
    s.each(
        "SELECT enseignant_id, mode FROM \"CONVENTIONS_REMUNERATION_ENSEIGNANTS\" "
        "WHERE date_debut <= ? AND (date_fin IS NULL OR date_fin >= ?) ORDER BY enseignant_id, date_debut, "
        "id",
        [&](const db::Statement& st) { out[st.column_int64(0)] = st.column_text(1); }, last, first);
    return out;
}

bool add_group_rates(db::Session& s, const Actor& actor, Id teacher_id, const QDate& start,
                     const GroupRates& rates) {
    actor.require(perm::PAIE_ENSEIGNANTS_GERER);
    // The start must match exactly; a convention that merely covers the day is not found. At most
    // one can match, as save_convention refuses a second one with the same start.
    const auto convention = db::select_one<models::ConventionRemunerationEnseignant>(
        s, " WHERE enseignant_id = ? AND date_debut = ?", teacher_id, start);
    if (!convention) return false;
    static const Decimal HUNDRED = Decimal::from_mantissa(100, 0);
    Json details = Json::object();
    for (const auto& [group_id, rate] : rates) {
        // Each rate is checked just before its own insert, so a bad third entry throws after two
        // rows are written. Keeping none of them depends on the caller rolling back.
        if (rate.sign() <= 0 || rate > HUNDRED) throw BusinessError(QStringLiteral("errors.rate_range"));
        models::TauxPourcentageGroupe row;
        row.convention_id = convention->id;
        row.groupe_id = group_id;
        row.taux_pourcentage = rate;
        db::insert(s, row);
        details[std::to_string(group_id)] = rate.to_string();
    }
    // Limited to percentage computations, because group rates play no part in the hourly and
    // monthly modes.
    tps::invalidate_stale(s, teacher_id, common::month_key(start), std::nullopt, pay_mode::POURCENTAGE);
    security::audit(s, actor, QStringLiteral("TAUX_GROUPES"), QStringLiteral("ENSEIGNANTS"), teacher_id,
                    details);
    return true;
}

}  // namespace darsova::services::teacher_pay
