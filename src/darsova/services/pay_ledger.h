#pragma once
// The pay-month machinery that the driver and the salaried-staff payrolls share: pay periods
// opened on first use, their bonus, allowance and deduction lines, the sums that a month owes and
// has received, settlements within what remains (or exceptional), advances charged in parts,
// closing and justified reopening. The two payrolls differ here only by the tables they write and
// the permissions they demand, which a small description of each (`Ledger`, kept beside the
// payroll's own code) gives:
//
//   using Person, Period, Element, Advance, Imputation, Settlement, Closure;   // entities
//   person_table, period_table, imputation_table, settlement_table, advance_table  // names
//   person_column: the periods' and advances' column naming the person
//   period_person, advance_person: the same columns as members
//   view, manage, exceptional, close, reopen: the permission codes
//   settlement_action: the audit action of a settlement
//   suspended_before_computed: whether a settlement tests the person's suspension before the
//     month's computation (the order in which the refusals are reported)
//   summarize(period, imputed, paid): the payroll's summary of a month (for overview_rows)
//
// What truly differs (the computation: a dated salary and contributions for drivers, the record's
// salary for staff; which people a month overview lists) stays in each payroll's own unit.
// Every function follows the payrolls' conventions: the permission first, NotFound with the
// upper-case table name, require_open before every change of a month but its reopening, one audit
// record per change, no commit.
#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/admin.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/audit_service.h"
#include "darsova/services/common.h"
#include "darsova/services/money.h"
#include "darsova/services/payroll_common.h"
#include "darsova/services/security.h"

