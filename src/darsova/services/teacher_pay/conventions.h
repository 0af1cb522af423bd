#pragma once
// Teacher pay: the dated pay conventions (percentage of the tuition billed for the teacher's
// groups, hourly rate on validated hours, or fixed monthly salary) and the dated monthly salaries,
// and the rows that govern a month. A new row starts strictly after every row of its history and
// closes the rows it supersedes on the day before; the row that governs a month is the one with
// the latest start among those covering a day of it.
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/money.h"
#include "darsova/foundation/value.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::teacher_pay {

using Id = std::int64_t;

// The pay mode codes, in the order in which they are offered.
inline constexpr std::array<const char*, 3> MODES = models::MODES_ENSEIGNANT;

// The optional values of save_convention. Rates are numbers in percent (a decimal, a whole
// number, a floating-point number read through its shortest text, or a text); the hourly rate
// is an amount.
struct ConventionOptions {
    i18n::Value rate;                                     // "POURCENTAGE": above 0, at most 100
    std::optional<Money> hourly;                          // "HEURE": required, above 0
    std::vector<std::pair<Id, i18n::Value>> group_rates;  // a particular rate per group, in this order
    QString reference;
    QString notes;  // stored in observations
};

// Opens the teacher's convention from `start`, closing the superseded ones on the day before;
// "paie_enseignants.gerer". Refused in a month the teacher's pay is closed, or later. The
// computed months it now governs are sent back to be computed.
models::ConventionRemunerationEnseignant save_convention(db::Session& s, const Actor& actor, Id teacher_id,
                                                         const QString& mode, const QDate& start,
                                                         const ConventionOptions& options = {});

// Opens the teacher's monthly salary from `start`, closing the superseded rows on the day before;
// "paie_enseignants.gerer". Closed months do not block it, and keep their figures; the computed
// monthly-mode months from `start` on are sent back to be computed.
models::HistoriqueSalaireEnseignant set_monthly_salary(db::Session& s, const Actor& actor, Id teacher_id,
                                                       const Money& amount, const QDate& start,
                                                       const QString& nature = pay_nature::BRUT);

// The convention, or salary row, that governs month `mois` of the teacher, or none. An invalid
// month key: "errors.invalid_month". The writers above refuse an invalid start date with
// "errors.invalid_date".
std::optional<models::ConventionRemunerationEnseignant> convention_for_month(db::Session& s, Id teacher_id,
                                                                             const QString& mois);
std::optional<models::HistoriqueSalaireEnseignant> salary_for_month(db::Session& s, Id teacher_id,
                                                                    const QString& mois);

// The per-group rates of a convention, in the order they were stored.
std::vector<models::TauxPourcentageGroupe> group_rates_of(db::Session& s, Id convention_id);

}  // namespace darsova::services::teacher_pay
