#pragma once
// The print centre's students lists: the numbered landscape list under the caption of its
// filters, its rows for the Excel export, and the students grouped by district. Each PDF demands
// "documents.voir" before reading anything and adds one "IMPRESSION" record on "ELEVES" to the
// caller's write session once the file is written; the file reaches its path only when that
// session commits. Each returns path.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/foundation/value.h"
#include "darsova/reports/excel.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/students/printed_lists.h"

namespace darsova::reports::student_list_reports {

using services::students::printed_lists::StudentFilters;

// The translation keys of the eight columns, in order.
inline constexpr std::array<const char*, 8> STUDENT_HEADERS{
    "students.code",  "students.last_name", "students.first_name", "registrations.level",
    "students.phone", "students.district",  "finance.parent",      "parents.phone"};

struct Rows {
    QStringList headers;
    std::vector<std::vector<i18n::Value>> rows;
};

// The eight translated headers and one row of eight texts per student; no permission (the print
// centre demands "documents.exporter" first).
Rows students_rows(db::Session& s, const StudentFilters& filters);
// The same rows for the workbook, each made only as it is written (the students are read at once).
struct Sheet {
    QStringList headers;
    excel::RowSource rows;
};
Sheet students_sheet(db::Session& s, const StudentFilters& filters);
// (label, value) for each given filter, in the order year, level, subject, group, district.
// A filter naming no row throws NotFound.
std::vector<std::pair<QString, QString>> filters_caption(db::Session& s, const StudentFilters& filters);

// Always landscape; {"document": "liste_eleves", "lignes": n}.
QString students_list_pdf(db::Session& s, const QString& path, const services::Actor& actor,
                          const StudentFilters& filters);
// One "h2" heading "label — n" and one table per district; {"document": "eleves_par_quartier"}.
QString students_by_district_pdf(db::Session& s, std::optional<std::int64_t> annee_id, const QString& path,
                                 const services::Actor& actor);

}  // namespace darsova::reports::student_list_reports
