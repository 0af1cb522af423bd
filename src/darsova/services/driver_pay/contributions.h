#pragma once
// Social contributions and taxes (CNSS, AMO, IR...): their definitions, their dated rates with
// the regulatory reference and the user who validated them, and the centre's choice to follow
// them in driver pay. Nothing is provided by default: the person in charge of accounting enters
// the rates in force, and a rate entered here is validated by the actor who enters it. The
// writers demand "parametres.cotisations", write one audit record and never commit.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

#include "darsova/database/engine.h"
#include "darsova/database/models/admin.h"
#include "darsova/foundation/money.h"
#include "darsova/foundation/value.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::driver_pay {

using Id = std::int64_t;

// Creates (contribution_id none) or updates a contribution. The code is stored stripped and in
// upper case and is unique; the nature is exactly "COTISATION" or "IMPOT"; a blank Arabic label
// takes the French one. Audited "COTISATION" on "PARAMETRES_COTISATIONS".
models::ParametreCotisation save_contribution(db::Session& s, const Actor& actor, const QString& code,
                                              const QString& libelle_fr,
                                              const std::optional<QString>& libelle_ar,
                                              const QString& nature = QStringLiteral("COTISATION"),
                                              const std::optional<Id>& contribution_id = std::nullopt,
                                              bool active = true);

// Adds a rate in force from `start`, later than every start of the contribution; the rates still
// open or ending on or after `start` end the day before. Both rates lie in [0, 100] (percent); a
// rate that is not a decimal number is a programming error (DecimalError), not a refusal. The
// ceiling is none for none or 0. Audited "TAUX_COTISATION".
models::HistoriqueParametreCotisation add_rate(db::Session& s, const Actor& actor, Id contribution_id,
                                               const i18n::Value& salarial, const i18n::Value& patronal,
                                               const QDate& start, const QString& reference,
                                               const std::optional<Money>& ceiling = {});

// Stores "paie.cotisations_chauffeurs" as "1" or "0". Audited "PARAMETRE" on "PARAMETRES".
void set_driver_contributions_enabled(db::Session& s, const Actor& actor, bool enabled);

}  // namespace darsova::services::driver_pay
