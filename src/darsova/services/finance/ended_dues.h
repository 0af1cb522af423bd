#pragma once
// Dues of the months after the end of the group enrolment or transport registration they bill.
// The end cancels them unless something was paid on them; one it kept is owed only for what was
// paid on it, so the cash desk never offers it, and once a cancelled payment leaves nothing paid
// on it, it goes as the end would have sent it. No permission and no audit record here: the calling
// operation demands its own and writes its own; nothing commits.
#include <cstdint>
#include <set>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models.h"

namespace darsova::services::finance {

using Id = std::int64_t;

// Those of the given dues whose month begins after the end of their ended enrolment or
// registration. An enrolment ended before its first day never began: its first month is after
// its end too, as its end judged it.
std::set<Id> dues_after_end(db::Session& s, const std::vector<Id>& due_ids);

// Cancels, with their end's reason, those of the given dues of a month after their end that have
// nothing paid on them any more. A month that this leaves unbilled for the student (a transfer, or
// a registration taken again, skipped the month the ended one kept) is billed to the student's
// enrolment in the same subject, or registration of the same year, that covers it, as it would
// have been had the end cancelled the due. The dues cancelled, as stored now.
std::vector<models::Echeance> cancel_unpaid_after_end(db::Session& s, const std::vector<Id>& due_ids);

// Dues of a month after their end left owed with nothing paid on them: the end never leaves one
// so, but a payment cancelled by an earlier version of the program did, and such a due showed as
// owed by a student who had left. Each goes as cancel_unpaid_after_end sends it, audited as a due's
// cancellation by the program itself. Run at start-up and after a restore, once per database (a
// marker in the settings says it was done); finds nothing on a database where this never
// happened. The number of dues cancelled.
int repair_unpaid_after_end(db::Session& s);

}  // namespace darsova::services::finance
