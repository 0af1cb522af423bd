#pragma once
// The rows of the print centre's students lists: the active students of a school year (or of
// every year), narrowed by level, subject, group and district, and the same list grouped by
// district label. Read only: no permission, no journal record, nothing written; a fixed number of
// statements whatever the rows.
//
// Why not the students page's reader (reads::student_rows) and its row: the page lists a search
// (the typed text, a status, a district), by name, with the reference parent's CIN, at most the
// search's limit; the page's export prints what the page shows. The print centre's list is the
// active students of a school year chosen by its teaching (level, subject, group), ordered by the
// year's level, with the financial parent's name and telephone, and no limit. Neither selection,
// order nor columns are shared: one row for both would carry each list's columns empty in the other.
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace darsova::db {
class Session;
}

namespace darsova::services::students::printed_lists {

// One printed line; copied values, so it outlives its session. A missing value is the empty text.
struct StudentRow {
    std::int64_t eleve_id = 0;
    QString code, nom, prenom, sexe;
    QString niveau;  // the level code of the year's registration; empty without a year
    QString telephone;
    QString quartier;  // the district's label in the display language
    QString parent;    // the financial parent's full name
    QString parent_tel;
};

// The filters by their parameter names; none or 0 is no filter (an absent year reads every
// active student, and then the level filter has no effect).
struct StudentFilters {
    std::optional<std::int64_t> annee_id;
    std::optional<std::int64_t> niveau_id;
    std::optional<std::int64_t> matiere_id;
    std::optional<std::int64_t> groupe_id;
    std::optional<std::int64_t> quartier_id;
};

// Whether a filter identifier applies: none and 0 both mean "any".
bool filter_given(const std::optional<std::int64_t>& id);

// Sorted by (level code, family name, given name), each compared by code point, stably.
std::vector<StudentRow> students_list(db::Session& s, const StudentFilters& filters);
// students_list of the year alone grouped by district label ("—" without one), keys ascending by
// code point, each group in the list's order.
std::map<QString, std::vector<StudentRow>> students_by_district(db::Session& s,
                                                                std::optional<std::int64_t> annee_id);

}  // namespace darsova::services::students::printed_lists
