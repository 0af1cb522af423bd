#pragma once
// Dues of the months after the end of the group enrolment or transport registration they bill.
// A month after a student's end is never owed: the end cancels its due when nothing was paid on
// it, and a due it keeps holds exactly what stays paid on it (so no list, balance or cash desk
// shows it owed); once a cancelled payment leaves nothing paid on it, it goes as the end would
// have sent it. A month that another enrolment of the subject (or registration of the year) covers
// is still attended: its kept due stays billed in full. No permission here: the calling operation
// demands its own and writes its own audit records; nothing commits.
#include <QDate>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models.h"

namespace darsova::services::finance {

using Id = std::int64_t;

// Whether the enrolment began, from its stored dates alone: one that runs did; one that ended did
// unless its end lies before its first day, the form in which an enrolment cancelled before it
// began is stored. One ended on its first day began: that day is its only one.
bool began(const models::InscriptionGroupe& ig);

// The last day whose month an ended enrolment bills: its end, or for one that never began the
// day before its first month, so that it bills none. None while it runs.
std::optional<QDate> billed_until(const models::InscriptionGroupe& ig);

// Those of the given dues whose month begins after the day their ended enrolment or registration
// bills until.
std::set<Id> dues_after_end(db::Session& s, const std::vector<Id>& due_ids);

// Those of the given dues that are owed nothing more, whatever they hold: of a month after their
// end that no other enrolment of the subject (or registration of the year) covers. The cash desk
// never offers them; the rule keeps them with nothing left on them.
std::set<Id> dues_not_owed(db::Session& s, const std::vector<Id>& due_ids);

struct AfterEnd {
    std::vector<models::Echeance> cancelled;  // as stored now
    // Kept dues brought down to what is paid on them: each as stored now, with its amount before.
    std::vector<std::pair<models::Echeance, Money>> settled;
};

// Brings those of the given dues of a month after their end to the rule: cancelled, with their
// end's reason, when nothing is paid on them any more; otherwise, unless another enrolment or
// registration covers the month, their amount lowered to what is paid. A month that a cancellation
// leaves unbilled for the student (a transfer, or a registration taken again, skipped the month
// the ended one kept) is billed to the student's enrolment in the same subject, or registration of
// the same year, that covers it, as it would have been had the end cancelled the due.
AfterEnd settle_after_end(db::Session& s, const std::vector<Id>& due_ids);

// settle_after_end over the live dues of the enrolment, or else the transport registration, that
// has just ended: those its end kept because something was paid on them.
void settle_kept_after_end(db::Session& s, std::optional<Id> inscription_groupe_id,
                           std::optional<Id> inscription_transport_id = std::nullopt);

// Dues of a month after their end left owed: a payment cancelled by an earlier version of the
// program left some with nothing paid, or owed for more than was paid, and such a due showed as
// owed by a student who had left. Each is brought to the rule as settle_after_end does, audited
// as the program's own cancellation or adjustment of the due. Never touches the month of an end
// or an earlier one of an enrolment that began. Run at start-up and after a restore, once per
// database (a marker in the settings says it was done); finds nothing on a database where this
// never happened. The number of dues changed.
int repair_unpaid_after_end(db::Session& s);

}  // namespace darsova::services::finance
