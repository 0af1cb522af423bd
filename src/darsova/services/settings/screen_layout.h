#pragma once
// How the user arranged a screen, kept with the other settings so that it follows the database
// it was made on (a restored backup brings its own): the share of two lists stacked one over the
// other that the user gave the upper one by dragging the line between them.
#include <QString>
#include <optional>

#include "darsova/database/engine.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::settings {

// The upper list's share of the pair named `name`, held within 5 % and 95 %; nullopt when the user
// never moved it or what is stored does not read as a share (not above 0 and below 1).
std::optional<double> list_split(db::Session& s, const QString& name);

// Stores it, held within 5 % and 95 %. No permission and no audit record: it is a place on the
// screen, not a record of the centre.
void save_list_split(db::Session& s, const Actor& actor, const QString& name, double share);

}  // namespace darsova::services::settings
