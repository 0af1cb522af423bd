#pragma once
// Driver alerts: licences missing, unverified, expired or expiring, and contracts ended or ending,
// for every driver who is not archived, computed afresh at each call.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/services/drivers/drivers.h"

namespace darsova::services::drivers {

// The alert kinds in their sort rank, most urgent first; shown through "transport.alert_" + kind.
inline constexpr std::array<const char*, 6> ALERT_KINDS = {"PERMIS_EXPIRE",      "PERMIS_ABSENT",
                                                           "PERMIS_NON_VERIFIE", "CONTRAT_EXPIRE",
                                                           "PERMIS_PROCHE",      "CONTRAT_PROCHE"};

struct Alert {
    QString kind;
    Id driver_id = 0;
    QString driver;            // nom_complet
    std::optional<QDate> due;  // none for "PERMIS_ABSENT" and "PERMIS_NON_VERIFIE"
    std::optional<int> days;   // due minus the reference day; none exactly when due is none
    QString detail;            // licence number, contract reference, or empty
};

// The day counts of the alert setting `code`, each once, largest first: empty when the setting is
// missing, switched off or holds none; {30} when a count is not a whole number.
std::vector<int> alert_delays(db::Session& s, const QString& code);

// The alerts of every driver not "ARCHIVE" on `today` (the current date when none), by kind rank,
// then days (none counting as 0), ties in driver identifier order. The windows are the largest
// counts of "PERMIS" and "CONTRAT_CHAUFFEUR". Demands nothing, writes nothing; a few queries
// whatever the number of drivers.
std::vector<Alert> driver_alerts(db::Session& s, const std::optional<QDate>& today = std::nullopt);

}  // namespace darsova::services::drivers
