/*
 * Gathers the valid expenses, pay settlements and advances dated within a period into one list of
 * outflows, newest first. A builder for each kind of source composes a statement with the same six
 * columns; read_source() binds the dates and the optional category, then appends the rows to a
 * shared vector. outflows() picks the sources and sorts once at the end, and visible_outflows()
 * puts the actor's permissions in front of it. The two totals add up the lines outflows() returns,
 * so they follow the same rules as the list.
 */
#include "darsova/services/money_out_journal.h"

#include <algorithm>
#include <string>

#include "darsova/database/sql_value.h"
#include "darsova/database/stored_codes.h"

namespace darsova::services::expense_service {

namespace {

// Every source's statement gives: id, date, category code, label, beneficiary, amount in cents.
// The amount is rounded to the cent in SQL (halves away from zero, as money() does) and read as
// a whole number, so no binary fraction reaches the decimal.
constexpr const char* kCents = "CAST(ROUND(t.montant * 100) AS INTEGER)";

// The fragments are glued together, so each statement must call its main table `t`: kCents and
// period_filter() both refer to it by that alias.
struct SourceQuery {
    const char* source;
    std::string sql;           // selects the six columns, filtered by status and period
    const char* category_sql;  // the clause that keeps one category ("" when the source has a fixed one)
};

// Opens the WHERE clause, so joins go before it and further conditions follow with AND. Both ends
// are included, and the two placeholders take start, then end.
std::string period_filter(const char* date_column) {
    return std::string(" WHERE t.statut = 'VALIDE' AND t.") + date_column + " BETWEEN ? AND ?";
}

// An expense without a description, NULL or empty, shows its category's French label instead.
SourceQuery expenses_query() {
    return {
        "DEPENSE",
        std::string("SELECT t.id, t.date_depense, c.code, COALESCE(NULLIF(t.description, ''), c.libelle_fr), "
                    "COALESCE(t.beneficiaire, ''), ") +
            kCents + " FROM \"DEPENSES\" t JOIN \"CATEGORIES_DEPENSES\" c ON c.id = t.categorie_id" +
            period_filter("date_depense"),
        " AND c.code = ?"};
}

// A settlement: its pay month as label, the period's person as beneficiary.
SourceQuery settlement_query(const char* source, const char* table, const char* period_table,
                             const char* person_table, const char* person_column, const char* category) {
    // `category` is spliced in as an SQL expression, not bound as a value: either a literal with
    // its own quotes or a column such as x.categorie. The line is dated by the settlement, not by
    // the pay month: a March salary settled in April is an April outflow labelled with March.
    return {source,
            std::string("SELECT t.id, t.date_reglement, ") + category +
                ", p.mois, x.nom || ' ' || x.prenom, " + kCents + " FROM \"" + table + "\" t JOIN \"" +
                period_table + "\" p ON p.id = t.periode_id JOIN \"" + person_table + "\" x ON x.id = p." +
                person_column + period_filter("date_reglement"),
            ""};
}

// An advance: its reason (or nothing) as label, its person as beneficiary.
SourceQuery advance_query(const char* source, const char* table, const char* person_table,
                          const char* person_column, const char* category) {
    // An advance counts in full on the day it was given. Its later imputations to pay months are
    // not read here, so the same money is not counted twice.
    return {source,
            std::string("SELECT t.id, t.date_avance, ") + category +
                ", COALESCE(t.motif, ''), x.nom || ' ' || x.prenom, " + kCents + " FROM \"" + table +
                "\" t JOIN \"" + person_table + "\" x ON x.id = t." + person_column +
                period_filter("date_avance"),
            ""};
}

void read_source(db::Session& s, const SourceQuery& q, const QDate& start, const QDate& end,
                 const std::optional<QString>& category, std::vector<Outflow>& out) {
    // Columns are read by position, so a change in the order of any SELECT list above must be made
    // in all of them and here.
    const auto add = [&](const db::Statement& st) {
        Outflow o;
        o.source_id = st.column_int64(0);
        o.date = st.get<QDate>(1);
        o.category = st.column_text(2);
        o.label = st.column_text(3);
        o.beneficiary = st.column_text(4);
        // Whole cents become a two-decimal amount: 150050 gives 1500.50.
        o.amount = Decimal::from_mantissa(st.column_int64(5), 2);
        o.source = QString::fromLatin1(q.source);
        out.push_back(std::move(o));
    };
    // The category is bound only when its clause, and so its third placeholder, is present. A
    // source with an empty clause ignores the category here, so the caller must already have
    // decided that the source matches.
    if (category && *q.category_sql)
        s.each(q.sql + q.category_sql, add, start, end, *category);
    else
        s.each(q.sql, add, start, end);
}

// Ties on the date are broken by source, then id, both descending, which keeps lines of one day in
// a fixed order although std::sort is not stable. On the same day REGLEMENT_PERSONNEL comes before
// DEPENSE.
bool newer(const Outflow& a, const Outflow& b) {
    if (a.date != b.date) return a.date > b.date;
    if (a.source != b.source) return a.source > b.source;
    return a.source_id > b.source_id;
}

}  // namespace

// Teachers and drivers appear together or not at all: holding only one of the two permissions
// shows neither. Staff needs both of these and its own. The expenses flag keeps its default, their
// permission being demanded by visible_outflows().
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
    // A reversed period gives an empty list without running a statement; equal dates cover that
    // one day.
    if (start > end) return out;
    const auto wants = [&](const char* code) { return !category || *category == QLatin1String(code); };

