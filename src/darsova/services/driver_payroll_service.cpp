/*
 * Keeps a driver's dated base salaries and turns a month into a net amount due, which is then
 * closed and sometimes reopened. Salaries come in through set_salary; get_period opens the month,
 * add_element, remove_element and set_adjustments change its lines, and compute_period writes the
 * totals and net_du on the period row. An empty net_du is the shared sign of a month not computed:
 * line changes clear it and close_period refuses without it. Advances and settlements are only
 * summed here, both as the floor a new net must reach and as the amounts a summary subtracts.
 * Writers check the permission, then the open status, before they change a month.
 */
#include "darsova/services/driver_payroll_service.h"

#include <map>
#include <stdexcept>
#include <string>

#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/audit_service.h"
#include "darsova/services/common.h"
#include "darsova/services/payroll_common.h"

namespace darsova::services::driver_payroll_service {

using audit_service::audit;
using common::money;
using common::positive_money;
using models::Chauffeur;
using models::ElementPaieChauffeur;
using models::HistoriqueSalaireChauffeur;
using models::PeriodePaieChauffeur;
using payroll_common::ZERO;

namespace {

const QString kDrivers = QStringLiteral("CHAUFFEURS");
const QString kPeriods = QStringLiteral("PERIODES_PAIE_CHAUFFEURS");
// The stored status that locks a month. The query in set_salary spells the same code as a literal,
// so the two must change together.
const QString kClosed = QStringLiteral("CLOTUREE");

// A period may be created by the readers that open months on first use: a read session would
// only fail on the first month without a period, long after the caller was written.
void require_write_session(const db::Session& s, const char* what) {
    // Checked on each call, even when the month already exists, so a wrong caller fails the first
    // time it runs. It is a std::logic_error because the fault lies in the calling code, not in
    // what the user entered.
    if (!s.is_write())
        throw std::logic_error(std::string(what) + " may open a pay period and needs a write session");
}

// Tests existence only: a suspended or archived driver is still returned, and callers that care
// about the status test it themselves.
Chauffeur driver_or_nf(db::Session& s, Id driver_id) {
    if (auto d = db::find<Chauffeur>(s, driver_id)) return std::move(*d);
    throw NotFound(kDrivers, driver_id);
}

// Every change of a month's elements voids its computation.
void void_computation(db::Session& s, PeriodePaieChauffeur& p) {
    // Only the net due is emptied. The totals and the snapshot of the last computation stay on the
    // row until compute_period overwrites them, so net_du alone tells whether the month is
    // computed.
    p.net_du.reset();
    db::update(s, p);
}

// What is charged to a month (every imputation) and paid for it ("VALIDE" settlements only).
Decimal imputed_to_period(db::Session& s, Id period_id) {
    return sum_montant(s, "IMPUTATIONS_AVANCES_CHAUFFEURS", "periode_id", period_id);
}
Decimal paid_for_period(db::Session& s, Id period_id) {
    // The extra condition is glued directly behind the "?" of sum_montant's query, hence its
    // leading space.
    return sum_montant(s, "REGLEMENTS_CHAUFFEURS", "periode_id", period_id, " AND statut = 'VALIDE'");
}

// One row of a month's closing history.
void add_closure(db::Session& s, const Actor& actor, Id period_id, const char* action,
                 const std::optional<QString>& justification) {
    // Closing and reopening each add a row and none is updated, so a month closed, reopened and
    // closed again has three.
    models::CloturePaieChauffeur c;
    c.periode_id = period_id;
    c.action = QString::fromLatin1(action);
    c.utilisateur_id = actor.id;
    c.justification = justification;
    db::insert(s, c);
}

Json element_json(const ElementPaieChauffeur& e) {
    return Json{{"id", e.id}, {"type", e.type}, {"libelle", e.libelle}, {"montant", e.montant}};
}

}  // namespace

// Any status other than the closed one counts as open. Callers load the period in the same
// transaction just before this test, so the status they check is the one they act on.
void require_open(const PeriodePaieChauffeur& p) {
    if (p.statut == kClosed)
        throw BusinessError(QStringLiteral("errors.period_closed"), {{QStringLiteral("month"), p.mois}});
}

PeriodePaieChauffeur period_by_id(db::Session& s, Id period_id) {
    if (auto p = db::find<PeriodePaieChauffeur>(s, period_id)) return std::move(*p);
    throw NotFound(kPeriods, period_id);
}

// Only the identifier is bound; table, key and extra become part of the SQL text and must never
// carry user input.
Decimal sum_montant(db::Session& s, const char* table, const char* key, Id id, const char* extra) {
    const std::string sql = std::string("SELECT SUM(CAST(ROUND(montant * 100) AS INTEGER)) FROM \"") + table +
                            "\" WHERE " + key + " = ?" + extra;
    // SUM over no rows yields NULL, read here as 0. The integer is a count of cents: amounts of
    // 12.34 and 0.10 give 1234 + 10 = 1244, which becomes 12.44.
    return Decimal::from_mantissa(s.scalar<long long>(sql, id).value_or(0), 2);
}

models::ModePaiement active_mode(db::Session& s, Id mode_id) {
    auto mode = db::find<models::ModePaiement>(s, mode_id);
    if (!mode) throw NotFound(QStringLiteral("MODES_PAIEMENT"), mode_id);
    if (!mode->actif) throw BusinessError(QStringLiteral("errors.payment_mode_inactive"));
    return std::move(*mode);
}

// ---- Salary history ---------------------------------------------------------------------------

HistoriqueSalaireChauffeur set_salary(db::Session& s, const Actor& actor, Id driver_id,
                                      const i18n::Value& base, const QDate& start, const QString& nature,
                                      const std::optional<QString>& notes) {
    actor.require(QStringLiteral("paie_chauffeurs.gerer"));
    driver_or_nf(s, driver_id);
    const Decimal amount = positive_money(base);
    auto rows = db::select<HistoriqueSalaireChauffeur>(s, "WHERE chauffeur_id = ? ORDER BY date_debut, id",
                                                       driver_id);
    // An equal start is refused too, so the history only grows forward and no two rows of a driver
    // begin on the same day through this path.
    for (const auto& r : rows)
        if (r.date_debut >= start) throw BusinessError(QStringLiteral("errors.salary_not_after_previous"));
    // Month keys sort as text in calendar order.
    if (const auto closed = s.scalar<QString>(
            "SELECT mois FROM \"PERIODES_PAIE_CHAUFFEURS\" WHERE chauffeur_id = ? AND statut = 'CLOTUREE' "
            "AND mois >= ? LIMIT 1",
            driver_id, common::month_key(start)))
        throw BusinessError(QStringLiteral("errors.salary_change_closed_period"),
                            {{QStringLiteral("month"), *closed}});
    // All recorded starts are earlier than the new one here, so ending a row on the eve cannot put
    // its end before its start. With a new start of 10 March, an open-ended row begun on 1 January
    // ends on 9 March; a row that already ended in February is left alone.
    for (auto& r : rows) {
        if (!r.date_fin || *r.date_fin >= start) {
            r.date_fin = start.addDays(-1);
            db::update(s, r);
        }
    }
    HistoriqueSalaireChauffeur row;
    row.chauffeur_id = driver_id;
    row.salaire_base = amount;
    row.nature = nature;
    row.date_debut = start;
    row.observations = notes;
    db::insert(s, row);
    audit(s, actor, QStringLiteral("SALAIRE"), kDrivers, driver_id,
          Json{{"salaire", amount}, {"debut", start}, {"nature", nature}});
    return row;
}

// Overlap means starting no later than the month's last day and ending no earlier than its first,
// with an empty end counting as still running. When a salary changes on 10 March, both rows
// overlap March and the later one applies to the whole month: nothing is prorated by days.
std::optional<HistoriqueSalaireChauffeur> salary_for_month(db::Session& s, Id driver_id,
                                                           const QString& mois) {
    const auto [first, last] = common::month_bounds(mois);
    return db::select_one<HistoriqueSalaireChauffeur>(
        s,
        "WHERE chauffeur_id = ? AND date_debut <= ? AND (date_fin IS NULL OR date_fin >= ?) "
        "ORDER BY date_debut DESC LIMIT 1",
        driver_id, last, first);
}

HistoriqueSalaireChauffeur set_current_salary(db::Session& s, const Actor& actor, Id driver_id,
                                              const i18n::Value& base, const std::optional<QDate>& when) {
    const QDate day = when && when->isValid() ? *when : clock::today();
    const auto last = db::select_one<HistoriqueSalaireChauffeur>(
        s, "WHERE chauffeur_id = ? ORDER BY date_debut DESC LIMIT 1", driver_id);
    // Resubmitting the form with an unchanged salary must not add a history row, so this comes
    // before set_salary and its permission check. Without any recorded salary the comparison is
    // skipped and set_salary validates the amount.
    if (last && money(last->salaire_base) == positive_money(base)) return *last;
    QDate start(day.year(), day.month(), 1);
    // set_salary refuses a start that is not later than the last one, so the date moves forward
    // when needed. For a reference day of 20 March the start is 1 March; if the latest row already
    // starts on 1 March it becomes 2 March, and if that row starts on 5 April it becomes 6 April.
    if (last && last->date_debut >= start) start = last->date_debut.addDays(1);
    return set_salary(s, actor, driver_id, base, start);
}

// ---- Pay periods and elements -----------------------------------------------------------------

PeriodePaieChauffeur get_period(db::Session& s, const Actor& actor, Id driver_id, const QString& mois) {
    require_write_session(s, "get_period");
    actor.require(QStringLiteral("paie_chauffeurs.voir"));
    driver_or_nf(s, driver_id);
    // An existing month is returned whatever its status, closed included; only the insertion below
    // needs the write session.
    if (auto p =
            db::select_one<PeriodePaieChauffeur>(s, "WHERE chauffeur_id = ? AND mois = ?", driver_id, mois))
        return std::move(*p);
    PeriodePaieChauffeur p;
    p.chauffeur_id = driver_id;
    p.mois = mois;
    p.statut = QStringLiteral("OUVERTE");
    db::insert(s, p);
    return p;
}

ElementPaieChauffeur add_element(db::Session& s, const Actor& actor, Id period_id, const QString& kind,
                                 const std::optional<QString>& label, const i18n::Value& amount) {
    actor.require(QStringLiteral("paie_chauffeurs.gerer"));
    auto period = period_by_id(s, period_id);
    require_open(period);
    bool known = false;
    // The kind must match a stored code exactly, because compute_period adds up only these three
    // and would leave a line of another kind out of the net.
    for (const char* t : ELEMENT_TYPES) known = known || kind == QLatin1String(t);
    if (!known) throw BusinessError(QStringLiteral("errors.invalid_status"));
    const QString libelle = common::require_text(label, QStringLiteral("libelle"));
    const Decimal montant = positive_money(amount);

    ElementPaieChauffeur e;
    e.periode_id = period.id;
    e.type = kind;
    e.libelle = libelle;
    e.montant = montant;
    e.utilisateur_id = actor.id;
    db::insert(s, e);
    // The line just added is not in the stored net due, so the month must be computed again before
    // it can be closed.
    void_computation(s, period);
    audit(s, actor, QStringLiteral("ELEMENT_PAIE"), kPeriods, period.id,
          Json{{"type", kind}, {"libelle", *label}, {"montant", montant}});
    return e;
}

void remove_element(db::Session& s, const Actor& actor, Id element_id) {
    actor.require(QStringLiteral("paie_chauffeurs.gerer"));
    const auto e = db::find<ElementPaieChauffeur>(s, element_id);
    if (!e) throw NotFound(QStringLiteral("ELEMENTS_PAIE_CHAUFFEURS"), element_id);
    auto period = db::get<PeriodePaieChauffeur>(s, e->periode_id);
    // The line is reached by its own identifier, so the closed-month test has to go through the
    // period it belongs to.
    require_open(period);
    audit(s, actor, QStringLiteral("SUPPRESSION_ELEMENT"), kPeriods, period.id,
          Json{{"libelle", e->libelle}, {"montant", e->montant}});
    db::remove(s, *e);
    void_computation(s, period);
}

// Works by replacement, not by difference: with bonus lines of 1000 and 1500 and a new total of
// 3000, both lines go and a single one of 3000 is inserted. The three kinds are always treated
// together, so a total passed as zero removes the lines of that kind.
void set_adjustments(db::Session& s, const Actor& actor, Id period_id, const i18n::Value& primes,
                     const i18n::Value& indemnites, const i18n::Value& retenues) {
    actor.require(QStringLiteral("paie_chauffeurs.gerer"));
    auto period = period_by_id(s, period_id);
    require_open(period);
    // Ties each kind to its input, its label and its checked amount. The value is held by
    // reference, which is valid because the arguments outlive this local array.
    struct Total {
        const char* kind;
        const i18n::Value& value;
        QString label;
        Decimal amount;
    };
    Total totals[] = {{"PRIME", primes, QStringLiteral("إجمالي المنح"), ZERO},
                      {"INDEMNITE", indemnites, QStringLiteral("إجمالي التعويضات"), ZERO},
                      {"RETENUE", retenues, QStringLiteral("إجمالي الاقتطاعات"), ZERO}};
    // Every total is read and checked before any line changes.
    for (auto& t : totals) {
        // Zero is accepted, unlike a negative amount, since it is the way to leave a kind without
        // any line.
        t.amount = money(t.value);
        if (t.amount < ZERO) throw BusinessError(QStringLiteral("errors.amount_must_be_positive"));
    }
    Json removed = Json::array();
    for (const auto& t : totals) {
        for (const auto& e :
             db::select<ElementPaieChauffeur>(s, "WHERE periode_id = ? AND type = ? ORDER BY id", period.id,
                                              QString::fromLatin1(t.kind))) {
            // The details are copied into the audit data before the row is deleted; afterwards the
            // journal is the only place here that still holds them.
            removed.push_back(element_json(e));
            db::remove(s, e);
        }
        if (t.amount > ZERO) {
            ElementPaieChauffeur e;
            e.periode_id = period.id;
            e.type = QString::fromLatin1(t.kind);
            e.libelle = t.label;
            e.montant = t.amount;
            e.utilisateur_id = actor.id;
            db::insert(s, e);
        }
    }
    void_computation(s, period);
    audit(s, actor, QStringLiteral("AJUSTEMENTS"), kPeriods, period.id,
          Json{{"primes", primes.text()},
               {"indemn", indemnites.text()},
               {"retenues", retenues.text()},
               {"lignes_supprimees", removed}});
}

// ---- Computation ------------------------------------------------------------------------------

PeriodePaieChauffeur compute_period(db::Session& s, const Actor& actor, Id period_id) {
    actor.require(QStringLiteral("paie_chauffeurs.gerer"));
    auto period = period_by_id(s, period_id);
    require_open(period);
    const auto driver = db::get<Chauffeur>(s, period.chauffeur_id);
    if (driver.statut == QLatin1String("SUSPENDU"))
        throw BusinessError(QStringLiteral("errors.payroll_suspended"));
    const auto salary = salary_for_month(s, period.chauffeur_id, period.mois);
    if (!salary)
        throw BusinessError(QStringLiteral("errors.no_salary_for_month"),
                            {{QStringLiteral("month"), period.mois}});

    // Totals are rebuilt from the lines each time instead of being adjusted, so repeated
    // computations do not accumulate.
    Decimal primes = ZERO, indemnites = ZERO, retenues = ZERO;
    for (const auto& e : db::select<ElementPaieChauffeur>(s, "WHERE periode_id = ?", period.id)) {
        if (e.type == QLatin1String("PRIME"))
            primes += money(e.montant);
        else if (e.type == QLatin1String("INDEMNITE"))
            indemnites += money(e.montant);
        else if (e.type == QLatin1String("RETENUE"))
            retenues += money(e.montant);
    }
    const Decimal base = money(salary->salaire_base);
    // Deductions are left out of the gross and come off in the net. A base of 50000 with bonuses
    // of 3000 and allowances of 2000 gives 55000; deductions of 1500 then leave a net of 53500.
    const Decimal gross = base + primes + indemnites;

    // No contribution rate is applied: the month's detail rows of an earlier computation go, and
    // both totals stay at zero.
    s.exec("DELETE FROM \"COTISATIONS_CHAUFFEURS\" WHERE periode_id = ?", period.id);
    const Decimal salary_side = ZERO, employer_side = ZERO;

    const Decimal net = gross - retenues - salary_side;
    // A net of exactly zero is accepted, as when the deductions equal the gross.
    if (net < ZERO) throw BusinessError(QStringLiteral("errors.negative_net"));
    // Money already advanced or paid cannot be taken back by a recomputation. With 10000 charged
    // and 43500 paid, a net of 53500 passes because it equals the 53500 settled, while 500 more in
    // deductions gives 53000 and is refused.
    const Decimal settled = imputed_to_period(s, period.id) + paid_for_period(s, period.id);
    if (net < settled)
        throw BusinessError(QStringLiteral("errors.recompute_below_settled"),
                            {{QStringLiteral("settled"), settled}});

    // From here on the figures are copied onto the period, so later salary rows do not alter a
    // computed month by themselves.
    period.salaire_base = base;
    period.total_primes = primes;
    period.total_indemnites = indemnites;
    period.total_retenues = retenues;
    period.cotisations_salariales = salary_side;
    period.cotisations_patronales = employer_side;
    period.net_du = net;
    period.calcule_le = clock::now();
    // Records which salary row was used, with its amount and nature, so the result can be
    // explained later from the period alone.
    period.snapshot_json = models::SnapshotPaieChauffeur{salary->id, base, salary->nature}.to_json();
    db::update(s, period);
    audit(s, actor, QStringLiteral("CALCUL_PAIE"), kPeriods, period.id,
          Json{{"mois", period.mois}, {"net_du", net}});
    return period;
}

// ---- Summary, closing and month overview ------------------------------------------------------

Decimal DriverPaySummary::reste() const {
    // A month not computed counts as a net of zero, so an advance of 100 charged to it shows -100.
    // For a net of 53500 with 10000 advanced and 20000 paid, 23500 remains.
    return net_du.value_or(ZERO) - avances - paye;
}

Decimal DriverPaySummary::cout_employeur() const {
    // Deductions are not subtracted: 50000 + 3000 + 2000 costs 55000 even when 1500 is withheld
    // from the driver. Before a first computation the base counts as zero.
    return base.value_or(ZERO) + primes + indemnites + cot_patronales;
}

namespace {

// Shared by summary and month_overview so that both show a month the same way; the caller supplies
// the two sums, which lets the overview read them in bulk.
DriverPaySummary summary_of(const PeriodePaieChauffeur& p, const Decimal& avances, const Decimal& paye) {
    DriverPaySummary out;
    out.period_id = p.id;
    out.mois = p.mois;
    if (p.salaire_base) out.base = money(*p.salaire_base);
    // These totals come from the last computation and not from the current lines, so a bonus added
    // since then appears only after the next one.
    out.primes = money(p.total_primes);
    out.indemnites = money(p.total_indemnites);
    out.retenues = money(p.total_retenues);
    out.cot_salariales = money(p.cotisations_salariales);
    out.cot_patronales = money(p.cotisations_patronales);
    if (p.net_du) out.net_du = money(*p.net_du);
    out.avances = avances;
    out.paye = paye;
    // Derived at each reading from the net, the two sums and the closed flag, so it follows a new
    // payment without any update of the period.
    out.statut = payroll_common::payment_status(out.net_du, out.avances, out.paye, p.statut == kClosed);
    return out;
}

}  // namespace

DriverPaySummary summary(db::Session& s, Id period_id) {
    const auto p = period_by_id(s, period_id);
    return summary_of(p, imputed_to_period(s, p.id), paid_for_period(s, p.id));
}

void close_period(db::Session& s, const Actor& actor, Id period_id,
                  const std::optional<QString>& justification) {
    actor.require(QStringLiteral("paie_chauffeurs.cloturer"));
    auto period = period_by_id(s, period_id);
    require_open(period);
    // Closing would otherwise lock a month without an amount due, since computing it is refused
    // once it is closed.
    if (!period.net_du) throw BusinessError(QStringLiteral("errors.period_not_computed"));
    period.statut = kClosed;
    db::update(s, period);
    add_closure(s, actor, period.id, "CLOTURE", justification);
    audit(s, actor, QStringLiteral("CLOTURE_PAIE"), kPeriods, period.id,
          Json{{"mois", period.mois}, {"net_du", *period.net_du}});
}

void reopen_period(db::Session& s, const Actor& actor, Id period_id,
                   const std::optional<QString>& justification) {
    actor.require(QStringLiteral("paie_chauffeurs.reouvrir"));
    // A missing justification and one made of blanks are refused alike. Past this test the
    // optional is known to hold a value, which the audit call below relies on when it dereferences
    // it.
    const QString reason = text::strip(justification.value_or(QString()));
    if (reason.isEmpty()) throw BusinessError(QStringLiteral("errors.reason_required"));
    auto period = period_by_id(s, period_id);
    if (period.statut != kClosed) throw BusinessError(QStringLiteral("errors.period_not_closed"));
    // Only the status changes. The net due stays, so the month can be closed again as it is, and
    // the first line change or computation replaces or empties it.
    period.statut = QStringLiteral("OUVERTE");
    db::update(s, period);
    add_closure(s, actor, period.id, "REOUVERTURE", reason);
    audit(s, actor, QStringLiteral("REOUVERTURE_PAIE"), kPeriods, period.id,
          Json{{"mois", period.mois}, {"motif", *justification}});
}

std::vector<std::pair<Chauffeur, DriverPaySummary>> month_overview(db::Session& s, const Actor& actor,
                                                                   const QString& mois) {
    require_write_session(s, "month_overview");
    actor.require(QStringLiteral("paie_chauffeurs.voir"));
    // The month of every driver, then what is charged and paid to the month's periods, read once
    // for the whole table: the number of statements does not grow with the drivers.
    std::map<Id, PeriodePaieChauffeur> periods;
    // Indexed by driver for the lookups below. Periods of archived drivers are loaded too but
    // never shown, since the driver query leaves those drivers out.
    for (auto& p : db::select<PeriodePaieChauffeur>(s, "WHERE mois = ?", mois))
        periods.emplace(p.chauffeur_id, std::move(p));
    std::vector<Chauffeur> listed;  // each with its period in `periods`
    for (auto& driver : db::select<Chauffeur>(s, "WHERE statut <> 'ARCHIVE' ORDER BY nom")) {
        if (!periods.count(driver.id)) {
            // Tested before get_period so that a driver without a salary that month does not get
            // an empty period merely because someone opened the overview.
            if (!salary_for_month(s, driver.id, mois)) continue;
            periods.emplace(driver.id, get_period(s, actor, driver.id, mois));
        }
        listed.push_back(std::move(driver));
    }
    // Gives whole cents per period identifier, with the same rounding as sum_montant so that the
    // overview and summary agree. The extra condition must use the alias x, because the join
    // brings in a second table that also has a status column.
    const auto sums = [&](const char* table, const char* extra) {
        std::map<Id, long long> cents;
        s.each(
            std::string("SELECT x.periode_id, SUM(CAST(ROUND(x.montant * 100) AS INTEGER)) FROM \"") + table +
                "\" x JOIN \"PERIODES_PAIE_CHAUFFEURS\" p ON p.id = x.periode_id WHERE p.mois = ?" + extra +
                " GROUP BY x.periode_id",
            [&](const db::Statement& st) { cents[st.column_int64(0)] = st.column_int64(1); }, mois);
        return cents;
    };
    const auto imputed = sums("IMPUTATIONS_AVANCES_CHAUFFEURS", "");
    const auto paid = sums("REGLEMENTS_CHAUFFEURS", " AND x.statut = 'VALIDE'");
    const auto of = [](const std::map<Id, long long>& cents, Id period_id) {
        // A period without advances or payments has no group in the result and therefore reads as
        // zero.
        const auto it = cents.find(period_id);
        return Decimal::from_mantissa(it == cents.end() ? 0 : it->second, 2);
    };
    std::vector<std::pair<Chauffeur, DriverPaySummary>> out;
    out.reserve(listed.size());
    for (auto& driver : listed) {
        // This lookup cannot miss: a driver enters the list only when its period was loaded or has
        // just been opened.
        const auto& p = periods.at(driver.id);
        out.emplace_back(std::move(driver), summary_of(p, of(imputed, p.id), of(paid, p.id)));
    }
    return out;
}

}  // namespace darsova::services::driver_payroll_service
