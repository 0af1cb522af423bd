#pragma once
// Reads shared by the attendance and assessment services: the enrolments of a group that count
// on a date, read together with their students' code and names in one query, so that a roll call
// or a results table costs the same number of queries whatever the size of the group.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"

namespace darsova::services::attendance::detail {

// The entity's columns prefixed with a table alias ("a"."id", ...), in read_row order.
template <class Entity>
std::string qualified_columns(const char* alias) {
    std::string out;
    db::detail::for_each_column<Entity>([&](const auto& c) {
        if (!out.empty()) out += ", ";
        out += alias;
        out += ".\"";
        out += c.name;
        out += '"';
    });
    return out;
}

template <class Entity>
int column_count() {
    int n = 0;
    db::detail::for_each_column<Entity>([&](const auto&) { ++n; });
    return n;
}

// An enrolment with what a roll call shows of its student.
struct EnrolledStudent {
    models::InscriptionGroupe enrolment;
    QString code;
    QString nom;
    QString prenom;
    QString nom_complet() const { return nom + QLatin1Char(' ') + prenom; }
};

// The group's enrolments that count on `day`: started on or before it, not ended before it, and
// either still "ACTIVE" or ended (an enrolment closed without an end date counts on no day).
// Ordered by family name then given name in character-code order; ties keep the stored order.
std::vector<EnrolledStudent> enrolments_on(db::Session& s, std::int64_t group_id, const QDate& day);

// A free text as stored (a roll call remark, an absence reason): trimmed, and none when nothing is
// left.
std::optional<QString> clean_text(const std::optional<QString>& text);

}  // namespace darsova::services::attendance::detail
