#pragma once
// Which attachment files an archive holds, and whether it holds every one its database names.
#include <QString>
#include <set>
#include <utility>
#include <vector>

#include "darsova/foundation/json.h"

namespace darsova::services::backup {

// The manifest member listing the attachments that the database named but the data folder no
// longer held when the archive was made.
inline constexpr const char* ABSENT_MEMBER = "pieces_absentes";

// Whether a file name is one this program gives its archives (darsova_<kind>_<stamp>.zip).
bool is_archive_name(const QString& name);

// Every regular file under folder at any depth, by relative path with "/" separators, sorted.
// Links are neither archived nor followed: the archive holds what the program itself copied
// there. Hidden names are left out: the program gives none to an attachment, only to the copies
// that writers stage before their commit (".<name>.<token>.part", ".logo-XXXXXX.png"), which may
// vanish before the archive is closed. So are the archives of this program, should an earlier
// version have kept them among the attachments (every archive would otherwise hold the earlier
// ones). Nothing else is: where the archives go never takes an attachment out.
std::vector<std::pair<QString, QString>> attachment_files(const QString& folder);

// Of the attachments a database names, those that no entry "attachments/<path>" holds.
std::vector<QString> not_held(const std::vector<QString>& named, const std::set<QString>& entries);

// The manifest's list of attachments absent when it was made (empty when missing or malformed).
std::set<QString> absent_at_creation(const Json& manifest);

}  // namespace darsova::services::backup
