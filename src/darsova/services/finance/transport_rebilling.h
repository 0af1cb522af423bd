#pragma once
// Transport months that pass from a registration that ended to the one that took the student
// again in the same year. Each registration bills its months at its own frozen fee and under its
// own group's label: the month of the change stays the ended one's, and a later month it kept
// (paid ahead) passes to the new one, re-billed at the new fee, as long as that fee still holds
// what was paid on it. No permission here; the start-up repair writes its own audit records;
// nothing commits.
#include <QString>
#include <cstdint>

#include "darsova/database/engine.h"
#include "darsova/database/models.h"

namespace darsova::services::finance {

using Id = std::int64_t;

// "Transport " and the code of the registration's group: the label of its dues.
QString transport_label(db::Session& s, const models::InscriptionTransport& it);

// Whether the due, a live transport due of an ended registration, passes to `taker`, the
// registration of the same student and year that covers its month: its month begins after the
// ended one's end, and `taker`'s fee is not below what is paid on it (a due's amount never falls
// below what was paid on it: such a due stays, paid, with the registration it was paid for, and
// goes as any month after an end goes once its payment is cancelled).
bool passes_to(const models::Echeance& due, const models::InscriptionTransport& ended,
               const models::InscriptionTransport& taker);

// Links the due to `taker` and bills it at `taker`'s fee and label, what was paid on it staying.
void rebill(db::Session& s, models::Echeance& due, const models::InscriptionTransport& taker);

// Databases where an earlier version moved every later month to the new registration at the old
// fee and label, or billed a month to both: each moved due goes where passes_to sends it (back to
// the registration that ended, or re-billed at the new one's fee), and of two unpaid live
// transport dues of one student and month the one of the registration that does not bill the
// month is cancelled. Each due changed is journalled by the program itself
// ("REFACTURATION_ECHEANCE" or "ANNULATION_ECHEANCE" on "ECHEANCES"). Run at start-up and after a
// restore, once per database (a marker in the settings). The number of dues changed.
int repair_transport_rebilling(db::Session& s);

}  // namespace darsova::services::finance
