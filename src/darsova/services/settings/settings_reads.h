#pragma once
// What the settings page's tabs read, each in one call: the centre tab's values, and the payment
// modes as the payments tab lists and edits them.
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/admin.h"

namespace darsova::services::settings::reads {

// Everything the centre tab shows.
struct CentreSettings {
    std::map<QString, QString> info;  // settings::centre_info: the six fields and "logo"
    QString language;                 // "app.langue", "fr" when missing
    std::optional<bool> transport;    // none while not answered
    std::vector<std::pair<QString, std::optional<bool>>> staff;  // by category, in order
    QString paper;                                               // "A4" or "A5"
};
CentreSettings centre_settings(db::Session& s);

// Every payment mode, inactive ones included, by code.
std::vector<models::ModePaiement> payment_modes(db::Session& s);
// One mode; NotFound when it is gone.
models::ModePaiement payment_mode(db::Session& s, std::int64_t id);

}  // namespace darsova::services::settings::reads
