/*
 * Runs a monthly payroll for the Book it is instantiated with: the Book supplies row types, table
 * names, rights and local rules, and the members here supply the order of checks and writes. A
 * month goes from get_period through compute_period to payments and charged advances, then to
 * close_period; reopen_period ends the closed state. Two figures tie these steps together, what
 * Book::due gives and what settled adds up, and their difference, rest, limits later payments and
 * charges. Changes are checked first, then written through the session and journalled with
 * security::audit. Listings of a whole month instead fetch its sums together, in summarize_month.
 */
#pragma once
// The bodies of PayLedger's members. Only the one unit of each payroll that instantiates its
// ledger includes this file; every other unit sees the declarations of ledger.h and links to
// that instantiation, so that the templates are compiled three times in all.
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/common.h"
#include "darsova/services/pay_ledger/ledger.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::pay_ledger {

namespace detail {

// Takes each byte as one Latin-1 character, which suits plain codes and table names. Text beyond
// Latin-1, such as the Arabic labels of set_adjustments, has to be a QStringLiteral instead.
inline QString latin(const char* text) {
    return QString::fromLatin1(text);
}

// The row with this identifier, else NotFound on its table.
template <class Entity>
Entity by_id(db::Session& s, Id id) {
    // The move takes the row out of the optional; returning *row alone would copy it.
    if (auto row = db::find<Entity>(s, id)) return std::move(*row);
    throw NotFound(latin(Entity::table), id);
}

// A reason or a note as the payroll stores it: a blank one is none where the payroll says so.
template <class Book>
std::optional<QString> note(const std::optional<QString>& text) {
    if (Book::blank_is_none && text && text->isEmpty()) return std::nullopt;
    return text;
}

// The day of a payment or an advance: today when none is given; a date given but invalid is
// refused where the payroll is strict, read as today elsewhere.
template <class Book>
QDate day_of(const std::optional<QDate>& when) {
    // The strict check comes first because the next line would otherwise turn an invalid date into
    // today without a word. With no date at all there is nothing to refuse, and both kinds of
    // payroll use today.
    if (Book::strict_dates && when) common::require_date(*when);
    return when && when->isValid() ? *when : clock::today();
}

// A missing text and one made of spaces alone are both blank, so callers that demand a reason
// refuse either with one test. Once this has returned false, the optional holds a value and may be
// dereferenced.
inline bool blank(const std::optional<QString>& text) {
    return text::strip(text.value_or(QString())).isEmpty();
}

}  // namespace detail

// The fields the driver and staff summaries share, from the period and the month's two sums.
template <class Summary, class Period>
Summary summary_of(const Period& p, const Total& avances, const Total& paye) {
    // Reads nothing from the database, so the two sums must belong to the same period as p. The
    // status comes last because it is worked out from the figures just copied, together with
    // whether the month is closed.
    Summary out{};
    out.period_id = p.id;
    out.mois = p.mois;
    out.base = p.salaire_base;
    out.primes = p.total_primes;
    out.indemnites = p.total_indemnites;
    out.retenues = p.total_retenues;
    out.net_du = p.net_du;
    out.avances = avances;
    out.paye = paye;
    out.statut = pay_ledger::payment_status(out.net_du, out.avances, out.paye, p.statut == status::CLOTUREE);
    return out;
}

using detail::latin;

// ---- Periods ------------------------------------------------------------------------------------

template <class Book>
typename Book::Period PayLedger<Book>::get_period(db::Session& s, const Actor& actor, Id person_id,
                                                  const QString& mois) const {
    // Asking for a month can insert it, so a write session is demanded even when the row turns out
    // to exist. The only right asked for is still the one to view.
    require_write_session(s, "get_period");
    actor.require(latin(Book::view));
    common::require_month_key(mois);
    // The result is dropped: the call is there to throw NotFound for an unknown person before a
    // period could be created for one.
    person_by_id(s, person_id);
    // Only the column name, which comes from the Book, is joined into the SQL; the person and the
    // month are bound as parameters.
    const std::string where = std::string("WHERE ") + Book::person_column + " = ? AND mois = ?";
    if (auto p = db::select_one<Period>(s, where, person_id, mois)) return std::move(*p);
    // First use of this month for this person: an open period is stored with just its person,
    // month and status set here, the rest keeping the defaults of the type. Later calls find this
    // row and return it.
    Period p;
    p.*Book::period_person = person_id;
    p.mois = mois;
    p.statut = status::OUVERTE;
    db::insert(s, p);
    return p;
}

template <class Book>
typename Book::Period PayLedger<Book>::period_by_id(db::Session& s, Id period_id) const {
    return detail::by_id<Period>(s, period_id);
}

template <class Book>
typename Book::Person PayLedger<Book>::person_by_id(db::Session& s, Id person_id) const {
    return detail::by_id<Person>(s, person_id);
}

