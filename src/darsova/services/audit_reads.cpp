#include "darsova/services/audit_reads.h"

#include <string>

#include "darsova/database/sql_functions.h"
#include "darsova/foundation/text.h"
#include "darsova/services/common.h"

namespace darsova::services::audit_reads {

namespace {

// The WHERE clause of a filter and its values, in the order of their "?".
struct Where {
    std::string sql;
    std::vector<db::SqlValue> args;
};

// The column holds the folded text (two values: the LIKE pattern of the needle, then the needle).
// SQLite's LIKE ignores the case of ASCII letters exactly as full Unicode folding does; a text that holds
// other characters (more bytes than characters in UTF-8) and is not found so is folded and searched
// again, so that only those texts pay for the folding function.
std::string contains(const std::string& column) {
    return "(" + column + " LIKE ? ESCAPE '\\' OR (length(" + column + ") <> length(CAST(" + column +
           " AS BLOB)) AND instr(" + db::FOLD_FUNCTION + "(" + column + "), ?) > 0))";
}

Where where_of(const AuditFilter& f) {
    Where w;
    // Whole days: from the first day's midnight to the midnight after the last day, excluded.
    w.sql = " WHERE horodatage >= ? AND horodatage < ?";
    w.args = {db::to_sql(f.from), db::to_sql(f.to.addDays(1))};
    if (f.user) {
        w.sql += " AND nom_utilisateur = ?";
        w.args.push_back(db::to_sql(*f.user));
    }
    if (f.entity) {
        w.sql += " AND entite = ?";
        w.args.push_back(db::to_sql(*f.entity));
    }
    const QString text = f.text.trimmed();
    if (!text.isEmpty()) {
        const QString needle = text::fold_case(text);
        w.sql += " AND (" + contains("action") + " OR " + contains("details") + ")";
        for (int column = 0; column < 2; ++column) {
            w.args.push_back(db::to_sql(common::like_contains(needle)));
            w.args.push_back(db::to_sql(needle));
        }
    }
    return w;
}

void bind(db::Statement& st, const std::vector<db::SqlValue>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) st.bind(static_cast<int>(i) + 1, args[i]);
}

}  // namespace

AuditChoices audit_choices(db::Session& s) {
    AuditChoices out;
    s.each("SELECT nom_utilisateur FROM UTILISATEURS ORDER BY nom_utilisateur",
           [&](const db::Statement& st) { out.users.push_back(st.column_text(0)); });
    // One index seek per distinct table rather than a walk over every record of the journal.
    s.each(
        "WITH RECURSIVE e(v) AS (SELECT MIN(entite) FROM JOURNAL_AUDIT UNION ALL "
        "SELECT (SELECT MIN(entite) FROM JOURNAL_AUDIT WHERE entite > e.v) FROM e WHERE e.v IS NOT NULL) "
        "SELECT v FROM e WHERE v IS NOT NULL",
        [&](const db::Statement& st) { out.entities.push_back(st.column_text(0)); });
    return out;
}

AuditResult audit_rows(db::Session& s, const AuditFilter& filter) {
    AuditResult out;
    const Where w = where_of(filter);
    {
        auto st = s.prepare(
            "SELECT id, horodatage, nom_utilisateur, action, entite, entite_id, details FROM "
            "JOURNAL_AUDIT" +
            w.sql + " ORDER BY id DESC LIMIT ?");
        bind(st, w.args);
        st.bind(static_cast<int>(w.args.size()) + 1, db::to_sql(filter.limit));
        while (st.step()) {
            AuditRow r;
            r.id = st.column_int64(0);
            r.horodatage = st.get<QDateTime>(1);
            r.nom_utilisateur = st.get<std::optional<QString>>(2);
            r.action = st.column_text(3);
            r.entite = st.column_text(4);
            r.entite_id = st.get<std::optional<QString>>(5);
            r.details = st.get<std::optional<QString>>(6);
            out.rows.push_back(std::move(r));
        }
    }
    out.matched = static_cast<long long>(out.rows.size());
    if (out.matched < filter.limit) return out;  // all of them were read
    auto count = s.prepare("SELECT COUNT(*) FROM JOURNAL_AUDIT" + w.sql);
    bind(count, w.args);
    if (count.step()) out.matched = count.column_int64(0);
    return out;
}

}  // namespace darsova::services::audit_reads
