/*
 * Refusals and sums that do not depend on the payroll's entity types. Amounts are added up in SQL
 * as whole cents and become decimals only once the sum is known. sum_montant() answers for one
 * identifier, while month_sums() runs two grouped queries for a whole month and keeps them in maps
 * that MonthSums then reads without the session.
 */
#include "darsova/services/pay_ledger/ledger.h"

#include <stdexcept>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/errors.h"

namespace darsova::services::pay_ledger {

void require_write_session(const db::Session& s, const char* what) {
    if (!s.is_write())
        throw std::logic_error(std::string(what) + " may open a pay period and needs a write session");
}

Total sum_montant(db::Session& s, const char* table, const char* key, Id id, const char* extra) {
    // ROUND must come before CAST, which truncates: 0.29 * 100 is 28.999... in binary and would
    // lose a cent. Only `id` is bound; the other arguments become SQL text, so `extra` has to
    // begin with " AND" when not empty.
    const std::string sql = std::string("SELECT SUM(CAST(ROUND(x.montant * 100) AS INTEGER)) FROM \"") +
                            table + "\" x WHERE x." + key + " = ?" + extra;
    // SUM over no rows is NULL, hence the fallback to 0; 12345 cents become 123.45.
    return Total::of(Decimal::from_mantissa(s.scalar<long long>(sql, id).value_or(0), 2));
}

models::ModePaiement active_mode(db::Session& s, Id mode_id) {
    auto mode = db::find<models::ModePaiement>(s, mode_id);
    if (!mode) throw NotFound(QStringLiteral("MODES_PAIEMENT"), mode_id);
    if (!mode->actif) throw BusinessError(QStringLiteral("errors.payment_mode_inactive"));
    return std::move(*mode);
}

void require_element_kind(const QString& kind) {
    for (const char* t : ELEMENT_TYPES)
        if (kind == QLatin1String(t)) return;
    throw BusinessError(QStringLiteral("errors.invalid_status"));
}

void require_open_status(const QString& statut, const QString& mois) {
    // Only this status is refused; any other text passes as open.
    if (statut == status::CLOTUREE)
        throw BusinessError(QStringLiteral("errors.period_closed"), {{QStringLiteral("month"), mois}});
}

QString ListedPerson::nom_complet() const {
    return nom + u' ' + prenom;
}

Total LineMonth::reste() const {
    // An empty net_du counts as 0, so a month not computed with 150.00 of advances gives -150.00.
    return pay_ledger::remaining(net_du, avances, paye);
}

namespace {

Total cents_of(const std::map<Id, long long>& cents, Id period_id) {
    // The maps hold no entry for a period without rows, so an absent identifier means 0.00 and not
    // an error.
    const auto it = cents.find(period_id);
    return Total::of(Decimal::from_mantissa(it == cents.end() ? 0 : it->second, 2));
}

}  // namespace

Total MonthSums::imputed(Id period_id) const {
    return cents_of(imputed_cents, period_id);
}

Total MonthSums::paid(Id period_id) const {
    return cents_of(paid_cents, period_id);
}

MonthSums month_sums(db::Session& s, const char* period_table, const char* imputation_table,
                     const char* imputation_period, const char* imputation_filter,
                     const char* settlement_table, const QString& mois) {
    const auto sums = [&](const char* table, const char* column, const char* extra) {
        std::map<Id, long long> cents;
        // The join restricts the rows to periods of `mois`, and grouping by the period column
        // gives one map entry for each period that has rows.
        s.each(
            std::string("SELECT x.") + column + ", SUM(CAST(ROUND(x.montant * 100) AS INTEGER)) FROM \"" +
                table + "\" x JOIN \"" + period_table + "\" p ON p.id = x." + column + " WHERE p.mois = ?" +
                extra + " GROUP BY x." + column,
            [&](const db::Statement& st) { cents[st.column_int64(0)] = st.column_int64(1); }, mois);
        return cents;
    };
    MonthSums out;
    out.imputed_cents = sums(imputation_table, imputation_period, imputation_filter);
    // Settlements with another status are left out, so they do not reduce what remains of the
    // month.
    out.paid_cents = sums(settlement_table, "periode_id", " AND x.statut = 'VALIDE'");
    return out;
}

}  // namespace darsova::services::pay_ledger