template <class Book>
void PayLedger<Book>::require_open(const Period& p) {
    require_open_status(p.statut, p.mois);
}

// ---- The month's sums ---------------------------------------------------------------------------

template <class Book>
Total PayLedger<Book>::imputed_to_period(db::Session& s, Id period_id) const {
    // Table, column and filter all come from the Book, so this one sum serves payrolls that charge
    // advances whole and those that charge them in parts.
    return sum_montant(s, Book::imputation_table, Book::imputation_period, period_id,
                       Book::imputation_filter);
}

template <class Book>
Total PayLedger<Book>::paid_for_period(db::Session& s, Id period_id) const {
    // Cancelled payments stay in the table and drop out through this status filter alone, which is
    // how cancel_payment gives the amount back to the month. The text is appended to the query of
    // sum_montant, where the table must go by the alias x.
    return sum_montant(s, Book::settlement_table, "periode_id", period_id, " AND x.statut = 'VALIDE'");
}

template <class Book>
Total PayLedger<Book>::settled(db::Session& s, Id period_id) const {
    return imputed_to_period(s, period_id) + paid_for_period(s, period_id);
}

template <class Book>
Total PayLedger<Book>::rest(db::Session& s, const Period& p) const {
    // With 1000 due, 300 of advances charged and 500 paid, the rest is 200. An exceptional payment
    // can push it below zero. A month not computed counts as 0 due, so callers that need a real
    // limit test Book::due first.
    return Total(Book::due(s, p).value_or(Money())) - settled(s, p.id);
}

template <class Book>
typename Book::Summary PayLedger<Book>::summary(db::Session& s, Id period_id) const {
    const auto p = period_by_id(s, period_id);
    return Book::summarize(s, p, imputed_to_period(s, p.id), paid_for_period(s, p.id));
}

// ---- Computation --------------------------------------------------------------------------------

template <class Book>
void PayLedger<Book>::guard_recompute(db::Session& s, Id period_id, const Total& net) const {
    // Where the Book allows a negative net, this test is skipped and only the comparison with what
    // is already covered can refuse the result.
    if (!Book::negative_net && net.sign() < 0) throw BusinessError(QStringLiteral("errors.negative_net"));
    // What was already charged and paid for the month cannot be taken back by a lower computation.
    const Total covered = settled(s, period_id);
    // With 500 covered, a net of 500 passes and 499 is refused. When nothing is covered the
    // comparison is skipped, since a permitted negative net would otherwise fail against zero.
    if (covered.sign() > 0 && net < covered)
        throw BusinessError(QStringLiteral("errors.recompute_below_settled"),
                            {{QStringLiteral("settled"), covered.decimal()}});
}

template <class Book>
typename Book::Computed PayLedger<Book>::compute_period(db::Session& s, const Actor& actor,
                                                        Id period_id) const {
    actor.require(latin(Book::manage));
    auto period = period_by_id(s, period_id);
    require_open(period);
    auto draft = Book::draft(s, period);
    // The guard stands between draft and freeze so that a refused net never reaches freeze. It
    // must also run before the draft is moved away on the next line.
    guard_recompute(s, period.id, draft.net);
    return Book::freeze(s, actor, period, std::move(draft));
}

// ---- Lines --------------------------------------------------------------------------------------

// Every change of a month's lines voids its computation; the other frozen figures stay.
template <class Book>
void PayLedger<Book>::void_computation(db::Session& s, Period& p) const requires has_lines {
    // The caller must have checked that the month is open. The period is changed in place, so the
    // caller's copy agrees with the row after the update.
    p.net_du.reset();
    db::update(s, p);
}

template <class Book>
typename Book::Element PayLedger<Book>::add_element(db::Session& s, const Actor& actor, Id period_id,
                                                    const QString& kind, const std::optional<QString>& label,
                                                    const Money& amount) const requires has_lines {
    actor.require(latin(Book::manage));
    auto period = period_by_id(s, period_id);
    require_open(period);
    // The kind is checked before anything is stored because line_totals passes over a type it does
    // not know: such a line would exist without counting in any total.
    require_element_kind(kind);
    const QString libelle = common::require_text(label, QStringLiteral("libelle"));
    const Money montant = positive(amount);

    typename Book::Element e;
    e.periode_id = period.id;
    e.type = kind;
    e.libelle = libelle;
    e.montant = montant;
    e.utilisateur_id = actor.id;
    db::insert(s, e);
    // The line is stored first and the old net dropped right after, so that the month does not
    // keep a net worked out without this line.
    void_computation(s, period);
    // The entry is filed under the period and not under the line, so additions, removals and
    // adjustments of a month share one place in the journal.
    security::audit(s, actor, QStringLiteral("ELEMENT_PAIE"), latin(Book::period_table), period.id,
                    Json{{"type", kind}, {"libelle", *label}, {"montant", montant}});
    return e;
}

