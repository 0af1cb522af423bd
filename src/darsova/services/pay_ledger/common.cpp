/*
 * Stateless helpers that read settings and contribution rates through the caller's session, and
 * apply the small amount rules of a pay month. remaining() gives a signed total, which payable()
 * turns into an amount that can be proposed. MonthTotals adds up the same due, advances and
 * settlements over several months.
 */
#include "darsova/services/pay_ledger/common.h"

#include <set>

#include "darsova/database/base.h"
#include "darsova/database/models/admin.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/foundation/errors.h"
#include "darsova/services/common.h"

namespace darsova::services::pay_ledger {

Money positive(const Money& amount) {
    if (amount.sign() <= 0) throw BusinessError(QStringLiteral("errors.amount_must_be_positive"));
    return amount;
}

bool param_flag(db::Session& s, const QString& key) {
    // A missing row and a null value both read as false, as does any other text, such as "true" or
    // "01".
    const auto row = db::select_one<models::Parametre>(s, "WHERE cle = ?", key);
    return row && row->valeur && *row->valeur == QLatin1String("1");
}

std::vector<ContributionRate> contribution_rates(db::Session& s, const QString& mois) {
    // Both date tests use this day: a rate starting on 15 March is left out for March, while one
    // ending on 1 March still counts for it.
    const QDate first = common::month_bounds(mois).first;
    // Latest start first within a code, so the first row met of each code is the one in force.
    const std::string sql =
        "SELECT h.id, p.code, h.taux_salarial, h.taux_patronal, h.plafond_mensuel, h.reference "
        "FROM HISTORIQUE_PARAMETRES_COTISATIONS h JOIN PARAMETRES_COTISATIONS p ON h.parametre_id = p.id "
        "WHERE p.actif = 1 AND h.valide_par IS NOT NULL AND h.date_debut <= ? "
        "AND (h.date_fin IS NULL OR h.date_fin >= ?) ORDER BY p.code ASC, h.date_debut DESC";
    std::vector<ContributionRate> out;
    std::set<QString> taken;
    s.each(
        sql,
        [&](const db::Statement& st) {
            const QString code = st.column_text(1);
            if (!taken.insert(code).second) return;
            ContributionRate r;
            r.history_id = st.column_int64(0);
            r.code = code;
            r.salarial = st.get<Decimal>(2).quantize(4);
            r.patronal = st.get<Decimal>(3).quantize(4);
            // A null column leaves the ceiling empty, which keeps "no ceiling" distinct from a
            // ceiling of 0.00.
            if (!st.is_null(4)) r.ceiling = Money::of(db::money_at(st, 4));
            r.reference = st.column_text(5);
            out.push_back(std::move(r));
        },
        first, first);
    return out;
}

QString payment_status(const std::optional<Money>& due, const Total& advances, const Total& paid,
                       bool closed) {
    return models::pay_period_status(due, advances, paid, closed);
}

Total remaining(const std::optional<Money>& due, const Total& advances, const Total& paid) {
    // With 1000.00 due, 300.00 of advances and 800.00 paid this gives -100.00, for which payable()
    // returns 0.00.
    return Total(due.value_or(Money())) - advances - paid;
}

Money payable(const Total& rest) {
    return rest.sign() > 0 ? Money::of(rest) : Money();
}

void MonthTotals::add(const std::optional<Money>& month_due, const Total& advances, const Total& month_paid) {
    // A month not computed adds nothing to `due`, yet its advances still enter `paid`: an advance
    // of 200.00 raises `paid` alone.
    if (month_due) due += *month_due;
    paid += month_paid + advances;
}

}  // namespace darsova::services::pay_ledger
