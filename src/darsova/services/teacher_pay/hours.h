#pragma once
// Teacher pay: the teaching hours validated for hourly pay. A held or replaced dated session is
// validated once, by the teacher who gave it; from then on the attendance services refuse to
// change it, and the hourly computation sums the validated minutes of a teacher's month.
#include <QString>
#include <cstdint>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::teacher_pay {

using Id = std::int64_t;

// The teacher's held or replaced sessions of the month not validated yet, by day, up to today (a
// later one has not taken place). An invalid month key: "errors.invalid_month". Reads only.
std::vector<models::SeanceRealisee> pending_hours(db::Session& s, Id teacher_id, const QString& mois);

// Validates the sessions (in the order given; one already validated is skipped) and returns how
// many this call validated; "paie_enseignants.valider_heures". A session not held is refused, so
// is one dated after today ("errors.session_future") and one in a closed month of its teacher. A
// computed hourly month that gains hours goes back to be computed.
int validate_hours(db::Session& s, const Actor& actor, const std::vector<Id>& occurrence_ids);

}  // namespace darsova::services::teacher_pay