template <class Book>
void PayLedger<Book>::remove_element(db::Session& s, const Actor& actor,
                                     Id element_id) const requires has_lines {
    actor.require(latin(Book::manage));
    const auto e = detail::by_id<typename Book::Element>(s, element_id);
    // The month is reached through the line itself, as the caller gives only the line's
    // identifier; the open check therefore has to wait until the line is read.
    auto period = db::get<Period>(s, e.periode_id);
    require_open(period);
    security::audit(s, actor, QStringLiteral("SUPPRESSION_ELEMENT"), latin(Book::period_table), period.id,
                    Json{{"libelle", e.libelle}, {"montant", e.montant}});
    db::remove(s, e);
    void_computation(s, period);
}

template <class Book>
void PayLedger<Book>::set_adjustments(db::Session& s, const Actor& actor, Id period_id, const Money& primes,
                                      const Money& indemnites,
                                      const Money& retenues) const requires has_lines {
    actor.require(latin(Book::manage));
    auto period = period_by_id(s, period_id);
    require_open(period);
    // Ties a kind of line to the label its replacement will bear and to the new total asked for.
    struct KindTotal {
        const char* kind;
        QString label;
        Money amount;
    };
    const KindTotal totals[] = {{pay_element::PRIME, QStringLiteral("إجمالي المنح"), primes},
                                {pay_element::INDEMNITE, QStringLiteral("إجمالي التعويضات"), indemnites},
                                {pay_element::RETENUE, QStringLiteral("إجمالي الاقتطاعات"), retenues}};
    // Every total is read and checked before any line changes.
    for (const auto& t : totals)
        if (t.amount.sign() < 0) throw BusinessError(QStringLiteral("errors.amount_must_be_positive"));
    Json removed = Json::array();
    // For each kind, the existing lines give way to at most one line holding the new total. With
    // bonuses of 300 and 200 and a new total of 450, both lines go and one of 450 is stored. A
    // total of 0 removes the lines and adds none.
    for (const auto& t : totals) {
        for (const auto& e : db::select<typename Book::Element>(
                 s, "WHERE periode_id = ? AND type = ? ORDER BY id", period.id, latin(t.kind))) {
            // The line's contents are noted before it is removed, because the journal entry
            // written at the end is built from them.
            removed.push_back(
                Json{{"id", e.id}, {"type", e.type}, {"libelle", e.libelle}, {"montant", e.montant}});
            db::remove(s, e);
        }
        if (t.amount.sign() > 0) {
            typename Book::Element e;
            e.periode_id = period.id;
            e.type = latin(t.kind);
            e.libelle = t.label;
            e.montant = t.amount;
            e.utilisateur_id = actor.id;
            db::insert(s, e);
        }
    }
    // One call after the loop is enough, since nothing reads the net in between. The net is
    // dropped even when the new totals equal the old ones.
    void_computation(s, period);
    // The journal keeps which lines made up the month before they were replaced.
    security::audit(s, actor, QStringLiteral("AJUSTEMENTS"), latin(Book::period_table), period.id,
                    Json{{"primes", primes.to_qstring()},
                         {"indemn", indemnites.to_qstring()},
                         {"retenues", retenues.to_qstring()},
                         {"lignes_supprimees", removed}});
}

template <class Book>
LineTotals PayLedger<Book>::line_totals(db::Session& s, Id period_id) const requires has_lines {
    // The three kinds are added up apart and no sign is applied: deductions come out as a sum of
    // their own, which the user of the totals has to subtract. A month without lines gives the
    // initial totals.
    LineTotals t;
    for (const auto& e : db::select<typename Book::Element>(s, "WHERE periode_id = ?", period_id)) {
        if (e.type == pay_element::PRIME)
            t.primes += e.montant;
        else if (e.type == pay_element::INDEMNITE)
            t.indemnites += e.montant;
        else if (e.type == pay_element::RETENUE)
            t.retenues += e.montant;
    }
    return t;
}

// ---- Settlements --------------------------------------------------------------------------------

