#pragma once
// What the backup tab of the settings screen shows, ready to show: the three backup settings as
// its fields hold them and the history of recorded backups.
#include <QString>
#include <cstdint>
#include <vector>

#include "darsova/database/engine.h"

namespace darsova::services::backup::reads {

// A size in bytes as the history shows it: kibibytes to the nearest whole number (an exact half
// to the even neighbour), a space between groups of three digits, then " Ko".
QString size_text(std::int64_t bytes);

struct HistoryRow {
    std::int64_t id = 0;
    QString date;       // dd/MM/yyyy HH:mm
    QString kind;       // translated
    QString file;       // the archive's file name, without its folder
    QString size;       // size_text
    QString integrity;  // translated yes / no
};

struct BackupSettings {
    QString folder;  // empty: the default folder
    long long every_hours = 24;
    long long keep = 30;
    std::vector<HistoryRow> history;  // newest first
};
// A stored period or count that is not a whole number throws "errors.backup_settings"; an empty
// period reads 0 (off), an empty count 30.
BackupSettings backup_settings(db::Session& s);

}  // namespace darsova::services::backup::reads
