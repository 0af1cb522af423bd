#include "darsova/services/expenses/money_out_journal.h"

#include <QHash>
#include <algorithm>
#include <string>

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
        o.amount = Decimal::from_mantissa(st.column_int64(5), 2);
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

std::vector<std::pair<QString, Decimal>> totals_by_category(const std::vector<Outflow>& lines,
                                                            CategoryOrder order) {
    std::vector<std::pair<QString, Decimal>> totals;
    // code -> position in totals: one hashed lookup a line.
    QHash<QString, std::size_t> position;
    for (const auto& line : lines) {
        auto at = position.constFind(line.category);
        if (at == position.cend()) {
            totals.emplace_back(line.category, ZERO_AMOUNT);
            at = position.insert(line.category, totals.size() - 1);
        }
        totals[*at].second += line.amount;
    }
    if (order == CategoryOrder::Largest)
        std::stable_sort(totals.begin(), totals.end(),
                         [](const auto& a, const auto& b) { return b.second < a.second; });
    return totals;
}

std::vector<std::pair<QString, Decimal>> outflows_by_category(db::Session& s, const QDate& start,
                                                              const QDate& end) {
    // The kept sums by day give each category's total and the day of its newest line; categories
    // take the journal's newest-first order of those lines, which is the order in which each first
    // appears in it. Where several share that day, the journal of that one day orders them.
    struct Total {
        QString code;
        long long cents = 0;
        QDate newest;
    };
    std::vector<Total> totals;
    if (start > end) return {};
    s.each(
        "SELECT categorie, SUM(montant_centimes), MAX(CASE WHEN lignes > 0 THEN jour END)"
        " FROM \"TOTAUX_SORTIES_JOUR\" WHERE jour BETWEEN ? AND ? GROUP BY categorie HAVING SUM(lignes) > 0",
        [&](const db::Statement& st) {
            totals.push_back({st.column_text(0), st.column_int64(1), st.get<QDate>(2)});
        },
        start, end);
    std::sort(totals.begin(), totals.end(),
              [](const Total& a, const Total& b) { return a.newest > b.newest; });
    for (std::size_t i = 0; i < totals.size();) {
        std::size_t j = i + 1;
        while (j < totals.size() && totals[j].newest == totals[i].newest) ++j;
        if (j - i > 1) {
            const QDate day = totals[i].newest;
            QHash<QString, qsizetype> first_seen;
            for (const Outflow& line : outflows(s, day, day))
                if (!first_seen.contains(line.category)) first_seen.insert(line.category, first_seen.size());
            std::sort(totals.begin() + static_cast<std::ptrdiff_t>(i),
                      totals.begin() + static_cast<std::ptrdiff_t>(j), [&](const Total& a, const Total& b) {
                          return first_seen.value(a.code) < first_seen.value(b.code);
                      });
        }
        i = j;
    }
    std::vector<std::pair<QString, Decimal>> out;
    out.reserve(totals.size());
    for (const auto& t : totals) out.emplace_back(t.code, Decimal::from_mantissa(t.cents, 2));
    return out;
}

Decimal outflows_total(db::Session& s, const QDate& start, const QDate& end) {
    if (start > end) return Decimal::from_mantissa(0, 2);
    return Decimal::from_mantissa(s.scalar<long long>("SELECT COALESCE(SUM(montant_centimes), 0) FROM "
                                                      "\"TOTAUX_SORTIES_JOUR\" WHERE jour BETWEEN ? AND ?",
                                                      start, end)
                                      .value_or(0),
                                  2);
}

std::map<QString, Decimal> outflows_by_month(db::Session& s, const QDate& start, const QDate& end) {
    std::map<QString, Decimal> out;
    if (start > end) return out;
    s.each(
        "SELECT substr(jour, 1, 7), SUM(montant_centimes) FROM \"TOTAUX_SORTIES_JOUR\""
        " WHERE jour BETWEEN ? AND ? GROUP BY 1 HAVING SUM(lignes) > 0",
        [&](const db::Statement& st) {
            out.emplace(st.column_text(0), Decimal::from_mantissa(st.column_int64(1), 2));
        },
        start, end);
    return out;
}

}  // namespace darsova::services::expenses