template <class Book>
typename Book::Settlement PayLedger<Book>::record_payment(db::Session& s, const Actor& actor, Id period_id,
                                                          const Money& amount, Id mode_id,
                                                          const std::optional<QDate>& when,
                                                          const std::optional<QString>& reference,
                                                          bool exceptional,
                                                          const std::optional<QString>& justification) const {
    // Decided at compile time from whether the settlement type has this field. Payrolls without it
    // can never pay beyond the rest, and the code that touches the exceptional fields is left out
    // for them.
    constexpr bool has_exceptional = requires(Settlement r) {
        r.exceptionnel;
    };
    actor.require(latin(Book::manage));
    const auto period = period_by_id(s, period_id);
    require_open(period);
    // Kept as a lambda because the payrolls differ on when it runs. The if constexpr also spares
    // those without suspension from needing a person status at all.
    const auto refuse_suspended = [&] {
        if constexpr (Book::suspension != Suspension::none) {
            const auto person = db::get<Person>(s, period.*Book::period_person);
            if (person.statut == status::SUSPENDU)
                throw BusinessError(QStringLiteral("errors.payroll_suspended"));
        }
    };
    // The two positions decide which error wins when a suspended person's month is also not
    // computed: errors.payroll_suspended here, errors.period_not_computed when the Book places the
    // test after the next line.
    if (Book::suspension == Suspension::before_computed) refuse_suspended();
    // Without this test an uncomputed month would count as 0 due, and the payment would be refused
    // as exceeding the rest, which hides the real cause.
    if (!Book::due(s, period)) throw BusinessError(QStringLiteral("errors.period_not_computed"));
    if (Book::suspension == Suspension::after_computed) refuse_suspended();
    const QDate day = detail::day_of<Book>(when);
    const Money montant = positive(amount);
    const Total remaining = rest(s, period);
    // Paying exactly the rest is not beyond it: with 200 left, 200 is an ordinary payment and
    // 200.01 is beyond. The exceptional flag lifts the refusal only where the payroll knows such
    // payments.
    const bool beyond = montant > remaining;
    if (beyond && !(has_exceptional && exceptional))
        throw BusinessError(QStringLiteral("errors.payment_exceeds_rest"),
                            {{QStringLiteral("rest"), remaining.decimal()}});
    if constexpr (has_exceptional) {
        if (beyond) {
            // The further right and the reason are asked for only when the amount really passes
            // the rest. A payment flagged exceptional that fits within the rest needs neither.
            actor.require(latin(Book::exceptional));
            if (detail::blank(justification)) throw BusinessError(QStringLiteral("errors.reason_required"));
        }
    }
    const auto mode = active_mode(s, mode_id);
    const QString ref = text::strip(reference.value_or(QString()));
    // The reference is stripped before this test, so spaces alone do not satisfy a mode that
    // demands one. For other modes a blank reference is left unset further down.
    if (mode.exige_reference && ref.isEmpty())
        throw BusinessError(QStringLiteral("errors.reference_required"));

    Settlement r;
    r.periode_id = period.id;
    r.date_reglement = day;
    r.montant = montant;
    r.mode_paiement_id = mode_id;
    if (!ref.isEmpty()) r.reference = ref;
    r.utilisateur_id = actor.id;
    r.statut = status::VALIDE;
    Json details{{"montant", montant}};
    if constexpr (has_exceptional) {
        // The stored flag tells what happened, not what was asked: flagged exceptional with 200
        // left, a payment of 150 is stored as ordinary and one of 250 as exceptional.
        r.exceptionnel = exceptional && beyond;
        r.justification = justification;
        details["exceptionnel"] = r.exceptionnel;
        details["justification"] = justification;
    }
    db::insert(s, r);
    security::audit(s, actor, latin(Book::settlement_action), latin(Book::period_table), period.id, details);
    return r;
}

template <class Book>
void PayLedger<Book>::cancel_payment(db::Session& s, const Actor& actor, Id payment_id,
                                     const std::optional<QString>& reason) const
    requires(Book::cancels_settlements) {
    actor.require(latin(Book::manage));
    if (detail::blank(reason)) throw BusinessError(QStringLiteral("errors.reason_required"));
    auto r = detail::by_id<Settlement>(s, payment_id);
    // A payment can be cancelled only while its month is open; for a closed month, reopen_period
    // has to come first.
    require_open(period_by_id(s, r.periode_id));
    if (r.statut != status::VALIDE) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    r.statut = status::ANNULE;
    // Only some settlement types have a field for the reason. For the others it is kept in the
    // journal entry alone.
    if constexpr (requires { r.motif_annulation; }) r.motif_annulation = text::strip(*reason);
    db::update(s, r);
    security::audit(s, actor, QStringLiteral("ANNULATION_REGLEMENT"), latin(Book::period_table), r.periode_id,
                    Json{{"reglement_id", r.id}, {"montant", r.montant}, {"motif", *reason}});
}

template <class Book>
std::vector<typename Book::Settlement> PayLedger<Book>::valid_payments(db::Session& s, Id person_id) const {
    // Settlements carry a period and no person, so the person is reached through the periods in
    // the subquery. Payments of the same day are ordered by descending id, which keeps the order
    // stable.
    return db::select<Settlement>(
        s,
        std::string("WHERE statut = 'VALIDE' AND periode_id IN (SELECT id FROM \"") + Book::period_table +
            "\" WHERE " + Book::person_column + " = ?) ORDER BY date_reglement DESC, id DESC",
        person_id);
}

