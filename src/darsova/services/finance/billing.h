#pragma once
// Monthly billing: the dues of group enrolments and transport registrations at the tariff frozen
// in them, the registration fee of a school year, each hung under the one invoice of its student,
// year and month ("FA" + YYYYMM + "-" + five digits), and the cancellation of the unpaid dues of an
// enrolment for the months after its end. No permission and no audit record here: the calling
// operation demands its own and writes its own; nothing commits.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/money.h"

namespace darsova::services::finance {

using Id = std::int64_t;

// What a generated due bills; a caller gives at most one of the two.
struct DueLinks {
    std::optional<Id> inscription_groupe_id;
    std::optional<Id> inscription_transport_id;
};

// Creates one due under its invoice: the month checked by common::require_month_key first, the
// reduction cut down to the amount (a negative one is
// left for the table's check to refuse). Nothing at all, not even the invoice, for an amount of
// 0.00 or less.
std::optional<models::Echeance> add_due(db::Session& s, const models::AnneeScolaire& year, Id eleve_id,
                                        const QString& mois, const QString& categorie, const QString& libelle,
                                        const Money& amount, const Money& reduction,
                                        const DueLinks& links = {});

// One "SCOLARITE" due per month from the enrolment's start to its end (or the year's end, whichever
// comes first); months are billed whole. A month is skipped when it already holds a due that is
// not cancelled, of this enrolment or of an ended enrolment of the same student in the same
// subject and year: a transfer, or enrolling again after a cancellation, leaves the old
// enrolment's dues of its last month and of the later months paid in part in force, and one month
// of one subject is billed once. The new dues, in month order.
std::vector<models::Echeance> generate_group_dues(db::Session& s, const models::InscriptionGroupe& ig);

// The year's registration fee ("Frais d'inscription <year>") unless the fee is 0.00 or the student
// already has an "INSCRIPTION" due of the year that is not cancelled.
std::optional<models::Echeance> generate_registration_fee(db::Session& s,
                                                          const models::InscriptionAnnuelle& ins);

// One "TRANSPORT" due ("Transport <group code>") per month of the registration within its year, at
// its own frozen fee. A month that already holds a live due of an ended registration of the same
// student and year (cancelled and taken again) is billed once: the month of the change stays the
// ended one's; a later one it kept passes to this registration, re-billed at this one's fee and
// label with what was paid on it (passes_to, rebill), unless more was paid on it than this fee.
std::vector<models::Echeance> generate_transport_dues(db::Session& s, const models::InscriptionTransport& it);

// The due of one month of the enrolment (or registration), billed as generate_group_dues (or
// generate_transport_dues) bills its months, whatever the month already holds: for a month the
// caller has found unbilled.
std::optional<models::Echeance> bill_month(db::Session& s, const models::InscriptionGroupe& ig,
                                           const QString& mois);
std::optional<models::Echeance> bill_month(db::Session& s, const models::InscriptionTransport& it,
                                           const QString& mois);

// Cancels, with the reason, the unpaid dues of the enrolment (or, when no enrolment is given, of
// the transport registration) whose month begins after `end`; dues that received a payment stay
// and are counted as kept. Returns (cancelled, kept); (0, 0) without any identifier.
std::pair<int, int> cancel_dues_after(db::Session& s, const QDate& end, const QString& reason,
                                      std::optional<Id> inscription_groupe_id = std::nullopt,
                                      std::optional<Id> inscription_transport_id = std::nullopt);

}  // namespace darsova::services::finance
