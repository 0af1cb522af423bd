/*
 * Writes and looks up the dated history behind a teacher's pay. Both writers check permission,
 * teacher and start date, load the existing rows, refuse a start that is not later than all of
 * theirs, end the overlapping rows, insert the new one, then withdraw affected computed months
 * through invalidate_stale and leave an audit record. The two month lookups share one template, so
 * conventions and salaries follow the same rule. Nothing is committed here: an error thrown midway
 * leaves the earlier writes for the caller's transaction to undo.
 */
#include "darsova/services/teacher_pay/conventions.h"

#include <algorithm>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/teacher_pay/pay_months.h"

namespace darsova::services::teacher_pay {

using models::ConventionRemunerationEnseignant;
using models::HistoriqueSalaireEnseignant;

namespace {

const QString kTeachers = QStringLiteral("ENSEIGNANTS");
const QString kManage = perm::PAIE_ENSEIGNANTS_GERER;

// A percentage as handed over, read exactly; none when it is absent or not a number.
std::optional<Decimal> read_rate(const i18n::Value& value) {
    const auto& v = value.variant();
    if (const auto* d = std::get_if<Decimal>(&v)) return *d;
    if (const auto* n = std::get_if<long long>(&v)) return Decimal(*n);
    if (const auto* f = std::get_if<double>(&v)) {
        // A double that cannot be turned into a Decimal becomes "no rate", so the caller reports a
        // rate error instead of letting a DecimalError escape.
        try {
            return Decimal::from_double(*f);
        } catch (const DecimalError&) {
            return std::nullopt;
        }
    }
    if (const auto* t = std::get_if<QString>(&v)) return common::parse_amount(*t);
    // Any other kind of value, a bool for instance, counts as no rate.
    return std::nullopt;
}

// A percentage above 0 and at most 100, else "errors.rate_range" (an unreadable one included).
Decimal valid_rate(const i18n::Value& value, bool absent_is_zero) {
    auto rate = read_rate(value);
    if (!rate && value.is_none() && absent_is_zero) rate = Decimal(0);
    // The emptiness test must come first, since the comparisons dereference the rate. The bounds
    // are uneven: 0 is refused, 0.5 and 100 pass, 100.01 is refused.
    if (!rate || *rate <= Decimal(0) || *rate > Decimal(100))
        throw BusinessError(QStringLiteral("errors.rate_range"));
    return *rate;
}

// A value handed over, in the audit details as it came.
Json as_received(const i18n::Value& value) {
    const auto& v = value.variant();
    if (value.is_none()) return nullptr;
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    if (const auto* n = std::get_if<long long>(&v)) return *n;
    if (const auto* f = std::get_if<double>(&v)) return *f;
    // Written as text so that the exact decimal digits reach the audit record, which a JSON
    // floating-point number could not promise.
    if (const auto* d = std::get_if<Decimal>(&v)) return d->to_string();
    return value.text().toStdString();
}

// The row itself is not used; the lookup turns an unknown identifier into NotFound before anything
// is written.
void require_teacher(db::Session& s, Id teacher_id) {
    if (!db::find<models::Enseignant>(s, teacher_id)) throw NotFound(kTeachers, teacher_id);
}

// The history rows of the teacher that cover at least one day of the month, latest start first.
template <class Row>
std::optional<Row> row_for_month(db::Session& s, Id teacher_id, const QString& mois) {
    // The bounds go into the query crosswise: a row must start by the month's last day and end no
    // earlier than its first. For March, a row running from 20 March counts, and so does one that
    // ended on 1 March. When two rows touch the month, the descending order makes the later start
    // win for the whole month.
    const auto [first, last] = common::month_bounds(common::require_month_key(mois));
    return db::select_one<Row>(s,
                               "WHERE enseignant_id = ? AND date_debut <= ? AND (date_fin IS NULL OR "
                               "date_fin >= ?) ORDER BY date_debut DESC LIMIT 1",
                               teacher_id, last, first);
}

// Ends on the day before `start` every row that is open-ended or reaches `start`.
template <class Row>
void close_superseded(db::Session& s, std::vector<Row>& rows, const QDate& start) {
    for (auto& row : rows) {
        // Rows that ended before the new start keep their dates. Callers must already have refused
        // any row starting on or after the new start; otherwise the end date set here would fall
        // before the row's own beginning. Example: an open row from 1 January and a new start on
        // 10 March give an end date of 9 March.
        if (!row.date_fin || *row.date_fin >= start) {
            row.date_fin = start.addDays(-1);
            db::update(s, row);
        }
    }
}

}  // namespace

ConventionRemunerationEnseignant save_convention(db::Session& s, const Actor& actor, Id teacher_id,
                                                 const QString& mode, const QDate& start,
                                                 const ConventionOptions& options) {
    // All checks on the convention itself run before the first write; only the particular group
    // rates are checked later, while they are being stored.
    actor.require(kManage);
    require_teacher(s, teacher_id);
    common::require_date(start);
    if (std::none_of(MODES.begin(), MODES.end(), [&](const char* m) { return mode == QLatin1String(m); }))
        throw BusinessError(QStringLiteral("errors.invalid_pay_mode"));
    // Only the value belonging to the chosen mode is validated and stored. The other one stays
    // empty even if the caller supplied it, and for the monthly mode both do.
    std::optional<Decimal> rate;
    std::optional<Money> hourly;
    if (mode == pay_mode::POURCENTAGE) rate = valid_rate(options.rate, true);
    // A missing hourly rate is passed on as a zero amount, so it goes through the same check as
    // one that was given.
    if (mode == pay_mode::HEURE) hourly = pay_ledger::positive(options.hourly.value_or(Money()));

    // The whole history is loaded once and serves twice: for the order check below and for closing
    // the superseded rows.
    auto previous = db::select<ConventionRemunerationEnseignant>(
        s, "WHERE enseignant_id = ? ORDER BY date_debut, id", teacher_id);
    // An equal start is refused too: with a convention from 1 March on record, 1 March fails and 2
    // March passes. This keeps starts distinct within a teacher's history, which the choice of the
    // latest start relies on.
    if (std::any_of(previous.begin(), previous.end(), [&](const auto& c) { return c.date_debut >= start; }))
        throw BusinessError(QStringLiteral("errors.convention_not_after_previous"));
    const QString start_month = common::month_key(start);
    // Month keys compare as text in calendar order. A start on 15 March is refused if March or any
    // later month is closed, while a closed February does not matter. The whole month of the start
    // counts because the new convention will govern all of it.
    if (s.scalar<long long>("SELECT 1 FROM PERIODES_REMUNERATION_ENSEIGNANTS WHERE enseignant_id = ? AND "
                            "statut = 'CLOTUREE' AND mois >= ? LIMIT 1",
                            teacher_id, start_month))
        throw BusinessError(QStringLiteral("errors.salary_change_closed_period"),
                            {{QStringLiteral("month"), start_month}});
    // After this the month of the start may be covered by both the old and the new row, for
    // example up to 9 March and from 10 March; the lookup then picks the new one.
    close_superseded(s, previous, start);

    ConventionRemunerationEnseignant c;
    c.enseignant_id = teacher_id;
    c.mode = mode;
    c.taux_pourcentage = rate;
    c.tarif_horaire = hourly;
    c.date_debut = start;
    if (!options.reference.isEmpty()) c.reference = options.reference;
    if (!options.notes.isEmpty()) c.observations = options.notes;
    // Must precede the group rates, whose rows carry the identifier of this convention.
    db::insert(s, c);

    Json group_details = Json::object();
    for (const auto& [group_id, value] : options.group_rates) {
        models::TauxPourcentageGroupe g;
        g.convention_id = c.id;
        g.groupe_id = group_id;
        // A particular rate has no default, so an entry without a value is refused. The convention
        // and any earlier group rows are already inserted by then, and the caller has to roll them
        // back.
        g.taux_pourcentage = valid_rate(value, false);
        db::insert(s, g);
        group_details[std::to_string(group_id)] = value.text().toStdString();
    }

    // Every month from the start on now follows this convention.
    invalidate_stale(s, teacher_id, start_month);

    Json details = Json::object();
    details["mode"] = mode;
    // A validated rate is recorded in its parsed form. When the mode does not use a rate, whatever
    // the caller sent is recorded instead, so an ignored value still leaves a trace; the hourly
    // rate is treated the same way.
    details["taux"] = rate ? Json(rate->to_string()) : as_received(options.rate);
    const auto given_hourly =
        options.hourly ? std::optional<Decimal>(options.hourly->decimal()) : std::nullopt;
    details["tarif_horaire"] = hourly ? Json(hourly->to_string()) : as_received(given_hourly);
    details["debut"] = start;
    details["taux_groupes"] = group_details;
    security::audit(s, actor, QStringLiteral("CONVENTION"), kTeachers, teacher_id, details);
    return c;
}

HistoriqueSalaireEnseignant set_monthly_salary(db::Session& s, const Actor& actor, Id teacher_id,
                                               const Money& amount, const QDate& start,
                                               const QString& nature) {
    actor.require(kManage);
    require_teacher(s, teacher_id);
    common::require_date(start);
    const Money salary = pay_ledger::positive(amount);
    auto previous = db::select<HistoriqueSalaireEnseignant>(
        s, "WHERE enseignant_id = ? ORDER BY date_debut, id", teacher_id);
    // Same strict order as for conventions, but within the salary history alone: the start of a
    // convention has no bearing on it.
    if (std::any_of(previous.begin(), previous.end(), [&](const auto& r) { return r.date_debut >= start; }))
        throw BusinessError(QStringLiteral("errors.salary_not_after_previous"));
    // Closing the older rows first leaves the new row as the only open-ended one.
    close_superseded(s, previous, start);

    HistoriqueSalaireEnseignant row;
    row.enseignant_id = teacher_id;
    row.salaire_mensuel = salary;
    row.nature = nature;
    row.date_debut = start;
    db::insert(s, row);

    // A closed month keeps its figures; a computed monthly-mode month from the start on follows
    // the new salary at its next computation.
    invalidate_stale(s, teacher_id, common::month_key(start), std::nullopt, pay_mode::MENSUEL);

    Json details = Json::object();
    details["salaire"] = salary.to_string();
    details["debut"] = start;
    security::audit(s, actor, QStringLiteral("SALAIRE"), kTeachers, teacher_id, details);
    return row;
}

std::optional<ConventionRemunerationEnseignant> convention_for_month(db::Session& s, Id teacher_id,
                                                                     const QString& mois) {
    return row_for_month<ConventionRemunerationEnseignant>(s, teacher_id, mois);
}

std::optional<HistoriqueSalaireEnseignant> salary_for_month(db::Session& s, Id teacher_id,
                                                            const QString& mois) {
    return row_for_month<HistoriqueSalaireEnseignant>(s, teacher_id, mois);
}

std::vector<models::TauxPourcentageGroupe> group_rates_of(db::Session& s, Id convention_id) {
    return db::select<models::TauxPourcentageGroupe>(s, "WHERE convention_id = ? ORDER BY id", convention_id);
}

}  // namespace darsova::services::teacher_pay