// ---- Advances -----------------------------------------------------------------------------------

template <class Book>
typename Book::Advance PayLedger<Book>::record_advance(db::Session& s, const Actor& actor, Id person_id,
                                                       const Money& amount, Id mode_id,
                                                       const std::optional<QDate>& when,
                                                       const std::optional<QString>& reason,
                                                       const std::optional<Id>& period_id) const {
    actor.require(latin(Book::manage));
    person_by_id(s, person_id);
    const QDate day = detail::day_of<Book>(when);
    // Called for its check alone; the mode it returns is not used here.
    active_mode(s, mode_id);
    Advance a;
    a.*Book::advance_person = person_id;
    a.date_avance = day;
    a.montant = positive(amount);
    a.motif = detail::note<Book>(reason);
    a.mode_paiement_id = mode_id;
    a.utilisateur_id = actor.id;
    a.statut = status::VALIDE;
    // The insert has to come before the charge below, because impute_advance reads the advance
    // back from the database by its id.
    db::insert(s, a);
    Json details{{"montant", a.montant}};
    if constexpr (whole_charge) {
        if (period_id) {
            impute_advance(s, actor, a.id, *period_id);
            // impute_advance updated its own copy of the row, so the one returned to the caller is
            // brought in line here.
            a.periode_imputation_id = *period_id;
        }
        details["periode"] = period_id ? Json(*period_id) : Json(nullptr);
    } else {
        // Advances charged in parts are charged one imputation at a time, never on recording.
        if (period_id) throw std::logic_error("record_advance: this payroll charges advances in parts");
        details["motif"] = reason;
    }
    security::audit(s, actor, QStringLiteral("AVANCE"), latin(Book::person_table), person_id, details);
    return a;
}

template <class Book>
typename Book::Imputation PayLedger<Book>::impute_advance(db::Session& s, const Actor& actor, Id advance_id,
                                                          Id period_id, const Money& amount) const
    requires(!whole_charge) {
    actor.require(latin(Book::manage));
    const auto advance = detail::by_id<Advance>(s, advance_id);
    const auto period = period_by_id(s, period_id);
    require_open(period);
    if (advance.*Book::advance_person != period.*Book::period_person)
        throw BusinessError(QStringLiteral("errors.advance_other_person"));
    // Tested before the limits because rest takes an uncomputed month as 0 due and would report
    // the wrong error. Payrolls that charge advances whole treat such a month differently.
    if (!Book::due(s, period)) throw BusinessError(QStringLiteral("errors.period_not_computed"));
    const Money montant = positive(amount);
    // Two limits hold together: what is left of the advance and what the month still owes. With a
    // balance of 350 and a rest of 200, a charge of 200 passes, 201 fails on the month, and 351
    // already fails on the advance.
    const Total balance = advance.solde(advance_imputed(s, advance.id));
    if (montant > balance)
        throw BusinessError(QStringLiteral("errors.imputation_exceeds_advance"),
                            {{QStringLiteral("balance"), balance.decimal()}});
    const Total remaining = rest(s, period);
    if (montant > remaining)
        throw BusinessError(QStringLiteral("errors.imputation_exceeds_due"),
                            {{QStringLiteral("rest"), remaining.decimal()}});
    typename Book::Imputation i;
    i.avance_id = advance.id;
    i.periode_id = period.id;
    i.montant = montant;
    // The charge is a row of its own and the advance is not modified; its balance is worked out
    // from these rows whenever it is needed.
    i.utilisateur_id = actor.id;
    db::insert(s, i);
    security::audit(s, actor, QStringLiteral("IMPUTATION_AVANCE"), latin(Book::period_table), period.id,
                    Json{{"avance_id", advance.id}, {"montant", montant}});
    return i;
}

template <class Book>
void PayLedger<Book>::impute_advance(db::Session& s, const Actor& actor, Id advance_id,
                                     Id period_id) const requires whole_charge {
    actor.require(latin(Book::manage));
    auto advance = detail::by_id<Advance>(s, advance_id);
    const auto period = period_by_id(s, period_id);
    require_open(period);
    if (advance.*Book::advance_person != period.*Book::period_person)
        throw BusinessError(QStringLiteral("errors.advance_other_person"));
    // A whole advance is charged to one month at most, recorded by this field; a second call is
    // refused even for the same month.
    if (advance.periode_imputation_id) throw BusinessError(QStringLiteral("errors.advance_already_imputed"));
    if (advance.statut != status::VALIDE) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    // A computed month is never charged beyond what it still owes. A month not computed yet owes
    // an unknown amount: its computation refuses to fall below what was charged and settled.
    if (Book::due(s, period)) {
        const Total remaining = rest(s, period);
        // The advance is never split: with a rest of 400, an advance of 500 is refused outright
        // and one of 400 passes.
        if (advance.montant > remaining)
            throw BusinessError(QStringLiteral("errors.imputation_exceeds_due"),
                                {{QStringLiteral("rest"), remaining.decimal()}});
    }
    advance.periode_imputation_id = period.id;
    db::update(s, advance);
    security::audit(s, actor, QStringLiteral("IMPUTATION_AVANCE"), latin(Book::period_table), period.id,
                    Json{{"avance_id", advance.id}, {"montant", advance.montant}});
}

