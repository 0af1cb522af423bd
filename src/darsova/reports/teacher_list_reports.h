#pragma once
// The print centre's teachers list: each teacher with his subjects and his active groups, as a
// PDF and as rows for the Excel export. The PDF demands "documents.voir" before reading anything
// and adds one "IMPRESSION" record on "ENSEIGNANTS" ({"document": "liste_enseignants"}) to the
// caller's write session once the file is written; the file reaches its path only when that
// session commits.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "darsova/database/models/pedagogy.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/value.h"
#include "darsova/services/security/access_control.h"

namespace darsova::reports::teacher_list_reports {

struct TeacherLine {
    models::Enseignant teacher;
    QString subjects;                // the subjects' abbreviations joined by ", ", by abbreviation
    std::int64_t active_groups = 0;  // "ACTIF" groups of every school year
};

struct Rows {
    QStringList headers;
    std::vector<std::vector<i18n::Value>> rows;
};

// By family name (code point order), then identifier, as the teachers page lists them; only those
// of `status` unless it is empty. Three statements whatever the number of teachers. Read only.
std::vector<TeacherLine> teachers_list(db::Session& s, const QString& status = status::ACTIF);
// Seven translated headers and seven cells per active teacher (the group count as a number).
Rows teachers_rows(db::Session& s);
QString teachers_list_pdf(db::Session& s, const QString& path, const services::Actor& actor);

}  // namespace darsova::reports::teacher_list_reports
