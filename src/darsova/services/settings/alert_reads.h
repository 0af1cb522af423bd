#pragma once
// What the alerts tab of the settings screen shows, ready to show: the counting period of the
// parents' absence alerts, the threshold with the students it lists, and the document alert
// delays.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/services/attendance/history.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::settings::reads {

// The whole school year `year_id` when it exists (whatever its status, its end still to come
// included), else the 365 days up to today, both ends included.
std::pair<QDate, QDate> absence_period(db::Session& s, std::optional<std::int64_t> year_id);

struct ParentAlertsRead {
    int threshold = 0;
    // The students and their parents' telephones are personal details: read only for an actor
    // holding "parents.voir" (allowed false: the list stays empty and unread).
    bool allowed = false;
    std::vector<attendance::ParentAlert> alerts;
};
// The threshold, and the students who reach it in the period of `year_id`.
ParentAlertsRead parent_alerts(db::Session& s, const Actor& actor, std::optional<std::int64_t> year_id);

// One document alert kind as the table shows it: its code, its label in the current language, the
// stored delays and "yes"/"no" for its state.
struct DelayRow {
    QString code;
    QString label;
    QString delays;
    bool active = true;
    QString active_text;
};
// Every alert kind, by ascending code.
std::vector<DelayRow> delay_rows(db::Session& s);
// One kind by code; nullopt when no row has it.
std::optional<DelayRow> delay_row(db::Session& s, const QString& code);

}  // namespace darsova::services::settings::reads