    // Expenses carry their own category code, so they are read whatever the category and filtered
    // in SQL. The teacher and driver sources have a fixed code and are skipped as a whole when
    // another one is asked for.
    if (sources.expenses) read_source(s, expenses_query(), start, end, category, out);
    if (sources.teachers && wants(expense_category::REM_ENSEIGNANTS)) {
        read_source(s,
                    settlement_query("REGLEMENT_ENSEIGNANT", "REGLEMENTS_ENSEIGNANTS",
                                     "PERIODES_REMUNERATION_ENSEIGNANTS", "ENSEIGNANTS", "enseignant_id",
                                     "'REM_ENSEIGNANTS'"),
                    start, end, category, out);
        read_source(s,
                    advance_query("AVANCE_ENSEIGNANT", "AVANCES_ENSEIGNANTS", "ENSEIGNANTS", "enseignant_id",
                                  "'REM_ENSEIGNANTS'"),
                    start, end, category, out);
    }
    if (sources.drivers && wants(expense_category::SAL_CHAUFFEURS)) {
        read_source(
            s,
            settlement_query("REGLEMENT_CHAUFFEUR", "REGLEMENTS_CHAUFFEURS", "PERIODES_PAIE_CHAUFFEURS",
                             "CHAUFFEURS", "chauffeur_id", "'SAL_CHAUFFEURS'"),
            start, end, category, out);
        read_source(s,
                    advance_query("AVANCE_CHAUFFEUR", "AVANCES_CHAUFFEURS", "CHAUFFEURS", "chauffeur_id",
                                  "'SAL_CHAUFFEURS'"),
                    start, end, category, out);
    }
    if (sources.staff) {
        // Filed under the person's current category, so a change of category moves their past lines.
        auto settlements =
            settlement_query("REGLEMENT_PERSONNEL", "REGLEMENTS_PERSONNEL", "PERIODES_PAIE_PERSONNEL",
                             "PERSONNEL_SALARIE", "personnel_id", "x.categorie");
        // The builder leaves this clause empty. Without the replacement, read_source() would drop
        // the filter and return staff lines of other categories too.
        settlements.category_sql = " AND x.categorie = ?";
        read_source(s, settlements, start, end, category, out);
        auto advances = advance_query("AVANCE_PERSONNEL", "AVANCES_PERSONNEL", "PERSONNEL_SALARIE",
                                      "personnel_id", "x.categorie");
        advances.category_sql = " AND x.categorie = ?";
        read_source(s, advances, start, end, category, out);
    }
    std::sort(out.begin(), out.end(), newer);
    return out;
}

std::vector<Outflow> visible_outflows(db::Session& s, const Actor& actor, const QDate& start,
                                      const QDate& end, const std::optional<QString>& category) {
    // Lacking this permission refuses the call, whereas lacking a pay permission only leaves those
    // lines out of the result.
    actor.require(perm::DEPENSES_VOIR);
    return outflows(s, start, end, category, visible_sources(actor));
}

// Categories come in the order they first appear in the newest-first list, and one without any
// outflow in the period has no entry.
std::vector<std::pair<QString, Decimal>> outflows_by_category(db::Session& s, const QDate& start,
                                                              const QDate& end) {
    std::vector<std::pair<QString, Decimal>> totals;
    for (const auto& line : outflows(s, start, end)) {
        auto it = std::find_if(totals.begin(), totals.end(),
                               [&](const auto& t) { return t.first == line.category; });
        // Inserting may move the vector's storage, so the iterator is taken again from insert()
        // before the amount is added.
        if (it == totals.end()) it = totals.insert(totals.end(), {line.category, ZERO});
        it->second += line.amount;
    }
    return totals;
}

// Equals the sum of the outflows_by_category() totals for the same dates; a period without lines
// gives ZERO.
Decimal outflows_total(db::Session& s, const QDate& start, const QDate& end) {
    Decimal total = ZERO;
    for (const auto& line : outflows(s, start, end)) total += line.amount;
    return total;
}

}  // namespace darsova::services::expense_service
