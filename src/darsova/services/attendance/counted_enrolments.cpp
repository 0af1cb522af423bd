/*
 * Loads a group's enrolments for a date in one joined query and sorts them in memory, and
 * normalises optional free text. The column helpers of the header tie the two halves of the query
 * together: the enrolment's columns come first, the student's three follow.
 */
#include "darsova/services/attendance/counted_enrolments.h"

#include <algorithm>

namespace darsova::services::attendance::detail {

std::optional<QString> clean_text(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString out = text->trimmed();
    if (out.isEmpty()) return std::nullopt;
    return out;
}

std::vector<EnrolledStudent> enrolments_on(db::Session& s, std::int64_t group_id, const QDate& day) {
    // Built on the first call and reused, as the column list depends on the entity alone.
    static const std::string sql =
        "SELECT " + qualified_columns<models::InscriptionGroupe>("ig") +
        ", e.code, e.nom, e.prenom FROM \"INSCRIPTIONS_GROUPES\" ig "
        "JOIN \"ELEVES\" e ON e.id = ig.eleve_id "
        "WHERE ig.groupe_id = ? AND ig.date_debut <= ? AND (ig.date_fin IS NULL OR ig.date_fin >= ?) "
        "AND (ig.statut = 'ACTIVE' OR ig.date_fin IS NOT NULL)";
    // Result columns count from 0, so with 8 enrolment columns code is at 8, nom at 9 and prenom
    // at 10.
    static const int first = column_count<models::InscriptionGroupe>();
    std::vector<EnrolledStudent> out;
    s.each(
        sql,
        [&](const db::Statement& st) {
            out.push_back({db::read_row<models::InscriptionGroupe>(st), st.column_text(first),
                           st.column_text(first + 1), st.column_text(first + 2)});
        },
        group_id, day, day);
    // QString compares UTF-16 code units: plain character order, no collation.
    std::stable_sort(out.begin(), out.end(), [](const EnrolledStudent& a, const EnrolledStudent& b) {
        // Capitals come before small letters here: "Zidi" sorts ahead of "amar".
        if (const int c = QString::compare(a.nom, b.nom); c != 0) return c < 0;
        return QString::compare(a.prenom, b.prenom) < 0;
    });
    return out;
}

}  // namespace darsova::services::attendance::detail