namespace darsova::services::pay_ledger {

using Id = std::int64_t;

// A reader that may open a pay period demands a write session, so that a screen reading in a
// read session fails at once rather than on the first new month (std::logic_error).
void require_write_session(const db::Session& s, const char* what);

// The sum of `montant` over the rows of `table` (a program constant) whose `key` column equals id
// and that `extra` (SQL text, may be empty) also selects; summed in whole cents so that no binary
// fraction of the stored amounts reaches the total.
Decimal sum_montant(db::Session& s, const char* table, const char* key, Id id, const char* extra = "");

// The payment mode of an advance or a settlement: NotFound on "MODES_PAIEMENT" when missing, and
// "errors.payment_mode_inactive" when withdrawn, as the cash desk refuses it.
models::ModePaiement active_mode(db::Session& s, Id mode_id);

// "errors.invalid_status" unless kind is one of the pay line kinds, compared exactly.
void require_element_kind(const QString& kind);

// The month's amounts charged (every imputation) and paid ("VALIDE" settlements), per period, for
// every period of the month at once; of() gives 0.00 for a period with none.
struct MonthSums {
    std::map<Id, long long> imputed_cents;
    std::map<Id, long long> paid_cents;
    Decimal imputed(Id period_id) const;
    Decimal paid(Id period_id) const;
};
MonthSums month_sums(db::Session& s, const char* period_table, const char* imputation_table,
                     const char* settlement_table, const QString& mois);

// The sums of a month's lines by kind, each line rounded to the cent before it is added.
struct LineTotals {
    Decimal primes = payroll_common::ZERO;
    Decimal indemnites = payroll_common::ZERO;
    Decimal retenues = payroll_common::ZERO;
};

inline QString latin(const char* text) {
    return QString::fromLatin1(text);
}

template <class Period>
void require_open(const Period& p) {
    if (p.statut == status::CLOTUREE)
        throw BusinessError(QStringLiteral("errors.period_closed"), {{QStringLiteral("month"), p.mois}});
}

// The row with this identifier, else NotFound on its table.
template <class Entity>
Entity by_id(db::Session& s, Id id) {
    if (auto row = db::find<Entity>(s, id)) return std::move(*row);
    throw NotFound(latin(Entity::table), id);
}

template <class L>
typename L::Period period_by_id(db::Session& s, Id period_id) {
    return by_id<typename L::Period>(s, period_id);
}

template <class L>
typename L::Person person_by_id(db::Session& s, Id person_id) {
    return by_id<typename L::Person>(s, person_id);
}

template <class L>
Decimal imputed_to_period(db::Session& s, Id period_id) {
    return sum_montant(s, L::imputation_table, "periode_id", period_id);
}

template <class L>
Decimal paid_for_period(db::Session& s, Id period_id) {
    return sum_montant(s, L::settlement_table, "periode_id", period_id, " AND statut = 'VALIDE'");
}

// What a recomputation may not fall below: imputations plus valid settlements.
template <class L>
Decimal settled(db::Session& s, Id period_id) {
    return imputed_to_period<L>(s, period_id) + paid_for_period<L>(s, period_id);
}

// The payroll's summary of the month with this identifier (NotFound otherwise); both sums read
// from the database at each call.
template <class L>
auto summary(db::Session& s, Id period_id) {
    const auto p = period_by_id<L>(s, period_id);
    return L::summarize(p, imputed_to_period<L>(s, p.id), paid_for_period<L>(s, p.id));
}

// The fields every pay summary shares, from the period and the month's two sums.
template <class Summary, class Period>
Summary summary_of(const Period& p, const Decimal& avances, const Decimal& paye) {
    using common::money;
    Summary out{};
    out.period_id = p.id;
    out.mois = p.mois;
    if (p.salaire_base) out.base = money(*p.salaire_base);
    out.primes = money(p.total_primes);
    out.indemnites = money(p.total_indemnites);
    out.retenues = money(p.total_retenues);
    if (p.net_du) out.net_du = money(*p.net_du);
    out.avances = avances;
    out.paye = paye;
    out.statut =
        payroll_common::payment_status(out.net_du, out.avances, out.paye, p.statut == status::CLOTUREE);
    return out;
}

template <class L>
typename L::Period get_period(db::Session& s, const Actor& actor, Id person_id, const QString& mois) {
    require_write_session(s, "get_period");
    actor.require(latin(L::view));
    person_by_id<L>(s, person_id);
    const std::string where = std::string("WHERE ") + L::person_column + " = ? AND mois = ?";
    if (auto p = db::select_one<typename L::Period>(s, where, person_id, mois)) return std::move(*p);
    typename L::Period p;
    p.*L::period_person = person_id;
    p.mois = common::require_month_key(mois);
    p.statut = status::OUVERTE;
    db::insert(s, p);
    return p;
}

// Every change of a month's lines voids its computation; the other frozen figures stay.
template <class Period>
void void_computation(db::Session& s, Period& p) {
    p.net_du.reset();
    db::update(s, p);
}

template <class L>
typename L::Element add_element(db::Session& s, const Actor& actor, Id period_id, const QString& kind,
                                const std::optional<QString>& label, const Money& amount) {
    actor.require(latin(L::manage));
    auto period = period_by_id<L>(s, period_id);
    require_open(period);
    require_element_kind(kind);
    const QString libelle = common::require_text(label, QStringLiteral("libelle"));
    const Decimal montant = common::positive_money(amount);

    typename L::Element e;
    e.periode_id = period.id;
    e.type = kind;
    e.libelle = libelle;
    e.montant = montant;
    e.utilisateur_id = actor.id;
    db::insert(s, e);
    void_computation(s, period);
    audit_service::audit(s, actor, QStringLiteral("ELEMENT_PAIE"), latin(L::period_table), period.id,
                         Json{{"type", kind}, {"libelle", *label}, {"montant", montant}});
    return e;
}

template <class L>
void remove_element(db::Session& s, const Actor& actor, Id element_id) {
    actor.require(latin(L::manage));
    const auto e = db::find<typename L::Element>(s, element_id);
    if (!e) throw NotFound(latin(L::Element::table), element_id);
    auto period = db::get<typename L::Period>(s, e->periode_id);
    require_open(period);
    audit_service::audit(s, actor, QStringLiteral("SUPPRESSION_ELEMENT"), latin(L::period_table), period.id,
                         Json{{"libelle", e->libelle}, {"montant", e->montant}});
    db::remove(s, *e);
    void_computation(s, period);
}

template <class L>
void set_adjustments(db::Session& s, const Actor& actor, Id period_id, const Money& primes,
                     const Money& indemnites, const Money& retenues) {
    using payroll_common::ZERO;
    actor.require(latin(L::manage));
    auto period = period_by_id<L>(s, period_id);
    require_open(period);
    struct Total {
        const char* kind;
        QString label;
        Decimal amount;
    };
    Total totals[] = {{pay_element::PRIME, QStringLiteral("إجمالي المنح"), primes.decimal()},
                      {pay_element::INDEMNITE, QStringLiteral("إجمالي التعويضات"), indemnites.decimal()},
                      {pay_element::RETENUE, QStringLiteral("إجمالي الاقتطاعات"), retenues.decimal()}};
    // Every total is read and checked before any line changes.
    for (const auto& t : totals)
        if (t.amount < ZERO) throw BusinessError(QStringLiteral("errors.amount_must_be_positive"));
    Json removed = Json::array();
    for (const auto& t : totals) {
        for (const auto& e : db::select<typename L::Element>(
                 s, "WHERE periode_id = ? AND type = ? ORDER BY id", period.id, latin(t.kind))) {
            removed.push_back(
                Json{{"id", e.id}, {"type", e.type}, {"libelle", e.libelle}, {"montant", e.montant}});
            db::remove(s, e);
        }
        if (t.amount > ZERO) {
            typename L::Element e;
            e.periode_id = period.id;
            e.type = latin(t.kind);
            e.libelle = t.label;
            e.montant = t.amount;
            e.utilisateur_id = actor.id;
            db::insert(s, e);
        }
    }
    void_computation(s, period);
    // The journal keeps which lines made up the month before they were replaced.
    audit_service::audit(s, actor, QStringLiteral("AJUSTEMENTS"), latin(L::period_table), period.id,
                         Json{{"primes", primes.to_qstring()},
                              {"indemn", indemnites.to_qstring()},
                              {"retenues", retenues.to_qstring()},
                              {"lignes_supprimees", removed}});
}

template <class L>
LineTotals line_totals(db::Session& s, Id period_id) {
    LineTotals t;
    for (const auto& e : db::select<typename L::Element>(s, "WHERE periode_id = ?", period_id)) {
        if (e.type == pay_element::PRIME)
            t.primes += common::money(e.montant);
        else if (e.type == pay_element::INDEMNITE)
            t.indemnites += common::money(e.montant);
        else if (e.type == pay_element::RETENUE)
            t.retenues += common::money(e.montant);
    }
    return t;
}

// A computed net may be zero but not negative, and not below what the month already covers.
template <class L>
void check_net(db::Session& s, Id period_id, const Decimal& net) {
    if (net < payroll_common::ZERO) throw BusinessError(QStringLiteral("errors.negative_net"));
    const Decimal covered = settled<L>(s, period_id);
    if (net < covered)
        throw BusinessError(QStringLiteral("errors.recompute_below_settled"),
                            {{QStringLiteral("settled"), covered}});
}

template <class L>
void add_closure(db::Session& s, const Actor& actor, Id period_id, const char* action,
                 const std::optional<QString>& justification) {
    typename L::Closure c;
    c.periode_id = period_id;
    c.action = latin(action);
    c.utilisateur_id = actor.id;
    c.justification = justification;
    db::insert(s, c);
}

template <class L>
void close_period(db::Session& s, const Actor& actor, Id period_id,
                  const std::optional<QString>& justification) {
    actor.require(latin(L::close));
    auto period = period_by_id<L>(s, period_id);
    require_open(period);
    if (!period.net_du) throw BusinessError(QStringLiteral("errors.period_not_computed"));
    period.statut = status::CLOTUREE;
    db::update(s, period);
    add_closure<L>(s, actor, period.id, "CLOTURE", justification);
    audit_service::audit(s, actor, QStringLiteral("CLOTURE_PAIE"), latin(L::period_table), period.id,
                         Json{{"mois", period.mois}, {"net_du", *period.net_du}});
}

template <class L>
void reopen_period(db::Session& s, const Actor& actor, Id period_id,
                   const std::optional<QString>& justification) {
    actor.require(latin(L::reopen));
    const QString reason = text::strip(justification.value_or(QString()));
    if (reason.isEmpty()) throw BusinessError(QStringLiteral("errors.reason_required"));
    auto period = period_by_id<L>(s, period_id);
    if (period.statut != status::CLOTUREE) throw BusinessError(QStringLiteral("errors.period_not_closed"));
    period.statut = status::OUVERTE;
    db::update(s, period);
    add_closure<L>(s, actor, period.id, "REOUVERTURE", reason);
    audit_service::audit(s, actor, QStringLiteral("REOUVERTURE_PAIE"), latin(L::period_table), period.id,
                         Json{{"mois", period.mois}, {"motif", *justification}});
}

template <class L>
typename L::Settlement record_payment(db::Session& s, const Actor& actor, Id period_id, const Money& amount,
                                      Id mode_id, const std::optional<QDate>& when,
                                      const std::optional<QString>& reference, bool exceptional,
                                      const std::optional<QString>& justification) {
    actor.require(latin(L::manage));
    const auto period = period_by_id<L>(s, period_id);
    require_open(period);
    const auto check_computed = [&] {
        if (!period.net_du) throw BusinessError(QStringLiteral("errors.period_not_computed"));
    };
    if (!L::suspended_before_computed) check_computed();
    const auto person = db::get<typename L::Person>(s, period.*L::period_person);
    if (person.statut == status::SUSPENDU) throw BusinessError(QStringLiteral("errors.payroll_suspended"));
    if (L::suspended_before_computed) check_computed();
    const Decimal montant = common::positive_money(amount);
    const Decimal rest = *period.net_du - settled<L>(s, period.id);
    const bool beyond = montant > rest;
    if (beyond) {
        if (!exceptional)
            throw BusinessError(QStringLiteral("errors.payment_exceeds_rest"),
                                {{QStringLiteral("rest"), rest}});
        actor.require(latin(L::exceptional));
        if (text::strip(justification.value_or(QString())).isEmpty())
            throw BusinessError(QStringLiteral("errors.reason_required"));
    }
    const auto mode = active_mode(s, mode_id);
    const QString ref = text::strip(reference.value_or(QString()));
    if (mode.exige_reference && ref.isEmpty())
        throw BusinessError(QStringLiteral("errors.reference_required"));

    typename L::Settlement r;
    r.periode_id = period.id;
    r.date_reglement = when && when->isValid() ? *when : clock::today();
    r.montant = montant;
    r.mode_paiement_id = mode_id;
    if (!ref.isEmpty()) r.reference = ref;
    r.utilisateur_id = actor.id;
    r.exceptionnel = exceptional && beyond;
    r.justification = justification;
    r.statut = status::VALIDE;
    db::insert(s, r);
    audit_service::audit(
        s, actor, latin(L::settlement_action), latin(L::period_table), period.id,
        Json{{"montant", montant}, {"exceptionnel", r.exceptionnel}, {"justification", justification}});
    return r;
}

template <class L>
typename L::Advance record_advance(db::Session& s, const Actor& actor, Id person_id, const Money& amount,
                                   Id mode_id, const std::optional<QDate>& when,
                                   const std::optional<QString>& reason) {
    actor.require(latin(L::manage));
    person_by_id<L>(s, person_id);
    active_mode(s, mode_id);
    const Decimal montant = common::positive_money(amount);
    typename L::Advance a;
    a.*L::advance_person = person_id;
    a.date_avance = when && when->isValid() ? *when : clock::today();
    a.montant = montant;
    a.motif = reason;
    a.mode_paiement_id = mode_id;
    a.utilisateur_id = actor.id;
    a.statut = status::VALIDE;
    db::insert(s, a);
    audit_service::audit(s, actor, QStringLiteral("AVANCE"), latin(L::person_table), person_id,
                         Json{{"montant", montant}, {"motif", reason}});
    return a;
}

template <class L>
typename L::Advance advance_by_id(db::Session& s, Id advance_id) {
    return by_id<typename L::Advance>(s, advance_id);
}

template <class L>
Decimal advance_imputed(db::Session& s, Id advance_id) {
    return sum_montant(s, L::imputation_table, "avance_id", advance_id);
}

template <class L>
Decimal advance_balance(db::Session& s, Id advance_id) {
    return advance_by_id<L>(s, advance_id).solde(advance_imputed<L>(s, advance_id));
}

template <class L>
typename L::Imputation impute_advance(db::Session& s, const Actor& actor, Id advance_id, Id period_id,
                                      const Money& amount) {
    actor.require(latin(L::manage));
    const auto advance = advance_by_id<L>(s, advance_id);
    const auto period = period_by_id<L>(s, period_id);
    require_open(period);
    if (advance.*L::advance_person != period.*L::period_person)
        throw BusinessError(QStringLiteral("errors.advance_other_person"));
    if (!period.net_du) throw BusinessError(QStringLiteral("errors.period_not_computed"));
    const Decimal montant = common::positive_money(amount);
    const Decimal balance = advance.solde(advance_imputed<L>(s, advance.id));
    if (montant > balance)
        throw BusinessError(QStringLiteral("errors.imputation_exceeds_advance"),
                            {{QStringLiteral("balance"), balance}});
    const Decimal rest = *period.net_du - settled<L>(s, period.id);
    if (montant > rest)
        throw BusinessError(QStringLiteral("errors.imputation_exceeds_due"),
                            {{QStringLiteral("rest"), rest}});
    typename L::Imputation i;
    i.avance_id = advance.id;
    i.periode_id = period.id;
    i.montant = montant;
    i.utilisateur_id = actor.id;
    db::insert(s, i);
    audit_service::audit(s, actor, QStringLiteral("IMPUTATION_AVANCE"), latin(L::period_table), period.id,
                         Json{{"avance_id", advance.id}, {"montant", montant}});
    return i;
}

// The rows of a month overview: each listed person (in the order given) with the summary of the
// period `periods` holds for them, from the month's sums read once for the whole table.
template <class L, class Summary>
std::vector<std::pair<typename L::Person, Summary>> overview_rows(
    db::Session& s, const QString& mois, std::vector<typename L::Person> listed,
    const std::map<Id, typename L::Period>& periods) {
    const auto sums = month_sums(s, L::period_table, L::imputation_table, L::settlement_table, mois);
    std::vector<std::pair<typename L::Person, Summary>> out;
    out.reserve(listed.size());
    for (auto& person : listed) {
        const auto& p = periods.at(person.id);
        out.emplace_back(std::move(person), L::summarize(p, sums.imputed(p.id), sums.paid(p.id)));
    }
    return out;
}

// (advance, imputed amount, balance) for every advance of the person, whatever its status, newest
// date first, then the latest recorded first; the imputed sums in one statement.
template <class L>
std::vector<std::tuple<typename L::Advance, Decimal, Decimal>> advances_of(db::Session& s, Id person_id) {
    std::map<Id, long long> cents;
    s.each(
        std::string("SELECT i.avance_id, SUM(CAST(ROUND(i.montant * 100) AS INTEGER)) FROM \"") +
            L::imputation_table + "\" i JOIN \"" + L::advance_table + "\" a ON a.id = i.avance_id WHERE a." +
            L::person_column + " = ? GROUP BY i.avance_id",
        [&](const db::Statement& st) { cents[st.column_int64(0)] = st.column_int64(1); }, person_id);
    std::vector<std::tuple<typename L::Advance, Decimal, Decimal>> out;
    for (auto& a : db::select<typename L::Advance>(
             s, std::string("WHERE ") + L::person_column + " = ? ORDER BY date_avance DESC, id DESC",
             person_id)) {
        const auto it = cents.find(a.id);
        const Decimal imputed = Decimal::from_mantissa(it == cents.end() ? 0 : it->second, 2);
        const Decimal balance = a.solde(imputed);
        out.emplace_back(std::move(a), imputed, balance);
    }
    return out;
}

}  // namespace darsova::services::pay_ledger
