#include "darsova/services/statistics/finance.h"

#include <QDate>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "darsova/database/money_cents.h"
#include "darsova/database/repeated_date.h"
#include "darsova/database/sql_value.h"
#include "darsova/services/common.h"
#include "darsova/services/expenses/money_out_journal.h"

namespace darsova::services::statistics {

namespace {

std::pair<QDate, QDate> year_dates(db::Session& s, Id annee_id) {
    std::optional<std::pair<QDate, QDate>> out;
    s.each(
        "SELECT date_debut, date_fin FROM \"ANNEES_SCOLAIRES\" WHERE id = ?",
        [&](const db::Statement& st) { out.emplace(st.get<QDate>(0), st.get<QDate>(1)); }, annee_id);
    if (!out) throw std::runtime_error("année scolaire introuvable : " + std::to_string(annee_id));
    return *out;
}

Decimal cents(long long n) {
    return Decimal::from_mantissa(n, 2);
}

// Small values by row identifier, looked up once per allocation: an array indexed by identifier
// when the identifiers are dense (SQLite's row ids, as a rule), else the sorted pairs searched by
// halves, so that a few far-off identifiers cannot make the array huge.
class ById {
  public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

    void add(Id id, std::uint32_t value) { pairs_.emplace_back(id, value); }
    void seal() {
        if (pairs_.empty()) return;
        const auto [lo, hi] = std::minmax_element(
            pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const std::uint64_t span =
            static_cast<std::uint64_t>(hi->first) - static_cast<std::uint64_t>(lo->first);
        if (span < 4 * pairs_.size() + 4096) {
            low_ = lo->first;
            dense_.assign(span + 1, none);
            for (const auto& [id, value] : pairs_) dense_[offset(id)] = value;
            pairs_ = {};
        } else {
            std::sort(pairs_.begin(), pairs_.end());
        }
    }
    bool empty() const { return dense_.empty() && pairs_.empty(); }
    std::uint32_t find(Id id) const {
        if (!dense_.empty()) return id < low_ || offset(id) >= dense_.size() ? none : dense_[offset(id)];
        const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), id,
                                         [](const auto& entry, Id key) { return entry.first < key; });
        return it == pairs_.end() || it->first != id ? none : it->second;
    }

  private:
    std::size_t offset(Id id) const {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(low_));
    }
    std::vector<std::pair<Id, std::uint32_t>> pairs_;
    std::vector<std::uint32_t> dense_;
    Id low_ = 0;
};

// The monthly finance of the year's dates, every figure summed in whole cents over a narrow index.
MonthlyFinance monthly(db::Session& s, Id annee_id, const QDate& first, const QDate& last) {
    MonthlyFinance out;
    for (const QString& m : common::iter_months(first, last)) out.months << m;
    const std::size_t n = static_cast<std::size_t>(out.months.size());
    for (auto* series : {&out.receipts, &out.outflows, &out.billed, &out.outstanding})
        series->assign(n, cents(0));
    if (n == 0) return out;
    const QDate start = common::month_bounds(out.months.front()).first;
    const QDate end = common::month_bounds(out.months.back()).second;
    // The year's valid payments come in date order from their index by day, which holds the
    // amounts: each one is added to its month, the months taken in turn, in whole cents. Summing in
    // SQL costs more here: its rounding of every row and its grouping each take longer than the
    // walk of the index itself.
    {
        std::vector<long long> cents_by_month(n, 0);
        std::size_t month = 0;
        QDate month_end = common::month_bounds(out.months.front()).second;
        db::RepeatedDate day_read;
        s.each(
            "SELECT date_paiement, montant FROM \"PAIEMENTS\" INDEXED BY ix_paiements_valides_jour"
            " WHERE statut = 'VALIDE' AND date_paiement BETWEEN ? AND ? ORDER BY date_paiement",
            [&](const db::Statement& st) {
                const QDate& day = day_read.at(st, 0);
                while (day > month_end && month + 1 < n)
                    month_end = common::month_bounds(out.months.at(static_cast<qsizetype>(++month))).second;
                cents_by_month[month] += db::cents_at(st, 1);
            },
            start, end);
        for (std::size_t i = 0; i < n; ++i) out.receipts[i] = cents(cents_by_month[i]);
    }

    for (const auto& [mois, amount] : expenses::outflows_by_month(s, start, end))
        if (const auto i = out.months.indexOf(mois); i >= 0)
            out.outflows[static_cast<std::size_t>(i)] = amount;

    // Net and paid summed apart: their difference is the outstanding sum of the same dues, exactly.
    // The year's dues not cancelled come in month order from the narrow index that holds those
    // columns (no look-up in the wide rows); the month's key is compared only where it changes.
    std::vector<long long> net(n, 0), paid(n, 0);
    {
        std::string month_key;
        std::size_t k = n;  // none: a month outside the year's is passed over
        s.each(
            "SELECT mois, montant_net, montant_paye FROM \"ECHEANCES\" INDEXED BY "
            "ix_echeances_annee_mois_montants"
            " WHERE annee_id = ? AND annulee = 0",
            [&](const db::Statement& st) {
                const std::string_view mois = st.column_utf8(0);
                if (mois != month_key) {
                    month_key = std::string(mois);
                    const qsizetype at = out.months.indexOf(QString::fromStdString(month_key));
                    k = at < 0 ? n : static_cast<std::size_t>(at);
                }
                if (k == n) return;
                net[k] += db::cents_at(st, 1);
                paid[k] += db::cents_at(st, 2);
            },
            annee_id);
    }
    for (std::size_t k = 0; k < n; ++k) {
        out.billed[k] = cents(net[k]);
        out.outstanding[k] = cents(net[k] - paid[k]);
    }
    return out;
}

