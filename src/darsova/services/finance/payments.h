#pragma once
// Family payments: the open dues offered at the cash desk, the payment spread in full over dues
// (no credit, no unallocated balance) with its receipt number, its cancellation, and the balances
// and totals read from the dues and the valid payments. Writers demand their permission first,
// write one audit record and never commit; readers only read.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/finance.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::finance {

using Id = std::int64_t;

// ---- Collection -------------------------------------------------------------------------------

// The students' dues neither cancelled nor fully paid, oldest due date first (then month, then
// identifier). categorie none or "" and annee_id none filter nothing.
std::vector<models::Echeance> open_dues(db::Session& s, const std::vector<Id>& eleve_ids,
                                        const std::optional<QString>& categorie = std::nullopt,
                                        const std::optional<Id>& annee_id = std::nullopt);

// The open dues that an automatic allocation spreads a payment over: open_dues without those owed
// nothing more (finance::dues_not_owed: of a month after their end that no other enrolment or
// registration covers; the rule leaves none of them open, but a database of an earlier version
// may hold some until the start-up repair).
std::vector<models::Echeance> offered_dues(db::Session& s, const std::vector<Id>& eleve_ids);

// Explicit allocation: (due identifier, amount) in the order the dues are to be paid. One entry per
// due: a due named by two entries that are kept is refused with "errors.allocation_duplicate".
using Allocations = std::vector<std::pair<Id, Money>>;

// How an amount received is spread over dues listed in paying order (oldest first): each due takes
// what is left of the amount, up to what remains on it. The excess is what no due could take; a
// payment of the amount would be refused with "errors.payment_exceeds_dues" while it is above 0.
struct AllocationProposal {
    std::vector<Money> parts;  // one per due, in the order given; 0.00 where nothing is left
    Money excess;

    bool operator==(const AllocationProposal&) const = default;
};
AllocationProposal propose_allocation(const Money& received, const std::vector<Money>& rests);

// What an allocation pays in all: the sum of its parts above 0 (the parts a payment keeps). A sum,
// which may pass the width of one amount (a payment of it is then refused).
Total allocated_total(const Allocations& allocations);

// The optional arguments of record_payment. At least one of eleve_id and parent_id is required.
struct PaymentOptions {
    std::optional<QDate> pay_date;  // today when none; an invalid date is "errors.invalid_date"
    // The amount of each due paid; without them the payment is spread automatically over the
    // offered_dues of the student (or of the parent's children), oldest first. What is spread
    // equals the amount received: no unallocated balance.
    std::optional<Allocations> allocations;
    std::optional<Id> eleve_id;
    std::optional<Id> parent_id;
    std::optional<QString> reference;  // stored trimmed; none when blank
    std::optional<QString> remark;     // stored as given
};

// Records a payment, spreads it over dues, numbers its receipt and raises the dues' paid amounts;
// "finances.encaisser". The new payment, stored.
models::Paiement record_payment(db::Session& s, const Actor& actor, const Money& amount, Id mode_id,
                                const PaymentOptions& options = {});

// ---- Cancellation -----------------------------------------------------------------------------

// Never deleted: the payment becomes "ANNULE".
// The payment keeps its number and its allocations; each due it paid gets back what was allocated
// to it, and one of a month after its enrolment's or registration's end left with nothing paid is
// cancelled as the end would have (counted in the audit's "echeances_annulees" when there are
// some). "finances.annuler_paiement", with a reason.
void cancel_payment(db::Session& s, const Actor& actor, Id payment_id, const QString& reason);

// ---- Balances and totals ----------------------------------------------------------------------

// Sums over the dues that are not cancelled.
struct Balance {
    Total total_net;
    Total total_paid;
    Total total_late;  // what remains on the dues whose due date is before the reference date

    Total outstanding() const { return total_net - total_paid; }
    bool operator==(const Balance&) const = default;
};

// Sums dues (or balances) into a balance the way balance() does: a due that is not cancelled
// counts, late when due before `today` with something left on it.
class BalanceSum {
  public:
    explicit BalanceSum(const QDate& today) : today_(today) {}
    void add(const models::Echeance& due);
    void add(const Balance& other);
    Balance balance() const;

  private:
    QDate today_;
    Total net_, paid_, late_;
};

// Filters of balance; none, 0 or "" filters nothing.
struct BalanceFilter {
    std::optional<QDate> today;  // the reference date; today when none
    std::optional<Id> annee_id;
    std::optional<QString> categorie;
};

Balance balance(db::Session& s, const std::vector<Id>& eleve_ids, const BalanceFilter& filter = {});

// The students linked to the parent, in no particular order.
std::vector<Id> parent_children_ids(db::Session& s, Id parent_id);

// The centre's unpaid total, the late part of it and the number of late dues.
struct Outstanding {
    Total total;
    Total late;
    long long late_count = 0;

    bool operator==(const Outstanding&) const = default;
};
Outstanding total_outstanding(db::Session& s, const std::optional<QDate>& today = std::nullopt,
                              const std::optional<Id>& annee_id = std::nullopt);

// The sum of the "VALIDE" payments dated from start to end, both included.
Total receipts_between(db::Session& s, const QDate& start, const QDate& end);

}  // namespace darsova::services::finance