template <class Book>
void PayLedger<Book>::cancel_advance(db::Session& s, const Actor& actor, Id advance_id,
                                     const std::optional<QString>& reason) const
    requires(Book::cancels_advances) {
    actor.require(latin(Book::manage));
    if (detail::blank(reason)) throw BusinessError(QStringLiteral("errors.reason_required"));
    auto advance = detail::by_id<Advance>(s, advance_id);
    if (advance.statut != status::VALIDE) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    // Once any part is charged, that part counts in what settled gives for a month, so cancelling
    // the advance would leave a month covered by money that no longer stands. advance_imputed
    // exists only for payrolls charging in parts, so cancels_advances can be set only for those.
    if (advance_imputed(s, advance.id).sign() > 0)
        throw BusinessError(QStringLiteral("errors.advance_already_imputed"));
    advance.statut = status::ANNULEE;
    db::update(s, advance);
    security::audit(s, actor, QStringLiteral("ANNULATION_AVANCE"), latin(Book::person_table),
                    advance.*Book::advance_person, Json{{"avance_id", advance.id}, {"motif", *reason}});
}

template <class Book>
Total PayLedger<Book>::advance_imputed(db::Session& s, Id advance_id) const requires(!whole_charge) {
    return sum_montant(s, Book::imputation_table, "avance_id", advance_id);
}

template <class Book>
Total PayLedger<Book>::advance_balance(db::Session& s, Id advance_id) const requires(!whole_charge) {
    return detail::by_id<Advance>(s, advance_id).solde(advance_imputed(s, advance_id));
}

template <class Book>
std::vector<std::tuple<typename Book::Advance, Total, Total>> PayLedger<Book>::advances(db::Session& s,
                                                                                        Id person_id) const
    requires(!whole_charge) {
    // What was charged on each advance, in whole cents by advance id. One grouped query fills it,
    // in place of one query for each advance.
    std::map<Id, long long> cents;
    // Amounts are rounded to cents before the cast, which would otherwise cut off a fraction left
    // by the multiplication, and the sum is then exact on integers. Charges of 150.25 and 49.75
    // give 15025 + 4975 = 20000.
    s.each(
        std::string("SELECT i.avance_id, SUM(CAST(ROUND(i.montant * 100) AS INTEGER)) FROM \"") +
            Book::imputation_table + "\" i JOIN \"" + Book::advance_table +
            "\" a ON a.id = i.avance_id WHERE a." + Book::person_column + " = ? GROUP BY i.avance_id",
        [&](const db::Statement& st) { cents[st.column_int64(0)] = st.column_int64(1); }, person_id);
    std::vector<std::tuple<Advance, Total, Total>> out;
    for (auto& a : db::select<Advance>(
             s, std::string("WHERE ") + Book::person_column + " = ? ORDER BY date_avance DESC, id DESC",
             person_id)) {
        const auto it = cents.find(a.id);
        // The cents become an amount again with two decimals, 20000 giving 200.00. An advance with
        // no charge has no group in the query, so a missing key means 0.
        const Total imputed = Total::of(Decimal::from_mantissa(it == cents.end() ? 0 : it->second, 2));
        // Worked out before the row is moved into the result, since the advance must not be read
        // after that.
        const Total balance = a.solde(imputed);
        out.emplace_back(std::move(a), imputed, balance);
    }
    return out;
}

// ---- Closing ------------------------------------------------------------------------------------

template <class Book>
void PayLedger<Book>::add_closure(db::Session& s, const Actor& actor, Id period_id, const char* action,
                                  const std::optional<QString>& justification) const {
    // Adds one row for each closing or reopening and changes no earlier one, so a month closed,
    // reopened and closed again has three. The status itself is set by the callers.
    typename Book::Closure c;
    c.periode_id = period_id;
    c.action = latin(action);
    c.utilisateur_id = actor.id;
    c.justification = justification;
    db::insert(s, c);
}