std::map<QString, Decimal> receipts_by_category(db::Session& s, const QDate& first, const QDate& last) {
    // Joining each allocation to its payment and its due looks both up in random order, most of
    // the time spent; the rows are read in stored order instead, and each allocation finds its
    // payment and its due in memory. Identifiers grow with time, so the allocations are read over
    // the period's payment identifiers and the dues over the range those allocations name: the
    // years before stay unread however many of them the centre keeps.
    ById paid;  // the valid payments dated within the period
    Id paid_low = std::numeric_limits<Id>::max(), paid_high = 0;
    s.each(
        "SELECT id FROM \"PAIEMENTS\" INDEXED BY ix_paiements_valides_jour"
        " WHERE statut = 'VALIDE' AND date_paiement BETWEEN ? AND ?",
        [&](const db::Statement& st) {
            const Id id = st.column_int64(0);
            paid.add(id, 0);
            paid_low = std::min(paid_low, id);
            paid_high = std::max(paid_high, id);
        },
        first, last);
    std::map<QString, Decimal> out;
    if (paid.empty()) return out;
    paid.seal();

    std::vector<std::pair<Id, long long>> allocated;  // due, cents
    Id due_low = std::numeric_limits<Id>::max(), due_high = 0;
    s.each(
        "SELECT paiement_id, echeance_id, montant FROM \"AFFECTATIONS_PAIEMENTS\""
        " INDEXED BY ix_affectations_paiement_echeance_montant WHERE paiement_id BETWEEN ? AND ?",
        [&](const db::Statement& st) {
            if (paid.find(st.column_int64(0)) == ById::none) return;
            const Id due = st.column_int64(1);
            allocated.emplace_back(due, db::cents_at(st, 2));
            due_low = std::min(due_low, due);
            due_high = std::max(due_high, due);
        },
        paid_low, paid_high);
    if (allocated.empty()) return out;

    std::vector<std::string> codes;
    ById category;  // due identifier -> position in codes
    s.each(
        "SELECT id, categorie FROM \"ECHEANCES\" INDEXED BY ix_echeances_id_categorie_inscription"
        " WHERE id BETWEEN ? AND ?",
        [&](const db::Statement& st) {
            const std::string_view code = st.column_utf8(1);
            auto it = std::find(codes.begin(), codes.end(), code);
            if (it == codes.end()) it = codes.insert(codes.end(), std::string(code));
            category.add(st.column_int64(0), static_cast<std::uint32_t>(it - codes.begin()));
        },
        due_low, due_high);
    category.seal();

    std::vector<long long> cents_by_code(codes.size(), 0);
    std::vector<bool> counted(codes.size(), false);
    for (const auto& [due, amount] : allocated) {
        const auto c = category.find(due);
        if (c == ById::none) continue;  // the foreign key forbids it
        cents_by_code[c] += amount;
        counted[c] = true;
    }
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (counted[i]) out[QString::fromStdString(codes[i])] = cents(cents_by_code[i]);
    return out;
}

}  // namespace

Decimal MonthlyFinance::at(const std::vector<Decimal>& series, std::size_t i) {
    return i < series.size() ? series[i] : cents(0);
}

Decimal MonthlyFinance::balance(std::size_t i) const {
    return at(receipts, i) - at(outflows, i);
}

Decimal series_total(const std::vector<Decimal>& series) {
    Decimal sum = cents(0);
    for (const auto& d : series) sum += d;
    return sum;
}

Decimal MonthlyFinance::total_receipts() const {
    return series_total(receipts);
}

Decimal MonthlyFinance::total_outflows() const {
    return series_total(outflows);
}

Decimal MonthlyFinance::total_balance() const {
    return total_receipts() - total_outflows();
}

Decimal receipts_total(const std::map<QString, Decimal>& by_category) {
    Decimal sum = cents(0);
    for (const auto& [code, amount] : by_category) sum += amount;
    return sum;
}

MonthlyFinance monthly_finance(db::Session& s, Id annee_id) {
    const auto [first, last] = year_dates(s, annee_id);
    return monthly(s, annee_id, first, last);
}

std::map<QString, Decimal> receipts_by_category(db::Session& s, Id annee_id) {
    const auto [first, last] = year_dates(s, annee_id);
    return receipts_by_category(s, first, last);
}

AnnualFinance annual_finance(db::Session& s, Id annee_id) {
    const auto [first, last] = year_dates(s, annee_id);
    AnnualFinance out;
    out.monthly = monthly(s, annee_id, first, last);
    out.receipts_by_category = receipts_by_category(s, first, last);
    out.outflows_by_category = expenses::outflows_by_category(s, first, last);
    return out;
}

}  // namespace darsova::services::statistics
