#pragma once
// The printable weekly timetable: one row per time slot, one column per weekday that has a
// session, each cell the group, teacher and room of its sessions. A week too tall for its first
// page (a whole centre, many groups at the same hours) is printed as one week per level instead,
// each on a page of its own under the level's name, and a level's week too tall for a page as one
// week per group of the level, each under the group's name. The time column is as wide as its
// title and its longest time range, which never wrap; the days share the rest of the width. The PDF demands
// "documents.voir" before reading anything and adds one "IMPRESSION" record on "SEANCES"
// ({"document": "emploi_du_temps"}) to the caller's write session once the file is written; the
// file reaches its path only when that session commits.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::timetable_reports {

// None or 0 is no filter.
struct TimetableFilters {
    std::optional<std::int64_t> annee_id;
    std::optional<std::int64_t> teacher_id;
    std::optional<std::int64_t> group_id;
    std::optional<std::int64_t> room_id;
};

struct TimetableGrid {
    QStringList time_slots;  // "HH:mm-HH:mm", ascending ("slots" is a Qt keyword)
    std::vector<int> days;   // 1 Monday .. 7 Sunday, ascending
    std::map<std::pair<QString, int>, QStringList> cells;  // (slot, day): "group\nteacher\nroom"
    // Each session on its own, in the order read: for the weeks of one group.
    struct Entry {
        QString group, slot;
        int day = 0;
        QString text;  // "teacher\nroom"
        int level_order = 0;
        QString level;  // the group's level, in the current language
    };
    std::vector<Entry> entries;
};

// The active weekly sessions matching the filters. Read only.
TimetableGrid timetable_grid(db::Session& s, const TimetableFilters& filters);
// Always landscape; a caption of the teacher, group and room filters.
QString timetable_pdf(db::Session& s, const QString& path, const services::Actor& actor,
                      const TimetableFilters& filters);

}  // namespace darsova::reports::timetable_reports