template <class Book>
void PayLedger<Book>::close_period(db::Session& s, const Actor& actor, Id period_id,
                                   const std::optional<QString>& justification) const {
    actor.require(latin(Book::close));
    auto period = period_by_id(s, period_id);
    require_open(period);
    const auto due = Book::due(s, period);
    // Only a computed month can be closed. How much of it is still unpaid plays no part in this
    // decision.
    if (!due) throw BusinessError(QStringLiteral("errors.period_not_computed"));
    period.statut = status::CLOTUREE;
    db::update(s, period);
    add_closure(s, actor, period.id, "CLOTURE", detail::note<Book>(justification));
    Json details{{"mois", period.mois}};
    // Resolved at compile time: the net is journalled only for payrolls whose period has this
    // field.
    if constexpr (requires { period.net_du; }) details["net_du"] = *period.net_du;
    security::audit(s, actor, QStringLiteral("CLOTURE_PAIE"), latin(Book::period_table), period.id, details);
}

template <class Book>
void PayLedger<Book>::reopen_period(db::Session& s, const Actor& actor, Id period_id,
                                    const std::optional<QString>& justification) const {
    actor.require(latin(Book::reopen));
    if (detail::blank(justification)) throw BusinessError(QStringLiteral("errors.reason_required"));
    auto period = period_by_id(s, period_id);
    // Only a month that is closed right now can be reopened, so a repeated call fails instead of
    // adding a second closure row.
    if (period.statut != status::CLOTUREE) throw BusinessError(QStringLiteral("errors.period_not_closed"));
    // The status given back is the Book's choice and need not be the one a new period starts with.
    period.statut = latin(Book::reopened_status);
    db::update(s, period);
    add_closure(s, actor, period.id, "REOUVERTURE", text::strip(*justification));
    security::audit(s, actor, QStringLiteral("REOUVERTURE_PAIE"), latin(Book::period_table), period.id,
                    Json{{"mois", period.mois}, {"motif", *justification}});
}

// ---- Month overview -----------------------------------------------------------------------------

template <class Book>
typename PayLedger<Book>::ListedMonths PayLedger<Book>::listed_months(db::Session& s, const Actor& actor,
                                                                      const QString& mois) const {
    // Periods by person id. Should a person have two rows for the month, emplace keeps the first
    // one read and ignores the other.
    std::unordered_map<Id, Period> periods;
    std::vector<Listed> people;
    if constexpr (has_lines) {
        // The month's columns that a summary shows (these periods never leave the overview), and
        // the people's columns that their names show.
        for (auto& p : summary_periods(s, mois)) {
            // The id is copied out before the period is moved, so that no argument of emplace
            // depends on a moved row.
            const Id person = p.*Book::period_person;
            periods.emplace(person, std::move(p));
        }
        constexpr bool by_category = requires(const Person& p) {
            p.categorie;
        };
        // Archived people are left out, even those who have a period for the month. The reads
        // below go by position, so the category, present for some payrolls only, stays last.
        s.each(std::string("SELECT id, nom, prenom") + (by_category ? ", categorie" : "") + " FROM \"" +
                   Book::person_table + "\" WHERE statut <> 'ARCHIVE' ORDER BY " + Book::overview_order,
               [&](const db::Statement& st) {
                   ListedPerson person;
                   person.id = st.column_int64(0);
                   person.nom = st.column_text(1);
                   person.prenom = st.column_text(2);
                   if constexpr (by_category) person.categorie = st.column_text(3);
                   people.push_back(std::move(person));
               });
    } else {
        for (auto& p : db::select<Period>(s, "WHERE mois = ?", mois))
            periods.emplace(p.*Book::period_person, std::move(p));
        people =
            db::select<Person>(s, std::string("WHERE statut <> 'ARCHIVE' ORDER BY ") + Book::overview_order);
    }
    // Consulted below for people without a period, to tell who must appear all the same.
    const PaidInMonth in_month = Book::paid_in_month(s, mois);
    ListedMonths out;
    out.people.reserve(people.size());
    out.months.reserve(people.size());
    for (auto& person : people) {
        // People and months are filled in step, so the same index means the same person in both.
        // If A has a period, B has none but is in in_month, and C has neither, the result holds A
        // and B.
        if (auto it = periods.find(person.id); it != periods.end()) {
            out.months.push_back(std::move(it->second));
        } else {
            if (!in_month.contains(person.id)) continue;
            // Creates and stores the missing period, which is why month_overview demands a write
            // session.
            out.months.push_back(get_period(s, actor, person.id, mois));
        }
        out.people.push_back(std::move(person));
    }
    return out;
}

