#pragma once
// The subjects column of the teacher rows: each teacher's subject abbreviations, read for every
// teacher at once so that a list costs one query whatever its length.
#include <QString>
#include <cstdint>
#include <map>

#include "darsova/database/engine.h"

namespace darsova::ui::attendance {

// Teacher identifier -> the abbreviations of all the teacher's subjects (active or not), joined by
// ", " in the order the teacher's subject links were stored. A teacher without subjects is absent
// from the map (its cell is empty).
std::map<std::int64_t, QString> subjects_by_teacher(db::Session& s);

}  // namespace darsova::ui::attendance
