#include "darsova/services/expenses/money_out_journal.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "darsova/database/sql_value.h"
#include "darsova/database/stored_codes.h"
#include "darsova/database/text_pool.h"

namespace darsova::services::expenses {

namespace {

// Every source's statement gives: id, date, category code, label, beneficiary, amount in cents.
// The amount is rounded to the cent in SQL (halves away from zero, as money() does) and read as
// a whole number, so no binary fraction reaches the decimal.
constexpr const char* kCents = "CAST(ROUND(t.montant * 100) AS INTEGER)";

enum class Family { Expenses, Teachers, Drivers, Staff };

struct SourceQuery {
    const char* source;
    std::string sql;           // selects the six columns, filtered by status and period
    const char* category_sql;  // the clause that keeps one category ("" when the source has a fixed one)
    Family family;
    const char* fixed = nullptr;  // the one category of its lines, when it has one
};

std::string period_filter(const char* date_column) {
    return std::string(" WHERE t.statut = 'VALIDE' AND t.") + date_column + " BETWEEN ? AND ?";
}

SourceQuery expenses_query() {
    return {
        "DEPENSE",
        std::string("SELECT t.id, t.date_depense, c.code, COALESCE(NULLIF(t.description, ''), c.libelle_fr), "
                    "COALESCE(t.beneficiaire, ''), ") +
            kCents + " FROM \"DEPENSES\" t JOIN \"CATEGORIES_DEPENSES\" c ON c.id = t.categorie_id" +
            period_filter("date_depense"),
        " AND c.code = ?", Family::Expenses};
}

// The category column of a pay line: its family's one code, or (salaried staff) the person's
// current category, so that a change of category moves their past lines.
std::string pay_category(Family family) {
    return family == Family::Teachers  ? "'REM_ENSEIGNANTS'"
           : family == Family::Drivers ? "'SAL_CHAUFFEURS'"
                                       : "x.categorie";
}

SourceQuery pay_query(const char* source, Family family, std::string sql) {
    SourceQuery q{source, std::move(sql), "", family};
    if (family == Family::Teachers) q.fixed = expense_category::REM_ENSEIGNANTS;
    if (family == Family::Drivers) q.fixed = expense_category::SAL_CHAUFFEURS;
    if (family == Family::Staff) q.category_sql = " AND x.categorie = ?";
    return q;
}

// A settlement: its pay month as label, the period's person as beneficiary.
SourceQuery settlement_query(const char* source, Family family, const char* table, const char* period_table,
                             const char* person_table, const char* person_column) {
    return pay_query(source, family,
                     std::string("SELECT t.id, t.date_reglement, ") + pay_category(family) +
                         ", p.mois, x.nom || ' ' || x.prenom, " + kCents + " FROM \"" + table +
                         "\" t JOIN \"" + period_table + "\" p ON p.id = t.periode_id JOIN \"" +
                         person_table + "\" x ON x.id = p." + person_column +
                         period_filter("date_reglement"));
}

// An advance: its reason (or nothing) as label, its person as beneficiary.
SourceQuery advance_query(const char* source, Family family, const char* table, const char* person_table,
                          const char* person_column) {
    return pay_query(source, family,
                     std::string("SELECT t.id, t.date_avance, ") + pay_category(family) +
                         ", COALESCE(t.motif, ''), x.nom || ' ' || x.prenom, " + kCents + " FROM \"" + table +
                         "\" t JOIN \"" + person_table + "\" x ON x.id = t." + person_column +
                         period_filter("date_avance"));
}

// The seven sources' statements, in the order the journal reads them.
std::vector<SourceQuery> every_source() {
    return {expenses_query(),
            settlement_query("REGLEMENT_ENSEIGNANT", Family::Teachers, "REGLEMENTS_ENSEIGNANTS",
                             "PERIODES_REMUNERATION_ENSEIGNANTS", "ENSEIGNANTS", "enseignant_id"),
            advance_query("AVANCE_ENSEIGNANT", Family::Teachers, "AVANCES_ENSEIGNANTS", "ENSEIGNANTS",
                          "enseignant_id"),
            settlement_query("REGLEMENT_CHAUFFEUR", Family::Drivers, "REGLEMENTS_CHAUFFEURS",
                             "PERIODES_PAIE_CHAUFFEURS", "CHAUFFEURS", "chauffeur_id"),
            advance_query("AVANCE_CHAUFFEUR", Family::Drivers, "AVANCES_CHAUFFEURS", "CHAUFFEURS",
                          "chauffeur_id"),
            settlement_query("REGLEMENT_PERSONNEL", Family::Staff, "REGLEMENTS_PERSONNEL",
                             "PERIODES_PAIE_PERSONNEL", "PERSONNEL_SALARIE", "personnel_id"),
            advance_query("AVANCE_PERSONNEL", Family::Staff, "AVANCES_PERSONNEL", "PERSONNEL_SALARIE",
                          "personnel_id")};
}

bool reads(const SourceSet& sources, Family family) {
    switch (family) {
        case Family::Expenses:
            return sources.expenses;
        case Family::Teachers:
            return sources.teachers;
        case Family::Drivers:
            return sources.drivers;
        case Family::Staff:
            return sources.staff;
    }
    return false;
}

// A year's journal holds tens of thousands of lines whose category, pay month and person repeat:
// each distinct text is made once and shared, and so is the source's code. An expense's own
// description mostly differs from line to line: it is read as it is, pooling it cost more.
void read_source(db::Session& s, const SourceQuery& q, const QDate& start, const QDate& end,
                 const std::optional<QString>& category, std::vector<Outflow>& out) {
    db::TextPool texts;
    const QString source = QString::fromLatin1(q.source);
    const auto add = [&](const db::Statement& st) {
        Outflow o;
        o.source_id = st.column_int64(0);
        o.date = st.get<QDate>(1);
        o.category = texts.text(st, 2);
        o.label = q.family == Family::Expenses ? st.column_text(3) : texts.text(st, 3);
        o.beneficiary = texts.text(st, 4);
        o.amount = Money::of(Decimal::from_mantissa(st.column_int64(5), 2));
        o.source = source;
        out.push_back(std::move(o));
    };
    if (category && *q.category_sql)
        s.each(q.sql + q.category_sql, add, start, end, *category);
    else
        s.each(q.sql, add, start, end);
}

bool newer(const Outflow& a, const Outflow& b) {
    if (a.date != b.date) return a.date > b.date;
    // The lines of one source share its code's text: no need to compare it with itself.
    if (a.source.constData() != b.source.constData() && a.source != b.source) return a.source > b.source;
    return a.source_id > b.source_id;
}

}  // namespace

SourceSet visible_sources(const Actor& actor) {
    SourceSet v;
    const bool pay = actor.can(perm::PAIE_ENSEIGNANTS_VOIR) && actor.can(perm::PAIE_CHAUFFEURS_VOIR);
    v.teachers = pay;
    v.drivers = pay;
    v.staff = pay && actor.can(perm::PAIE_PERSONNEL_VOIR);
    return v;
}

std::vector<Outflow> outflows(db::Session& s, const QDate& start, const QDate& end,
                              const std::optional<QString>& category, const SourceSet& sources) {
    std::vector<Outflow> out;
    if (start > end) return out;
    for (const SourceQuery& q : every_source()) {
        if (!reads(sources, q.family)) continue;
        if (category && q.fixed && *category != QLatin1String(q.fixed))
            continue;  // no line of it is filed there
        read_source(s, q, start, end, category, out);
    }
    std::sort(out.begin(), out.end(), newer);
    return out;
}

std::vector<Outflow> visible_outflows(db::Session& s, const Actor& actor, const QDate& start,
                                      const QDate& end, const std::optional<QString>& category) {
    actor.require(perm::DEPENSES_VOIR);
    return outflows(s, start, end, category, visible_sources(actor));
}

std::vector<std::pair<QString, Total>> totals_by_category(const std::vector<Outflow>& lines,
                                                          CategoryOrder order) {
    std::vector<std::pair<QString, Total>> totals;
    // code -> position in totals: one hashed lookup a line.
    QHash<QString, std::size_t> position;
    for (const auto& line : lines) {
        auto at = position.constFind(line.category);
        if (at == position.cend()) {
            totals.emplace_back(line.category, Total());
            at = position.insert(line.category, totals.size() - 1);
        }
        totals[*at].second += line.amount;
    }
    if (order == CategoryOrder::Largest)
        std::stable_sort(totals.begin(), totals.end(),
                         [](const auto& a, const auto& b) { return b.second < a.second; });
    return totals;
}

namespace {

// What the kept sums give of one category over a period: its total and the day of its newest line.
struct CategoryTotal {
    std::string code;
    long long cents = 0;
    long long lines = 0;
    std::string newest;  // "yyyy-MM-dd"
};

// What the kept sums give of a month: its total and whether it holds a line at all.
struct MonthTotal {
    std::string key;  // "yyyy-MM"
    long long cents = 0;
    long long lines = 0;
};

// One read of the kept rows of from..to, day by day: the month totals of the rows within `months`
// and the category totals of those within `categories` (text dates compare as the column's do).
struct KeptRead {
    std::vector<MonthTotal> months;
    std::vector<CategoryTotal> categories;
};

using DayRange = std::optional<std::pair<std::string, std::string>>;

DayRange day_range(const QDate& start, const QDate& end) {
    return std::pair(start.toString(Qt::ISODate).toStdString(), end.toString(Qt::ISODate).toStdString());
}

KeptRead read_kept(db::Session& s, const DayRange& months, const DayRange& categories) {
    KeptRead out;
    std::string from, to;
    for (const DayRange* r : {&months, &categories}) {
        if (!*r) continue;
        if (from.empty() || (*r)->first < from) from = (*r)->first;
        if (to.empty() || (*r)->second > to) to = (*r)->second;
    }
    if (from.empty() || from > to) return out;
    const auto within = [](const DayRange& r, std::string_view day) {
        return r && day >= r->first && day <= r->second;
    };
    s.each(
        "SELECT jour, categorie, montant_centimes, lignes FROM \"TOTAUX_SORTIES_JOUR\" WHERE jour BETWEEN ? "
        "AND ?"
        " ORDER BY jour",
        [&](const db::Statement& st) {
            const std::string_view day = st.column_utf8(0);
            const long long cents = st.column_int64(2), lines = st.column_int64(3);
            if (within(months, day)) {
                const std::string_view month = day.substr(0, 7);
                if (out.months.empty() || out.months.back().key != month)
                    out.months.push_back({std::string(month), 0, 0});
                out.months.back().cents += cents;
                out.months.back().lines += lines;
            }
            if (within(categories, day)) {
                const std::string_view code = st.column_utf8(1);
                auto it = std::find_if(out.categories.begin(), out.categories.end(),
                                       [&](const CategoryTotal& c) { return c.code == code; });
                if (it == out.categories.end())
                    it = out.categories.insert(out.categories.end(),
                                               CategoryTotal{std::string(code), 0, 0, {}});
                it->cents += cents;
                it->lines += lines;
                if (lines > 0) it->newest = std::string(day);  // the rows come day after day
            }
        },
        QString::fromStdString(from), QString::fromStdString(to));
    return out;
}

// The categories with a line, in `order`. The journal's newest-first order of their newest lines is
// the order in which each first appears in it: by the day of the newest line, then, where several
// share that day, as they first appear in that one day's journal (totals_by_category of its lines,
// the order every total by category follows). Largest first puts the larger total before, and equal
// totals in that same order: the day's lines are read only for categories that share both their
// total and their newest day.
std::vector<std::pair<QString, Total>> in_order(db::Session& s, std::vector<CategoryTotal> totals,
                                                CategoryOrder order) {
    std::erase_if(totals, [](const CategoryTotal& t) { return t.lines <= 0; });
    const bool largest = order == CategoryOrder::Largest;
    const auto before = [largest](const CategoryTotal& a, const CategoryTotal& b) {
        if (largest && a.cents != b.cents) return a.cents > b.cents;
        return a.newest > b.newest;
    };
    std::sort(totals.begin(), totals.end(), before);
    for (std::size_t i = 0; i < totals.size();) {
        std::size_t j = i + 1;
        while (j < totals.size() && !before(totals[i], totals[j])) ++j;
        if (j - i > 1) {
            const QDate day = QDate::fromString(QString::fromStdString(totals[i].newest), Qt::ISODate);
            std::map<std::string, std::size_t> seen;  // code -> where it first appears that day
            for (const auto& [code, total] : totals_by_category(outflows(s, day, day)))
                seen.emplace(code.toStdString(), seen.size());
            std::sort(
                totals.begin() + static_cast<std::ptrdiff_t>(i),
                totals.begin() + static_cast<std::ptrdiff_t>(j),
                [&](const CategoryTotal& a, const CategoryTotal& b) { return seen[a.code] < seen[b.code]; });
        }
        i = j;
    }
    std::vector<std::pair<QString, Total>> out;
    out.reserve(totals.size());
    for (const auto& t : totals)
        out.emplace_back(QString::fromStdString(t.code), Total::of(Decimal::from_mantissa(t.cents, 2)));
    return out;
}

std::map<QString, Total> months_with_lines(const std::vector<MonthTotal>& months) {
    std::map<QString, Total> out;
    for (const auto& m : months)
        if (m.lines > 0)
            out.emplace(QString::fromStdString(m.key), Total::of(Decimal::from_mantissa(m.cents, 2)));
    return out;
}

}  // namespace

std::vector<std::pair<QString, Total>> outflows_by_category(db::Session& s, const QDate& start,
                                                            const QDate& end) {
    if (start > end) return {};
    return in_order(s, read_kept(s, std::nullopt, day_range(start, end)).categories,
                    CategoryOrder::FirstSeen);
}

OutflowSums outflow_sums(db::Session& s, const QDate& start, const QDate& end, const QDate& first,
                         const QDate& last, CategoryOrder order) {
    KeptRead kept = read_kept(s, start <= end ? day_range(start, end) : std::nullopt,
                              first <= last ? day_range(first, last) : std::nullopt);
    return {months_with_lines(kept.months), in_order(s, std::move(kept.categories), order)};
}

Total outflows_total(db::Session& s, const QDate& start, const QDate& end) {
    if (start > end) return Total();
    return Total::of(
        Decimal::from_mantissa(s.scalar<long long>("SELECT COALESCE(SUM(montant_centimes), 0) FROM "
                                                   "\"TOTAUX_SORTIES_JOUR\" WHERE jour BETWEEN ? AND ?",
                                                   start, end)
                                   .value_or(0),
                               2));
}

std::map<QString, Total> outflows_by_month(db::Session& s, const QDate& start, const QDate& end) {
    if (start > end) return {};
    return months_with_lines(read_kept(s, day_range(start, end), std::nullopt).months);
}

}  // namespace darsova::services::expenses
