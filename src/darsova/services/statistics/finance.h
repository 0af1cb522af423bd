#pragma once
// The two financial statistics of a school year, also printed by the annual financial report:
// the monthly finance (receipts, money out, billed and still outstanding, per calendar month of
// the year) and the receipts by due category. Read-only, no actor: callers demand
// "finances.voir". One statement per series, never one per month. The payments, allocations and
// dues are read from the sums the database keeps by day and by month as those rows are written
// (migration kept_year_sums), never row by row.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/money.h"
#include "darsova/services/expenses/money_out_journal.h"

namespace darsova::services::statistics {

using Id = std::int64_t;

// The statements that read the kept sums, for their plans to be checked: the valid payments by
// month between two days; the dues of a year not cancelled by month, net and paid; what the valid
// payments between two days allocated, by due category.
namespace year_sums {
extern const char* const RECEIPTS_BY_MONTH;
extern const char* const DUES_BY_MONTH;
extern const char* const ALLOCATED_BY_CATEGORY;
}  // namespace year_sums

// The sum of a monthly series: a whole year's, or a whole window's, figure.
Total series_total(const std::vector<Total>& series);

// One value per month key in each list, at the month's position; every amount in cents.
struct MonthlyFinance {
    QStringList months;              // from the month of the year's start to that of its end
    std::vector<Total> receipts;     // the "VALIDE" payments dated in the month, whole
    std::vector<Total> outflows;     // the month's money-out journal
    std::vector<Total> billed;       // net of the year's dues of the month not cancelled
    std::vector<Total> outstanding;  // net minus paid of those dues, now

    // A month's figure of a series by position, 0.00 past the series' end.
    static Total at(const std::vector<Total>& series, std::size_t i);
    // Receipts minus money out in the month at position i; may be negative.
    Total balance(std::size_t i) const;
    // The year's receipts, money out, and the one less the other.
    Total total_receipts() const;
    Total total_outflows() const;
    Total total_balance() const;
};

// A year that does not exist is no business refusal: std::runtime_error, before any figure.
MonthlyFinance monthly_finance(db::Session& s, Id annee_id);
// What the valid payments dated within the year's dates allocated, by the due's category code
// (whatever the due's year); only categories with an allocation appear.
std::map<QString, Total> receipts_by_category(db::Session& s, Id annee_id);
// Their sum over every category.
Total receipts_total(const std::map<QString, Total>& by_category);

// Every figure of the annual financial report, each summed in whole cents.
struct AnnualFinance {
    MonthlyFinance monthly;                         // monthly_finance
    std::map<QString, Total> receipts_by_category;  // receipts_by_category
    // expenses::outflows_by_category over the year's own dates: the same totals, in its order
    // (or, asked for, largest first with equal totals in that order)
    std::vector<std::pair<QString, Total>> outflows_by_category;
};

// The same figures as the three separate reads; std::runtime_error for a year that does not exist.
// `outflows_order` orders the money out by category (expenses::outflow_sums).
AnnualFinance annual_finance(db::Session& s, Id annee_id,
                             expenses::CategoryOrder outflows_order = expenses::CategoryOrder::FirstSeen);

}  // namespace darsova::services::statistics
