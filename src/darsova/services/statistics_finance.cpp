/*
 * Computes the monthly series and the receipts by category straight from the payment, due and
 * allocation rows. Both functions start by looking up the year's dates, so an unknown year throws
 * before any amount is read. Stored amounts are turned into whole cents inside the SQL and added
 * up as integers or decimals from there on. The monthly series take whole calendar months; the
 * categories take the year's exact dates.
 */
#include "darsova/services/statistics_finance.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "darsova/services/common.h"
#include "darsova/services/money_out_journal.h"

namespace darsova::services::statistics_service {

namespace {

std::pair<QDate, QDate> year_dates(db::Session& s, Id annee_id) {
    std::optional<std::pair<QDate, QDate>> out;
    s.each(
        "SELECT date_debut, date_fin FROM \"ANNEES_SCOLAIRES\" WHERE id = ?",
        [&](const db::Statement& st) { out.emplace(st.get<QDate>(0), st.get<QDate>(1)); }, annee_id);
    if (!out) throw std::runtime_error("année scolaire introuvable : " + std::to_string(annee_id));
    return *out;
}

// The integer is a count of cents: 1999 becomes 19.99.
Decimal cents(long long n) {
    return Decimal::from_mantissa(n, 2);
}

}  // namespace

MonthlyFinance monthly_finance(db::Session& s, Id annee_id) {
    const auto [first, last] = year_dates(s, annee_id);
    MonthlyFinance out;
    for (const QString& m : common::iter_months(first, last)) out.months << m;
    const std::size_t n = static_cast<std::size_t>(out.months.size());
    // Every month starts at 0.00, so one without payments, money out or dues still has a value at
    // its position.
    for (auto* series : {&out.receipts, &out.outflows, &out.billed, &out.outstanding})
        series->assign(n, cents(0));
    // The first and last month are read below, which needs a list that is not empty.
    if (n == 0) return out;

    QHash<QString, std::size_t> position;
    for (std::size_t i = 0; i < n; ++i) position.insert(out.months.at(static_cast<qsizetype>(i)), i);
    // An empty result marks a month outside the year's list; each reader then skips that row.
    const auto at = [&](const QString& mois) -> std::optional<std::size_t> {
        const auto it = position.constFind(mois);
        if (it == position.constEnd()) return std::nullopt;
        return *it;
    };
    // Whole calendar months, also where the year starts or ends within one.
    const QDate start = common::month_bounds(out.months.front()).first;
    const QDate end = common::month_bounds(out.months.back()).second;

    // Amounts to whole cents per row, so that no binary fraction reaches a total.
    s.each(
        "SELECT substr(date_paiement, 1, 7), SUM(CAST(ROUND(montant * 100) AS INTEGER)) FROM \"PAIEMENTS\" "
        "WHERE statut = 'VALIDE' AND date_paiement BETWEEN ? AND ? GROUP BY 1",
        [&](const db::Statement& st) {
            if (const auto i = at(st.column_text(0))) out.receipts[*i] += cents(st.column_int64(1));
        },
        start, end);
    // The journal comes line by line, not grouped, so several lines of one month must be added up
    // here.
    for (const auto& line : expense_service::outflows(s, start, end))
        if (const auto i = at(common::month_key(line.date))) out.outflows[*i] += line.amount;
    // Net and paid are rounded separately before the subtraction, so outstanding is exactly billed
    // less the paid cents: 100.00 net and 40.00 paid give 10000 and 6000.
    s.each(
        "SELECT mois, SUM(CAST(ROUND(montant_net * 100) AS INTEGER)), "
        "SUM(CAST(ROUND(montant_net * 100) AS INTEGER) - CAST(ROUND(montant_paye * 100) AS INTEGER)) "
        "FROM \"ECHEANCES\" WHERE annee_id = ? AND annulee = 0 GROUP BY mois",
        [&](const db::Statement& st) {
            if (const auto i = at(st.column_text(0))) {
                out.billed[*i] += cents(st.column_int64(1));
                out.outstanding[*i] += cents(st.column_int64(2));
            }
        },
        annee_id);
    return out;
}

std::map<QString, Decimal> receipts_by_category(db::Session& s, Id annee_id) {
    const auto [first, last] = year_dates(s, annee_id);
    // Joining each allocation to its due looks the dues up in random order (220,000 lookups on the
    // five-times centre, most of the time spent); the dues' categories are read once in identifier
    // order instead, and each allocation finds its due among them in memory.
    std::vector<std::pair<Id, std::size_t>> due_category;  // by due identifier, ascending
    // Distinct category codes in order of first appearance. An index into this list stands for the
    // code in the due list and in both tallies below.
    std::vector<std::string> codes;
    // The order by identifier is required: the binary search below works only on an ascending
    // list.
    s.each("SELECT id, categorie FROM \"ECHEANCES\" ORDER BY id", [&](const db::Statement& st) {
        const std::string_view code = st.column_utf8(1);
        auto it = std::find(codes.begin(), codes.end(), code);
        // A new code is copied into an owned string, and insert returns its position, so the index
        // taken next is right in both cases.
        if (it == codes.end()) it = codes.insert(codes.end(), std::string(code));
        due_category.emplace_back(st.column_int64(0), static_cast<std::size_t>(it - codes.begin()));
    });
    // Sized once all codes are known; no code is added after this point.
    std::vector<long long> cents_by_code(codes.size(), 0);
    // Tells a category whose allocations add up to zero, which is reported, from one without any
    // allocation, which is left out.
    std::vector<bool> counted(codes.size(), false);
    // ROUND comes before the cast because the cast truncates: 19.99 * 100 is slightly below 1999
    // in binary and would become 1998.
    s.each(
        "SELECT a.echeance_id, CAST(ROUND(a.montant * 100) AS INTEGER) FROM \"AFFECTATIONS_PAIEMENTS\" a "
        "JOIN \"PAIEMENTS\" p ON p.id = a.paiement_id "
        "WHERE p.statut = 'VALIDE' AND p.date_paiement BETWEEN ? AND ?",
        [&](const db::Statement& st) {
            const Id due = st.column_int64(0);
            // Finds the first identifier not below the one sought. Among 3, 7 and 9, a search for
            // 8 stops at 9, hence the equality test that follows.
            const auto it = std::lower_bound(due_category.begin(), due_category.end(), due,
                                             [](const auto& entry, Id id) { return entry.first < id; });
            if (it == due_category.end() || it->first != due) return;  // the foreign key forbids it
            cents_by_code[it->second] += st.column_int64(1);
            counted[it->second] = true;
        },
        first, last);
    // The map sorts by code, so the order in which categories were met does not show in the
    // result.
    std::map<QString, Decimal> out;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (counted[i]) out[QString::fromStdString(codes[i])] = cents(cents_by_code[i]);
    return out;
}

}  // namespace darsova::services::statistics_service
