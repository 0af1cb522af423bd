/*
 * Reads the active students for printed lists and groups them by district. students_list assembles
 * one SQL statement from the filters given, collecting the bound values in args beside the text,
 * then adds the financial parents' contacts from a single call for all rows and sorts in memory.
 * students_by_district runs it with the year alone and deals the rows out by label, so each group
 * keeps the sorted order.
 */
#include "darsova/services/students/printed_lists.h"

#include <algorithm>
#include <string>

#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/finance/receivables.h"

namespace darsova::services::students::printed_lists {

namespace {

// Plain code point order: UTF-16 code units differ from it only for characters beyond the
// basic plane against those from U+E000, so compare as UCS-4 only when a surrogate is present.
bool before(const QString& a, const QString& b) {
    const auto surrogate = [](const QString& t) {
        return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isSurrogate(); });
    };
    // Example: U+1F600 is stored as D83D DE00, so by code units it would come before U+FF5E,
    // although its code point is higher.
    if (surrogate(a) || surrogate(b)) return a.toUcs4() < b.toUcs4();
    return a < b;
}

}  // namespace

bool filter_given(const std::optional<std::int64_t>& id) {
    return id && *id != 0;
}

std::vector<StudentRow> students_list(db::Session& s, const StudentFilters& f) {
    const bool year = filter_given(f.annee_id);
    std::string sql = "SELECT e.id, e.code, e.nom, e.prenom, e.sexe, e.telephone, q.nom_fr, q.nom_ar, ";
    std::vector<db::SqlValue> args;
    // With a year the rows start from its registrations, so a student without one is left out.
    // Both branches must supply the ninth column, which is read as index 8.
    if (year) {
        sql +=
            "n.code FROM \"INSCRIPTIONS_ANNUELLES\" ia JOIN \"ELEVES\" e ON e.id = ia.eleve_id"
            " JOIN \"NIVEAUX\" n ON n.id = ia.niveau_id";
    } else {
        sql += "NULL FROM \"ELEVES\" e";
    }
    // WHERE opens here so that each later filter can simply append an AND. Each value goes into
    // args along with its `?`, because binding follows that order.
    sql += " LEFT JOIN \"QUARTIERS\" q ON q.id = e.quartier_id WHERE e.statut = 'ACTIF'";
    if (year) {
        sql += " AND ia.annee_id = ? AND ia.statut = 'ACTIVE'";
        args.push_back(db::to_sql(*f.annee_id));
        // A level exists only through the year's registration.
        if (filter_given(f.niveau_id)) {
            sql += " AND ia.niveau_id = ?";
            args.push_back(db::to_sql(*f.niveau_id));
        }
    }
    if (filter_given(f.matiere_id) || filter_given(f.groupe_id)) {
        // Membership, not a join: a student in two matching groups stays one line.
        sql +=
            " AND e.id IN (SELECT ig.eleve_id FROM \"INSCRIPTIONS_GROUPES\" ig JOIN \"GROUPES_SCOLAIRES\" g"
            " ON g.id = ig.groupe_id WHERE ig.statut = 'ACTIVE'";
        if (filter_given(f.matiere_id)) {
            sql += " AND g.matiere_id = ?";
            args.push_back(db::to_sql(*f.matiere_id));
        }
        if (filter_given(f.groupe_id)) {
            sql += " AND ig.groupe_id = ?";
            args.push_back(db::to_sql(*f.groupe_id));
        }
        // Without a year, a group of any school year counts.
        if (year) {
            sql += " AND g.annee_id = ?";
            args.push_back(db::to_sql(*f.annee_id));
        }
        sql += ")";
    }
    if (filter_given(f.quartier_id)) {
        sql += " AND e.quartier_id = ?";
        args.push_back(db::to_sql(*f.quartier_id));
    }

    std::vector<StudentRow> rows;
    {
        auto st = db::prepare_bound(s, sql, args);
        while (st.step()) {
            StudentRow r;
            r.eleve_id = st.column_int64(0);
            r.code = st.column_text(1);
            r.nom = st.column_text(2);
            r.prenom = st.column_text(3);
            r.sexe = st.column_text(4);
            r.telephone = st.is_null(5) ? QString() : st.column_text(5);
            // One name is enough to ask for a label; with neither, quartier stays empty, which
            // students_by_district tests.
            if (!st.is_null(6) || !st.is_null(7))
                r.quartier = i18n::label(st.column_text(6), st.column_text(7));
            r.niveau = st.is_null(8) ? QString() : st.column_text(8);
            rows.push_back(std::move(r));
        }
    }
    std::vector<std::int64_t> ids;
    ids.reserve(rows.size());
    for (const auto& r : rows) ids.push_back(r.eleve_id);
    const auto parents = finance::financial_parent_contacts(s, ids);
    // A student with no entry in the map keeps both parent texts empty.
    for (auto& r : rows) {
        if (const auto p = parents.find(r.eleve_id); p != parents.end()) {
            r.parent = p->second.nom_complet();
            r.parent_tel = p->second.telephone.value_or(QString());
        }
    }
    // The SQL has no ORDER BY, so the order comes from here. Rows without a level have an empty
    // code and sort first.
    std::stable_sort(rows.begin(), rows.end(), [](const StudentRow& a, const StudentRow& b) {
        if (a.niveau != b.niveau) return before(a.niveau, b.niveau);
        if (a.nom != b.nom) return before(a.nom, b.nom);
        return before(a.prenom, b.prenom);
    });
    return rows;
}

std::map<QString, std::vector<StudentRow>> students_by_district(db::Session& s,
                                                                std::optional<std::int64_t> annee_id) {
    std::map<QString, std::vector<StudentRow>> groups;
    for (auto& r : students_list(s, StudentFilters{annee_id, {}, {}, {}, {}})) {
        // A copy, since the row and its quartier are moved away on the next line.
        const QString key = r.quartier.isEmpty() ? QStringLiteral("\u2014") : r.quartier;
        groups[key].push_back(std::move(r));
    }
    return groups;
}

}  // namespace darsova::services::students::printed_lists
