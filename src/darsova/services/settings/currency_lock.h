#pragma once
// The display currency as the settings store keeps it: the code chosen, and the lock that freezes
// it once money is recorded or once it has been chosen. The currency itself (its registry and how
// amounts are written) is shared by every module (i18n/currency.h); only its storage lives
// here, with its permission and its audit record.
#include <QString>

#include "darsova/database/engine.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::settings {

// Whether any movement of money is recorded, cancelled ones included.
bool has_financial_data(db::Session& s);
// Whether the currency can no longer change: chosen for good, or money recorded.
bool currency_locked(db::Session& s);
// The first setup's choice (an unknown code gives the default), stored and locked at once.
void set_first_currency(db::Session& s, const QString& code);
// The stored currency made the display one; returns its code.
QString load_currency(db::Session& s);
// The settings screen's change, refused once locked; locks it and leaves one audit record.
void save_currency(db::Session& s, const Actor& actor, const QString& code);

}  // namespace darsova::services::settings
