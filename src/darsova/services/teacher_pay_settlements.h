#pragma once
// Teacher pay: the money side of a computed month. Advances paid ahead and imputed whole to one
// month of the same teacher, settlements up to what remains due and their cancellation, the
// summary of a month, the month overview of the teachers to pay, and the closing and justified
// reopening of a month.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/services/money.h"
#include "darsova/services/security.h"

namespace darsova::services::teacher_payroll_service {

using Id = std::int64_t;

// The summary of one teacher pay month.
struct TeacherPaySummary {
    Id period_id;
    QString mois;
    std::optional<QString> mode;     // of the current calculation; none without one
    std::optional<Decimal> calcule;  // its amount; none without one
    Decimal avances;                 // valid advances imputed to the month
    Decimal paye;                    // valid settlements of the month
    QString statut;                  // payroll_common::payment_status

    // What remains to pay (negative when more was advanced and paid than computed).
    Decimal reste() const;
};

// Records an advance to the teacher, imputed at once to `period_id` when given;
// "paie_enseignants.gerer". An inactive payment mode is refused, as at the cash desk; a date given
// but invalid, with "errors.invalid_date".
models::AvanceEnseignant record_advance(db::Session& s, const Actor& actor, Id teacher_id,
                                        const Money& amount, Id mode_id,
                                        const std::optional<QDate>& when = std::nullopt,
                                        const QString& reason = QString(),
                                        const std::optional<Id>& period_id = std::nullopt);

// Imputes a whole valid advance, not imputed yet, to a month of its teacher that is not closed;
// "paie_enseignants.gerer". A computed month takes no more than it still owes:
// "errors.imputation_exceeds_due" (`rest`).
void impute_advance(db::Session& s, const Actor& actor, Id advance_id, Id period_id);

// Settles a computed month that is not closed, up to what remains due; "paie_enseignants.gerer".
// An inactive payment mode is refused, as at the cash desk; a date given but invalid, with
// "errors.invalid_date".
models::ReglementEnseignant record_payment(db::Session& s, const Actor& actor, Id period_id,
                                           const Money& amount, Id mode_id,
                                           const std::optional<QDate>& when = std::nullopt,
                                           const QString& reference = QString());

// Cancels a valid settlement of a month that is not closed, with its reason;
// "paie_enseignants.gerer".
void cancel_payment(db::Session& s, const Actor& actor, Id payment_id, const QString& reason);

// What the month was already given: the valid advances imputed to it plus its valid settlements,
// as summary() counts them.
Decimal settled_total(db::Session& s, Id period_id);

// The summary of an existing month. Reads only; no permission.
TeacherPaySummary summary(db::Session& s, Id period_id);

// Closes a computed month ("paie_enseignants.cloturer"), whatever remains to pay.
void close_period(db::Session& s, const Actor& actor, Id period_id, const QString& justification = QString());
// Reopens a closed month with its justification ("paie_enseignants.reouvrir"): back to
// "CALCULEE" with the same calculation.
void reopen_period(db::Session& s, const Actor& actor, Id period_id, const QString& justification);

// The teachers not archived, by name, each with the summary of their month; a teacher without a
// month and without a convention for it is left out, one with a convention gets the month
// opened. "paie_enseignants.voir". Opens months: the caller passes a write session (a read
// session is refused at once with std::logic_error). An invalid month key: "errors.invalid_month".
std::vector<std::pair<models::Enseignant, TeacherPaySummary>> month_overview(db::Session& s,
                                                                             const Actor& actor,
                                                                             const QString& mois);

}  // namespace darsova::services::teacher_payroll_service