template <class Book>
std::vector<std::pair<typename PayLedger<Book>::Listed, typename Book::Summary>>
PayLedger<Book>::month_overview(db::Session& s, const Actor& actor, const QString& mois) const {
    require_write_session(s, "month_overview");
    actor.require(latin(Book::view));
    common::require_month_key(mois);
    auto listed = listed_months(s, actor, mois);
    // These point into listed.months, which must not grow, shrink or be moved from until the
    // summaries are made.
    std::vector<const Period*> months;
    months.reserve(listed.months.size());
    for (const auto& p : listed.months) months.push_back(&p);
    auto summaries = summarize_month(s, mois, months);
    std::vector<std::pair<Listed, Summary>> out;
    out.reserve(listed.people.size());
    // Joins by position, which works because summarize_month returns one summary for each period,
    // in the order given.
    for (std::size_t i = 0; i < listed.people.size(); ++i)
        out.emplace_back(std::move(listed.people[i]), std::move(summaries[i]));
    return out;
}

template <class Book>
std::vector<typename Book::Period> PayLedger<Book>::summary_periods(db::Session& s,
                                                                    const QString& mois) const {
    std::vector<Period> out;
    // A payroll without pay lines sums a month from its computations (Book::month_computations):
    // of the month itself, the summary reads its status alone.
    static_assert(has_lines || requires(db::Session & session) { Book::month_computations(session, mois); });
    // Tells at compile time whether this payroll's periods hold contributions, and so whether the
    // two extra columns are both selected and read.
    constexpr bool contributions = requires(const Period& p) {
        p.cotisations_salariales;
    };
    // The order of this list is the order of the indexes read below: a column added in the middle
    // shifts those after it, so both places have to change together.
    std::string columns = std::string("id, ") + Book::person_column + ", statut";
    if constexpr (has_lines) {
        columns += ", salaire_base, total_primes, total_indemnites, total_retenues, net_du";
        if constexpr (contributions) columns += ", cotisations_salariales, cotisations_patronales";
    }
    s.each(
        "SELECT " + columns + " FROM \"" + Book::period_table + "\" WHERE mois = ? ORDER BY id",
        [&](const db::Statement& st) {
            // Only the selected columns are filled in. The other fields keep their defaults, so
            // such a period serves for summaries and does not stand for the full row.
            Period& p = out.emplace_back();
            p.id = st.column_int64(0);
            p.*Book::period_person = st.column_int64(1);
            p.mois = mois;
            p.statut = st.column_text(2);
            if constexpr (has_lines) {
                // The base and the net may be NULL and are read as optionals; an empty net is what
                // void_computation leaves behind.
                p.salaire_base = st.get<std::optional<Money>>(3);
                p.total_primes = st.get<Money>(4);
                p.total_indemnites = st.get<Money>(5);
                p.total_retenues = st.get<Money>(6);
                p.net_du = st.get<std::optional<Money>>(7);
                if constexpr (contributions) {
                    p.cotisations_salariales = st.get<Money>(8);
                    p.cotisations_patronales = st.get<Money>(9);
                }
            }
        },
        mois);
    return out;
}

template <class Book>
std::vector<std::pair<typename Book::Period, typename Book::Summary>> PayLedger<Book>::month_summaries(
    db::Session& s, const Actor& actor, const QString& mois) const {
    // Starts from the month's periods and not from the people: unlike month_overview, it creates
    // nothing, needs no write session and does not leave out archived people. The periods it
    // returns are the partly filled ones of summary_periods.
    actor.require(latin(Book::view));
    common::require_month_key(mois);
    auto periods = summary_periods(s, mois);
    std::vector<const Period*> months;
    months.reserve(periods.size());
    for (const auto& p : periods) months.push_back(&p);
    auto summaries = summarize_month(s, mois, months);
    std::vector<std::pair<Period, Summary>> out;
    out.reserve(periods.size());
    // The periods are moved only now, after the summaries that were read through pointers to them.
    for (std::size_t i = 0; i < periods.size(); ++i)
        out.emplace_back(std::move(periods[i]), std::move(summaries[i]));
    return out;
}

template <class Book>
std::vector<typename Book::Summary> PayLedger<Book>::summarize_month(
    db::Session& s, const QString& mois, const std::vector<const Period*>& periods) const {
    // Both sums are fetched once for the whole month and then looked up by period id, so the
    // number of queries made here does not grow with the number of people.
    const auto sums = month_sums(s, Book::period_table, Book::imputation_table, Book::imputation_period,
                                 Book::imputation_filter, Book::settlement_table, mois);
    std::vector<Summary> out;
    out.reserve(periods.size());
    // A Book that offers month_computations gets them read once and passed to its summarize; the
    // others are given the session and the period. Both branches keep the order of periods, on
    // which the callers' pairing relies.
    if constexpr (requires { Book::month_computations(s, mois); }) {
        const auto computations = Book::month_computations(s, mois);
        for (const Period* p : periods)
            out.push_back(Book::summarize(*p, computations, sums.imputed(p->id), sums.paid(p->id)));
    } else {
        for (const Period* p : periods)
            out.push_back(Book::summarize(s, *p, sums.imputed(p->id), sums.paid(p->id)));
    }
    return out;
}

}  // namespace darsova::services::pay_ledger
