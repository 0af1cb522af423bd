/*
 * Builds a school year's money figures from tables of sums kept by day and by month, plus the
 * money-out journal. The year's two dates are looked up first, and an unknown year throws before
 * any figure is read. One internal routine then lays out the month keys, sizes four parallel
 * series to them and places each grouped row by its key. The monthly series cover whole calendar
 * months while the category maps stop at the year's own dates, so their totals can differ.
 */
#include "darsova/services/statistics/finance.h"

#include <QDate>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "darsova/services/common.h"
#include "darsova/services/expenses/money_out_journal.h"

namespace darsova::services::statistics {

namespace year_sums {

// The first seven characters of a day are its month key, so 2024-09-15 counts under 2024-09.
// BETWEEN includes both bounds.
const char* const RECEIPTS_BY_MONTH =
    "SELECT substr(jour, 1, 7), SUM(montant_centimes) FROM \"TOTAUX_PAIEMENTS_JOUR\""
    " WHERE jour BETWEEN ? AND ? GROUP BY 1";
// Not grouped: the reader assigns each row to its month instead of adding, so it relies on one row
// per year and month.
const char* const DUES_BY_MONTH =
    "SELECT mois, net_centimes, paye_centimes FROM \"TOTAUX_ECHEANCES_MOIS\" WHERE annee_id = ? AND "
    "echeances > 0";
// The filter is on the number of allocations, not the amount, so a category whose allocations add
// up to 0.00 still gets its row.
const char* const ALLOCATED_BY_CATEGORY =
    "SELECT categorie, SUM(montant_centimes) FROM \"TOTAUX_AFFECTATIONS_JOUR\" WHERE jour BETWEEN ? AND ?"
    " GROUP BY categorie HAVING SUM(affectations) > 0";

}  // namespace year_sums

namespace {

// The optional stays empty when no row has the id, which tells a missing year from one that was
// read.
std::pair<QDate, QDate> year_dates(db::Session& s, Id annee_id) {
    std::optional<std::pair<QDate, QDate>> out;
    s.each(
        "SELECT date_debut, date_fin FROM \"ANNEES_SCOLAIRES\" WHERE id = ?",
        [&](const db::Statement& st) { out.emplace(st.get<QDate>(0), st.get<QDate>(1)); }, annee_id);
    if (!out) throw std::runtime_error("année scolaire introuvable : " + std::to_string(annee_id));
    return *out;
}

// Two decimal places on an integer: 12345 becomes 123.45 without passing through floating point.
Total cents(long long n) {
    return Total::of(Decimal::from_mantissa(n, 2));
}

// The year's monthly finance, from the sums the database keeps by day and month as the payments,
// dues and money-out lines are written (a few thousand rows a year, where the rows themselves are
// hundreds of thousands). With `by_category`, the money out by category over the year's own dates
// too, from the same read of its kept sums.
MonthlyFinance monthly(db::Session& s, Id annee_id, const QDate& first, const QDate& last,
                       std::vector<std::pair<QString, Total>>* by_category = nullptr,
                       expenses::CategoryOrder order = expenses::CategoryOrder::FirstSeen) {
    MonthlyFinance out;
    for (const QString& m : common::iter_months(first, last)) out.months << m;
    const std::size_t n = static_cast<std::size_t>(out.months.size());
    // Zero-filled to the same length, so a month without a row reads 0.00 and one index serves all
    // four series.
    for (auto* series : {&out.receipts, &out.outflows, &out.billed, &out.outstanding})
        series->assign(n, Total());
    // Needed before front() and back(), which require at least one month; the caller's category
    // list is then left as it was.
    if (n == 0) return out;
    // A year running from 2024-09-15 to 2025-06-20 is read from 2024-09-01 to 2025-06-30.
    const QDate start = common::month_bounds(out.months.front()).first;
    const QDate end = common::month_bounds(out.months.back()).second;
    // Gives n, one past the last valid position, for a month key that is not in the list; callers
    // test for it before indexing.
    const auto at = [&](const QString& mois) {
        const qsizetype i = out.months.indexOf(mois);
        return i < 0 ? n : static_cast<std::size_t>(i);
    };
    s.each(
        year_sums::RECEIPTS_BY_MONTH,
        [&](const db::Statement& st) {
            if (const std::size_t k = at(st.column_text(0)); k < n)
                out.receipts[k] = cents(st.column_int64(1));
        },
        start, end);

    std::map<QString, Total> outflows;
    if (by_category) {
        // Two ranges go in: whole months for the monthly sums, and the year's own dates for the
        // sums by category.
        auto sums = expenses::outflow_sums(s, start, end, first, last, order);
        outflows = std::move(sums.by_month);
        *by_category = std::move(sums.by_category);
    } else {
        outflows = expenses::outflows_by_month(s, start, end);
    }
    for (const auto& [mois, amount] : outflows)
        if (const std::size_t k = at(mois); k < n) out.outflows[k] = amount;

    // Net and paid are kept apart: their difference is the outstanding sum of the same dues, exactly.
    s.each(
        year_sums::DUES_BY_MONTH,
        [&](const db::Statement& st) {
            // A due's month comes from its own column, not from a date range, so it can fall
            // outside the list.
            const std::size_t k = at(st.column_text(0));
            if (k == n) return;  // a month outside the year's
            out.billed[k] = cents(st.column_int64(1));
            // Subtracted as integers: 50000 net and 20000 paid give 500.00 billed and 300.00
            // outstanding.
            out.outstanding[k] = cents(st.column_int64(1) - st.column_int64(2));
        },
        annee_id);
    return out;
}

// Takes dates already looked up, so that the annual report does not read the year a second time.
std::map<QString, Total> receipts_by_category(db::Session& s, const QDate& first, const QDate& last) {
    std::map<QString, Total> out;
    s.each(
        year_sums::ALLOCATED_BY_CATEGORY,
        [&](const db::Statement& st) { out[st.column_text(0)] = cents(st.column_int64(1)); }, first, last);
    return out;
}

}  // namespace

Total MonthlyFinance::at(const std::vector<Total>& series, std::size_t i) {
    return i < series.size() ? series[i] : Total();
}

Total MonthlyFinance::balance(std::size_t i) const {
    return at(receipts, i) - at(outflows, i);
}

Total series_total(const std::vector<Total>& series) {
    Total sum;
    for (const auto& d : series) sum += d;
    return sum;
}

Total MonthlyFinance::total_receipts() const {
    return series_total(receipts);
}

Total MonthlyFinance::total_outflows() const {
    return series_total(outflows);
}

Total MonthlyFinance::total_balance() const {
    return total_receipts() - total_outflows();
}

Total receipts_total(const std::map<QString, Total>& by_category) {
    Total sum;
    for (const auto& [code, amount] : by_category) sum += amount;
    return sum;
}

MonthlyFinance monthly_finance(db::Session& s, Id annee_id) {
    const auto [first, last] = year_dates(s, annee_id);
    return monthly(s, annee_id, first, last);
}

// Uses the year's exact dates: with a start on 2024-09-15, a payment of 2024-09-05 is in the
// monthly receipts but not here.
std::map<QString, Total> receipts_by_category(db::Session& s, Id annee_id) {
    const auto [first, last] = year_dates(s, annee_id);
    return receipts_by_category(s, first, last);
}

AnnualFinance annual_finance(db::Session& s, Id annee_id, expenses::CategoryOrder outflows_order) {
    const auto [first, last] = year_dates(s, annee_id);
    AnnualFinance out;
    // The address of the result's own list is what makes the monthly routine fill the categories
    // in the same pass.
    out.monthly = monthly(s, annee_id, first, last, &out.outflows_by_category, outflows_order);
    out.receipts_by_category = receipts_by_category(s, first, last);
    return out;
}

}  // namespace darsova::services::statistics
