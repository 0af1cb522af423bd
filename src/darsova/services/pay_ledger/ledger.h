#pragma once
// The pay-month machinery of every payroll (teachers, drivers, salaried staff): pay periods opened
// on first use, settlements within what remains (or exceptional where the payroll allows it),
// advances and their imputation, closing and justified reopening, the guard that keeps a
// recomputation from falling below what a month already covers, and the month's figures that the
// screens and documents read.
//
// One PayLedger is instantiated per payroll, from a description (`Book`) kept beside the
// payroll's own code. The Book names the tables, the permissions and the payroll's own rules,
// and supplies its computation as hooks:
//
//   Person, Period, Advance, Settlement, Closure   the entities
//   Element, Imputation        the month's pay lines and the imputation rows (void where the
//                              payroll has none: teacher pay)
//   Summary, Draft, Computed   a month as shown, what a computation proposes and what it stores
//   person_table, period_table, settlement_table, advance_table, person_column   table names
//   imputation_table, imputation_period, imputation_filter   where charged advances are summed
//   period_person, advance_person   the person's columns as members
//   view, manage, exceptional, close, reopen   the permission codes (exceptional where the
//                              settlements have an exceptional flag)
//   settlement_action          the audit action of a settlement
//   suspension                 whether and when a settlement refuses a suspended person
//   strict_dates               a date given but invalid is refused rather than read as today
//   blank_is_none              a blank reason or closing text is stored as none
//   negative_net               a computation may end below zero while nothing is settled
//   cancels_settlements, cancels_advances   which cancellations the payroll has
//   reopened_status            the status a reopening gives back
//   overview_order             the order of the month overview (SQL after ORDER BY)
//   paid_in_month(s, mois)     who, of the people without a month, is paid that month (PaidInMonth)
//   due(s, period)             the month's amount due, none while it is not computed
//   summarize(s, period, imputed, paid)   the payroll's summary of a month
//   month_computations(s, mois), summarize(period, computations, imputed, paid)   optional: what
//                              the summaries read of the month's computations, read once for the
//                              month overview instead of once per month
//   draft(s, period)           the computation of an open month: refusals and figures, no write
//   freeze(s, actor, period, draft)       writes the figures and their audit record
//
// The driver and staff Books share LineBook's rules. The ledger's member bodies are in
// body.h, which only the unit that instantiates a payroll's ledger includes.
//
// The shape of the data decides the rest: an advance that carries its pay month
// (`periode_imputation_id`) is charged whole to one month; otherwise imputation rows charge it in
// parts. Every operation follows the payrolls' conventions: the permission first, NotFound with
// the upper-case table name, require_open before every change of a month but its reopening, one
// audit record per change, no commit.
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/admin.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/money.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::pay_ledger {

using Id = std::int64_t;

// When a settlement refuses a suspended person: never, before or after the month's computation is
// tested (the order in which the refusals are reported).
enum class Suspension { none, before_computed, after_computed };

// A reader that may open a pay period demands a write session, so that a screen reading in a
// read session fails at once rather than on the first new month (std::logic_error).
void require_write_session(const db::Session& s, const char* what);

// The sum of `montant` over the rows x of `table` (a program constant) whose `key` column equals
// id and that `extra` (SQL text on x, may be empty) also selects; summed in whole cents so that no
// binary fraction of the stored amounts reaches the total.
Total sum_montant(db::Session& s, const char* table, const char* key, Id id, const char* extra = "");

// The payment mode of an advance or a settlement: NotFound on "MODES_PAIEMENT" when missing, and
// "errors.payment_mode_inactive" when withdrawn, as the cash desk refuses it.
models::ModePaiement active_mode(db::Session& s, Id mode_id);

// The kinds of pay line, in the order offered: bonus, allowance (both added), deduction.
inline constexpr std::array<const char*, 3> ELEMENT_TYPES = {pay_element::PRIME, pay_element::INDEMNITE,
                                                             pay_element::RETENUE};

// "errors.invalid_status" unless kind is one of ELEMENT_TYPES, compared exactly.
void require_element_kind(const QString& kind);

// "errors.period_closed" with `month` for a closed month.
void require_open_status(const QString& statut, const QString& mois);

// The month's amounts charged and paid ("VALIDE" settlements), per period, for every period of
// the month at once; imputed() and paid() give 0.00 for a period with none.
struct MonthSums {
    std::map<Id, long long> imputed_cents;
    std::map<Id, long long> paid_cents;
    Total imputed(Id period_id) const;
    Total paid(Id period_id) const;
};
// The charged advances are summed over `imputation_table` by its `imputation_period` column,
// among the rows `imputation_filter` selects (SQL text on x).
MonthSums month_sums(db::Session& s, const char* period_table, const char* imputation_table,
                     const char* imputation_period, const char* imputation_filter,
                     const char* settlement_table, const QString& mois);

// The sums of a month's lines by kind.
struct LineTotals {
    Total primes;
    Total indemnites;
    Total retenues;
};

// One month of a payroll whose months hold pay lines (drivers, staff), as shown and as the limits
// of imputations and settlements read it.
struct LineMonth {
    Id period_id = 0;
    QString mois;
    std::optional<Money> base;  // none before the first computation
    Money primes;
    Money indemnites;
    Money retenues;
    std::optional<Money> net_du;  // none while not computed
    Total avances;                // every imputation charged to the month
    Total paye;                   // the month's "VALIDE" settlements
    QString statut;               // the payment status, never stored

    // net_du (0 when none) - avances - paye; negative after an exceptional settlement.
    Total reste() const;
};

// A person as the month overview of a payroll with pay lines names them: all that its lines and
// month-state documents show of a person.
struct ListedPerson {
    Id id = 0;
    QString nom;
    QString prenom;
    QString categorie;  // a salaried person's category; empty for a driver
    // Family name, one space, first name, both as stored.
    QString nom_complet() const;
};

// What the payrolls with pay lines (drivers, staff) share in their Book: imputation rows charge
// advances in parts, a reopened month is open again (its computation stands), a date given but
// invalid reads as today, a reason is stored as given, and no computation may end below zero.
// Their month overview names each person by a ListedPerson.
struct LineBook {
    using Listed = ListedPerson;
    static constexpr const char* imputation_period = "periode_id";
    static constexpr const char* imputation_filter = "";
    static constexpr const char* reopened_status = status::OUVERTE;
    static constexpr bool strict_dates = false;
    static constexpr bool blank_is_none = false;
    static constexpr bool negative_net = false;
};

namespace detail {
// How a payroll's month overview names its people: Book::Listed where the Book says, else the
// whole person.
template <class Book>
struct Listed {
    using type = typename Book::Person;
};
template <class Book>
requires requires {
    typename Book::Listed;
}
struct Listed<Book> {
    using type = typename Book::Listed;
};
}  // namespace detail

template <class Book>
class PayLedger {
  public:
    using Person = typename Book::Person;
    using Listed = typename detail::Listed<Book>::type;
    using Period = typename Book::Period;
    using Advance = typename Book::Advance;
    using Settlement = typename Book::Settlement;
    using Summary = typename Book::Summary;

    // An advance that names its pay month is charged whole, once.
    static constexpr bool whole_charge = requires(Advance a) { a.periode_imputation_id; };
    // A payroll without pay lines names void as their entity, and as its imputation entity when it
    // charges advances whole.
    static constexpr bool has_lines = !std::is_void_v<typename Book::Element>;

    // ---- Periods -------------------------------------------------------------------------------

    // The person's month, created "OUVERTE" when missing (the view permission; no audit record).
    // Write session only. An invalid month key is refused before anything is written.
    Period get_period(db::Session& s, const Actor& actor, Id person_id, const QString& mois) const;
    // The period with this identifier, else NotFound on the period table.
    Period period_by_id(db::Session& s, Id period_id) const;
    Person person_by_id(db::Session& s, Id person_id) const;
    static void require_open(const Period& p);

    // ---- The month's sums ----------------------------------------------------------------------

    // The advances charged to the month.
    Total imputed_to_period(db::Session& s, Id period_id) const;
    // The month's "VALIDE" settlements.
    Total paid_for_period(db::Session& s, Id period_id) const;
    // What a recomputation may not fall below: charged advances plus valid settlements.
    Total settled(db::Session& s, Id period_id) const;
    // The payroll's summary of the month (NotFound otherwise); the sums read at each call.
    Summary summary(db::Session& s, Id period_id) const;

    // ---- Computation ---------------------------------------------------------------------------

    // The manage permission, an open month, the payroll's own computation (Book::draft), the
    // recompute guard, then Book::freeze writes the figures.
    typename Book::Computed compute_period(db::Session& s, const Actor& actor, Id period_id) const;
    // A computed amount may not fall below zero (unless the payroll allows it while nothing is
    // settled: "errors.negative_net") nor below what the month already covers
    // ("errors.recompute_below_settled" with `settled`).
    void guard_recompute(db::Session& s, Id period_id, const Total& net) const;

    // ---- Lines (payrolls whose months hold bonus, allowance and deduction lines) ----------------

    // Adds one line and voids the month's computation. Audited "ELEMENT_PAIE".
    typename Book::Element add_element(db::Session& s, const Actor& actor, Id period_id, const QString& kind,
                                       const std::optional<QString>& label,
                                       const Money& amount) const requires has_lines;
    // Deletes one line and voids the month's computation. Audited "SUPPRESSION_ELEMENT".
    void remove_element(db::Session& s, const Actor& actor, Id element_id) const requires has_lines;
    // Replaces all the lines of each kind by one line of its total (none for a total of 0; every
    // total checked before any line goes) and voids the computation. The audit record
    // "AJUSTEMENTS" lists the lines it removed.
    void set_adjustments(db::Session& s, const Actor& actor, Id period_id, const Money& primes = Money(),
                         const Money& indemnites = Money(),
                         const Money& retenues = Money()) const requires has_lines;
    LineTotals line_totals(db::Session& s, Id period_id) const requires has_lines;

    // ---- Settlements ---------------------------------------------------------------------------

    // Pays an open, computed month (the manage permission), up to what remains; beyond it only
    // `exceptional`, where the payroll has exceptional settlements, with that permission and a
    // justification. The payment mode must be active and carry a reference when it demands one.
    // Audited Book::settlement_action on the month.
    Settlement record_payment(db::Session& s, const Actor& actor, Id period_id, const Money& amount,
                              Id mode_id, const std::optional<QDate>& when = std::nullopt,
                              const std::optional<QString>& reference = std::nullopt,
                              bool exceptional = false,
                              const std::optional<QString>& justification = std::nullopt) const;
    // Cancels a valid settlement of an open month, with a reason; the remaining amount grows back.
    // Audited "ANNULATION_REGLEMENT" on the month.
    void cancel_payment(db::Session& s, const Actor& actor, Id payment_id,
                        const std::optional<QString>& reason) const requires(Book::cancels_settlements);
    // The person's "VALIDE" settlements, newest date first, then the latest recorded first.
    std::vector<Settlement> valid_payments(db::Session& s, Id person_id) const;

    // ---- Advances ------------------------------------------------------------------------------

    // Records an advance (the manage permission), "VALIDE", dated `when` or today, from an active
    // payment mode. Where advances are charged whole, `period_id` charges it at once. Audited
    // "AVANCE" on the person.
    Advance record_advance(db::Session& s, const Actor& actor, Id person_id, const Money& amount, Id mode_id,
                           const std::optional<QDate>& when = std::nullopt,
                           const std::optional<QString>& reason = std::nullopt,
                           const std::optional<Id>& period_id = std::nullopt) const;
    // Charges `amount` of the advance to a computed, open month of the same person, within the
    // advance's balance and the month's remaining amount. Audited "IMPUTATION_AVANCE".
    typename Book::Imputation impute_advance(db::Session& s, const Actor& actor, Id advance_id, Id period_id,
                                             const Money& amount) const requires(!whole_charge);
    // Charges a whole valid advance, not charged yet, to an open month of the same person; a
    // computed month takes no more than it still owes. Audited "IMPUTATION_AVANCE".
    void impute_advance(db::Session& s, const Actor& actor, Id advance_id,
                        Id period_id) const requires whole_charge;
    // Cancels an advance nothing of which is charged, with a reason; once only.
    void cancel_advance(db::Session& s, const Actor& actor, Id advance_id,
                        const std::optional<QString>& reason) const requires(Book::cancels_advances);
    // The sum of the advance's imputations (0.00 also for an identifier of no advance).
    Total advance_imputed(db::Session& s, Id advance_id) const requires(!whole_charge);
    // Amount less imputations while "VALIDE", 0.00 otherwise; NotFound for no advance.
    Total advance_balance(db::Session& s, Id advance_id) const requires(!whole_charge);
    // (advance, imputed amount, balance) for every advance of the person, whatever its status,
    // newest date first, then the latest recorded first; the imputed sums in one statement.
    std::vector<std::tuple<Advance, Total, Total>> advances(db::Session& s, Id person_id) const
        requires(!whole_charge);

    // ---- Closing -------------------------------------------------------------------------------

    // Closes a computed, open month (the close permission), with a closure row; "CLOTURE_PAIE".
    void close_period(db::Session& s, const Actor& actor, Id period_id,
                      const std::optional<QString>& justification = std::nullopt) const;
    // Reopens a closed month with a reason (the reopen permission; "errors.reason_required" tested
    // before the month is read; "errors.period_not_closed"); its computation stands.
    void reopen_period(db::Session& s, const Actor& actor, Id period_id,
                       const std::optional<QString>& justification) const;

    // ---- Month overview ------------------------------------------------------------------------

    // Every person not archived, in the payroll's order (Book::overview_order), with the summary of
    // their month; a person without a month is listed when Book::paid_in_month(s, mois) says
    // they are paid that month, and their month is opened then (the view permission; write session
    // only, like get_period). The month's periods, who is paid, the sums and what the summaries
    // read of the computations are read once for the whole table: only a missing month costs
    // statements of its own. A payroll with pay lines names its people by ListedPerson and reads
    // of them and of their months only the columns that the summaries and the names hold.
    std::vector<std::pair<Listed, Summary>> month_overview(db::Session& s, const Actor& actor,
                                                           const QString& mois) const;
    // The months of `mois` as they stand, every person's (archived or not), each with its summary,
    // in the order of the months' identifiers; no month is opened (the view permission; any
    // session). Read like the month overview: a fixed number of statements for the month, and of
    // each month only the columns its summary reads (summary_periods).
    std::vector<std::pair<Period, Summary>> month_summaries(db::Session& s, const Actor& actor,
                                                            const QString& mois) const;

  private:
    // The people listed and their months, each paired with the month of the same index.
    struct ListedMonths {
        std::vector<Listed> people;
        std::vector<Period> months;
    };
    // month_overview's people and months: whole rows, or for a payroll with pay lines the columns
    // that its names and summaries read.
    ListedMonths listed_months(db::Session& s, const Actor& actor, const QString& mois) const;
    // The months of `mois` in the order of their identifiers, each with the columns its summary
    // reads only (identifier, person, status, and for a payroll with pay lines the amounts): their
    // texts, snapshot and time stamps are left unread. For the summaries, never written back.
    std::vector<Period> summary_periods(db::Session& s, const QString& mois) const;
    // The summaries of these months of `mois`, in their order, from the month's sums read once.
    std::vector<Summary> summarize_month(db::Session& s, const QString& mois,
                                         const std::vector<const Period*>& periods) const;
    // What remains to pay: the amount due (0 while none) less what is settled.
    Total rest(db::Session& s, const Period& p) const;
    void add_closure(db::Session& s, const Actor& actor, Id period_id, const char* action,
                     const std::optional<QString>& justification) const;
    void void_computation(db::Session& s, Period& p) const requires has_lines;
};

}  // namespace darsova::services::pay_ledger
