/*
 * Binds the generic advance operations of pay_ledger to drivers by passing Ledger as the template
 * argument, so recording, imputing, balances and listing share that implementation. Cancelling is
 * the exception and is written out here: it checks permission, reason, existence, status and
 * imputations in that order, and only then changes the row and writes the audit record.
 */
#include "darsova/services/driver_advances.h"

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/audit_service.h"
#include "darsova/services/common.h"
#include "darsova/services/pay_ledger.h"
#include "darsova/services/payroll_common.h"

namespace darsova::services::driver_payroll_service {

using audit_service::audit;
using common::money;
using common::positive_money;
using models::AvanceChauffeur;
using models::ImputationAvanceChauffeur;

namespace {

AvanceChauffeur advance_or_nf(db::Session& s, Id advance_id) {
    return pay_ledger::advance_by_id<Ledger>(s, advance_id);
}

}  // namespace

AvanceChauffeur record_advance(db::Session& s, const Actor& actor, Id driver_id, const Money& amount,
                               Id mode_id, const std::optional<QDate>& when,
                               const std::optional<QString>& reason) {
    return pay_ledger::record_advance<Ledger>(s, actor, driver_id, amount, mode_id, when, reason);
}

Decimal advance_imputed(db::Session& s, Id advance_id) {
    return pay_ledger::advance_imputed<Ledger>(s, advance_id);
}

Decimal advance_balance(db::Session& s, Id advance_id) {
    return pay_ledger::advance_balance<Ledger>(s, advance_id);
}

ImputationAvanceChauffeur impute_advance(db::Session& s, const Actor& actor, Id advance_id, Id period_id,
                                         const Money& amount) {
    return pay_ledger::impute_advance<Ledger>(s, actor, advance_id, period_id, amount);
}

void cancel_advance(db::Session& s, const Actor& actor, Id advance_id, const std::optional<QString>& reason) {
    actor.require(perm::PAIE_CHAUFFEURS_GERER);
    // The reason is stripped for this test only, so one made of spaces is refused. Passing it also
    // guarantees that the optional holds a value when the audit record dereferences it.
    if (text::strip(reason.value_or(QString())).isEmpty())
        throw BusinessError(QStringLiteral("errors.reason_required"));
    auto advance = advance_or_nf(s, advance_id);
    if (advance.statut != status::VALIDE) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    // One imputed cent is enough to refuse: cancelling an advance of 500.00 with 0.01 charged
    // would leave a month reduced by an advance that no longer counts.
    if (advance_imputed(s, advance.id) > payroll_common::ZERO)
        throw BusinessError(QStringLiteral("errors.advance_already_imputed"));
    advance.statut = status::ANNULEE;
    db::update(s, advance);
    // The record is filed under the driver, not the advance, whose identifier goes in the details
    // along with the reason as it was given.
    audit(s, actor, QStringLiteral("ANNULATION_AVANCE"), QStringLiteral("CHAUFFEURS"), advance.chauffeur_id,
          Json{{"avance_id", advance.id}, {"motif", *reason}});
}

std::vector<std::tuple<AvanceChauffeur, Decimal, Decimal>> driver_advances(db::Session& s, Id driver_id) {
    return pay_ledger::advances_of<Ledger>(s, driver_id);
}

}  // namespace darsova::services::driver_payroll_service
