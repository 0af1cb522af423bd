#include "darsova/services/dashboard/series.h"

#include <QHash>

#include "darsova/services/common.h"
#include "darsova/services/expenses/money_out_journal.h"

namespace darsova::services::dashboard {

QStringList series_months(const QDate& today) {
    const QDate month_start(today.year(), today.month(), 1);
    const QDate back = month_start.addDays(-335);
    QStringList out;
    for (const QString& m : common::iter_months(QDate(back.year(), back.month(), 1), today)) out << m;
    return out;
}

MonthlySeries read_series(db::Session& s, const QStringList& months) {
    MonthlySeries out;
    out.receipts.assign(months.size(), Total());
    out.expenses.assign(months.size(), Total());
    out.outstanding.assign(months.size(), Total());
    if (months.isEmpty()) return out;

    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < months.size(); ++i) position.insert(months.at(i), i);
    const QDate start = common::month_bounds(months.front()).first;
    const QDate end = common::month_bounds(months.back()).second;
    const auto add_cents = [&](std::vector<Total>& series, const QString& mois, long long cents) {
        if (const auto it = position.constFind(mois); it != position.constEnd())
            series[static_cast<std::size_t>(*it)] += Total::of(Decimal::from_mantissa(cents, 2));
    };

    // Whole cents per row, so that no binary fraction of the stored amounts reaches a total. Summed
    // by day, the order of the index of valid payments, then by month here: grouped by month in
    // SQL, every payment of the year went through a sort first.
    s.each(
        "SELECT substr(date_paiement, 1, 7), SUM(CAST(ROUND(montant * 100) AS INTEGER)) "
        "FROM \"PAIEMENTS\" INDEXED BY ix_paiements_valides_jour "
        "WHERE statut = 'VALIDE' AND date_paiement BETWEEN ? AND ? GROUP BY date_paiement",
        [&](const db::Statement& st) { add_cents(out.receipts, st.column_text(0), st.column_int64(1)); },
        start, end);
    // A fully paid due adds nothing, so only the open ones are read, from the narrow partial index
    // of unpaid dues by month; without it the planner would visit every due of the window.
    s.each(
        "SELECT mois, SUM(CAST(ROUND(montant_net * 100) AS INTEGER)) - "
        "SUM(CAST(ROUND(montant_paye * 100) AS INTEGER)) FROM \"ECHEANCES\" INDEXED BY "
        "ix_echeances_impayees_mois "
        "WHERE annulee = 0 AND montant_paye < montant_net AND mois BETWEEN ? AND ? GROUP BY mois",
        [&](const db::Statement& st) { add_cents(out.outstanding, st.column_text(0), st.column_int64(1)); },
        months.front(), months.back());
    // The money-out journal summed by month in SQL: its lines are never made.
    for (const auto& [mois, amount] : expenses::outflows_by_month(s, start, end)) {
        if (const auto it = position.constFind(mois); it != position.constEnd())
            out.expenses[static_cast<std::size_t>(*it)] += amount;
    }
    return out;
}

}  // namespace darsova::services::dashboard
