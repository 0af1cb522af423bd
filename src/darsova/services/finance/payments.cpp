#include "darsova/services/finance/payments.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "darsova/database/models/admin.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/finance/ended_dues.h"
#include "darsova/services/naming.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::finance {

using models::Echeance;
using models::Paiement;
using security::audit;

namespace {

const QString kPayments = QStringLiteral("PAIEMENTS");

// " IN (...)" over the identifiers, bound as one JSON list appended to args.
std::string in_list(const std::vector<Id>& ids, std::vector<db::SqlValue>& args) {
    args.push_back(json_ids(ids));
    return " IN (SELECT value FROM json_each(?))";
}

using db::select_bound;

}  // namespace

// ---- Collection -------------------------------------------------------------------------------

std::vector<Echeance> open_dues(db::Session& s, const std::vector<Id>& eleve_ids,
                                const std::optional<QString>& categorie, const std::optional<Id>& annee_id) {
    if (eleve_ids.empty()) return {};
    std::vector<db::SqlValue> args;
    std::string where =
        "WHERE eleve_id" + in_list(eleve_ids, args) + " AND annulee = 0 AND montant_paye < montant_net";
    if (categorie && !categorie->isEmpty()) {
        where += " AND categorie = ?";
        args.push_back(db::to_sql(*categorie));
    }
    if (annee_id) {
        where += " AND annee_id = ?";
        args.push_back(db::to_sql(*annee_id));
    }
    where += " ORDER BY date_limite, mois, id";
    return select_bound<Echeance>(s, where, args);
}

std::vector<Echeance> offered_dues(db::Session& s, const std::vector<Id>& eleve_ids) {
    auto dues = open_dues(s, eleve_ids);
    std::vector<Id> ids;
    ids.reserve(dues.size());
    for (const auto& due : dues) ids.push_back(due.id);
    const auto ended = dues_not_owed(s, ids);
    std::erase_if(dues, [&](const Echeance& due) { return ended.count(due.id) > 0; });
    return dues;
}

namespace {

// "<prefix>-<year of when>-<six digits>": the prefix setting ("RC" when unset or empty), and one
// more than the highest sequence of that prefix and year among all payments, cancelled ones
// included, so that no number is ever given twice.
QString _receipt_number(db::Session& s, const QDate& when) {
    const auto setting = db::select_one<models::Parametre>(s, "WHERE cle = 'recu.prefixe'");
    const QString prefix =
        setting && setting->valeur && !setting->valeur->isEmpty() ? *setting->valeur : QStringLiteral("RC");
    // The highest number of the prefix and year, cancelled payments included, plus one.
    return common::next_code(s, Paiement::table, prefix + u'-' + QString::number(when.year()), 6,
                             "numero_recu");
}

}  // namespace

AllocationProposal propose_allocation(const Money& received, const std::vector<Money>& rests) {
    AllocationProposal out;
    out.parts.reserve(rests.size());
    Money remaining = std::max(received, Money());
    for (const Money& rest : rests) {
        const Money part = std::clamp(rest, Money(), remaining);
        out.parts.push_back(part);
        remaining -= part;
    }
    out.excess = remaining;
    return out;
}

Total allocated_total(const Allocations& allocations) {
    Total sum;
    for (const auto& [due_id, part] : allocations)
        if (part.sign() > 0) sum += part;
    return sum;
}

Paiement record_payment(db::Session& s, const Actor& actor, const Money& amount, Id mode_id,
                        const PaymentOptions& options) {
    actor.require(perm::FINANCES_ENCAISSER);
    common::positive_money(amount);  // refused unless above zero
    // No date given is today; a date given that no calendar has is refused, never replaced.
    const QDate day = options.pay_date ? *options.pay_date : clock::today();
    if (!day.isValid()) throw BusinessError(QStringLiteral("errors.invalid_date"));

    const auto mode = db::get<models::ModePaiement>(s, mode_id);
    if (!mode.actif) throw BusinessError(QStringLiteral("errors.payment_mode_inactive"));
    const QString reference = naming::strip(options.reference.value_or(QString()));
    if (mode.exige_reference && reference.isEmpty())
        throw BusinessError(QStringLiteral("errors.reference_required"));

    if (!options.eleve_id && !options.parent_id) throw BusinessError(QStringLiteral("errors.payer_required"));

    // The plan: which due receives how much, in paying order.
    Allocations plan;
    if (!options.allocations) {
        const std::vector<Id> students = options.eleve_id ? std::vector<Id>{*options.eleve_id}
                                                          : parent_children_ids(s, *options.parent_id);
        const auto dues = offered_dues(s, students);
        std::vector<Money> rests;
        rests.reserve(dues.size());
        for (const auto& due : dues) rests.push_back(due.reste());
        const auto proposal = propose_allocation(amount, rests);
        if (proposal.excess.sign() > 0)
            throw BusinessError(QStringLiteral("errors.payment_exceeds_dues"),
                                {{QStringLiteral("excess"), proposal.excess}});
        for (std::size_t i = 0; i < dues.size(); ++i) plan.emplace_back(dues[i].id, proposal.parts[i]);
    } else {
        plan = *options.allocations;
    }

    // Zero and negative parts are left out; what remains must add up to the amount
    // and name each due once (a payment holds one allocation per due).
    // The parts are summed as a total: parts that pass one amount's width are a mismatch too.
    std::vector<std::pair<Id, Money>> parts;
    std::set<Id> named;
    Total allocated;
    for (const auto& [due_id, value] : plan) {
        if (value.sign() <= 0) continue;
        parts.emplace_back(due_id, value);
        if (!named.insert(parts.back().first).second)
            throw BusinessError(QStringLiteral("errors.allocation_duplicate"));
        allocated += parts.back().second;
    }
    if (allocated != amount) throw BusinessError(QStringLiteral("errors.allocation_mismatch"));

    Paiement p;
    p.numero_recu = _receipt_number(s, day);
    p.eleve_id = options.eleve_id;
    p.parent_id = options.parent_id;
    p.date_paiement = day;
    p.montant = amount;
    p.mode_paiement_id = mode_id;
    if (!reference.isEmpty()) p.reference = reference;
    p.utilisateur_id = actor.id;
    p.remarque = options.remark;
    p.statut = status::VALIDE;
    db::insert(s, p);

    // A parent paying alone may pay the dues of the students linked to it, and only those.
    std::optional<std::set<Id>> allowed;
    if (options.parent_id && !options.eleve_id) {
        const auto children = parent_children_ids(s, *options.parent_id);
        allowed.emplace(children.begin(), children.end());
    }

    Json audited = Json::object();
    for (const auto& [due_id, part] : parts) {
        auto due = db::get<Echeance>(s, due_id);
        if (due.annulee) throw BusinessError(QStringLiteral("errors.due_cancelled"));
        if (options.eleve_id && due.eleve_id != *options.eleve_id)
            throw BusinessError(QStringLiteral("errors.due_other_student"));
        if (allowed && !allowed->count(due.eleve_id))
            throw BusinessError(QStringLiteral("errors.due_other_student"));
        if (part > due.reste())
            throw BusinessError(
                QStringLiteral("errors.allocation_exceeds_due"),
                {{QStringLiteral("due"), due.libelle}, {QStringLiteral("rest"), due.reste()}});
        due.montant_paye += part;
        db::update_columns(s, due, {"montant_paye"});  // the dues' other indexes stay as they are
        models::AffectationPaiement a;
        a.paiement_id = p.id;
        a.echeance_id = due_id;
        a.montant = part;
        db::insert(s, a);
        audited[std::to_string(due_id)] = part;
    }

    audit(s, actor, QStringLiteral("PAIEMENT"), kPayments, p.id,
          Json{{"recu", p.numero_recu}, {"montant", amount}, {"affectations", audited}});
    return p;
}

// ---- Cancellation -----------------------------------------------------------------------------

void cancel_payment(db::Session& s, const Actor& actor, Id payment_id, const QString& reason) {
    actor.require(perm::FINANCES_ANNULER_PAIEMENT);
    const QString motif = naming::strip(reason);
    if (motif.isEmpty()) throw BusinessError(QStringLiteral("errors.reason_required"));
    auto p = db::get<Paiement>(s, payment_id);
    if (p.statut == status::ANNULE) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    std::vector<Id> restored;
    for (const auto& a :
         db::select<models::AffectationPaiement>(s, "WHERE paiement_id = ? ORDER BY id", p.id)) {
        auto due = db::get<Echeance>(s, a.echeance_id);
        due.montant_paye -= a.montant;
        db::update_columns(s, due, {"montant_paye"});
        restored.push_back(due.id);
    }
    // A month paid ahead that an enrolment's (or registration's) end kept because of this payment
    // is owed nothing more: it holds what other payments still pay on it, or goes as the end would
    // have sent it once nothing does.
    const auto after_end = settle_after_end(s, restored);
    const auto cancelled_dues = static_cast<int>(after_end.cancelled.size());
    p.statut = status::ANNULE;
    p.motif_annulation = motif;
    p.annule_par = actor.id;
    p.annule_le = clock::now();
    db::update(s, p);
    Json details{{"recu", p.numero_recu}, {"montant", p.montant}, {"motif", reason}};
    if (cancelled_dues > 0) details["echeances_annulees"] = cancelled_dues;
    if (!after_end.settled.empty())
        details["echeances_ajustees"] = static_cast<int>(after_end.settled.size());
    audit(s, actor, QStringLiteral("ANNULATION_PAIEMENT"), kPayments, p.id, details);
}

// ---- Balances and totals ----------------------------------------------------------------------

void BalanceSum::add(const Echeance& due) {
    if (due.annulee) return;
    net_ += due.montant_net;
    paid_ += due.montant_paye;
    if (due.date_limite < today_ && due.reste().sign() > 0) late_ += due.reste();
}

void BalanceSum::add(const Balance& other) {
    net_ += other.total_net;
    paid_ += other.total_paid;
    late_ += other.total_late;
}

Balance BalanceSum::balance() const {
    return {net_, paid_, late_};
}

Balance balance(db::Session& s, const std::vector<Id>& eleve_ids, const BalanceFilter& filter) {
    if (eleve_ids.empty()) return {};
    const QDate today = filter.today && filter.today->isValid() ? *filter.today : clock::today();
    std::vector<db::SqlValue> args;
    std::string where = "WHERE eleve_id" + in_list(eleve_ids, args) + " AND annulee = 0";
    if (filter.annee_id && *filter.annee_id != 0) {
        where += " AND annee_id = ?";
        args.push_back(db::to_sql(*filter.annee_id));
    }
    if (filter.categorie && !filter.categorie->isEmpty()) {
        where += " AND categorie = ?";
        args.push_back(db::to_sql(*filter.categorie));
    }
    BalanceSum sum(today);
    for (const auto& due : select_bound<Echeance>(s, where, args)) sum.add(due);
    return sum.balance();
}

std::vector<Id> parent_children_ids(db::Session& s, Id parent_id) {
    std::vector<Id> out;
    s.each(
        "SELECT eleve_id FROM \"ELEVES_PARENTS\" WHERE parent_id = ?",
        [&](const db::Statement& st) { out.push_back(st.column_int64(0)); }, parent_id);
    return out;
}

Outstanding total_outstanding(db::Session& s, const std::optional<QDate>& today,
                              const std::optional<Id>& annee_id) {
    const QDate day = today && today->isValid() ? *today : clock::today();
    std::string sql =
        "SELECT montant_net, montant_paye, date_limite FROM \"ECHEANCES\" "
        "WHERE annulee = 0 AND montant_paye < montant_net";
    const bool by_year = annee_id && *annee_id != 0;
    if (by_year) sql += " AND annee_id = ?";
    auto st = s.prepare(sql);
    if (by_year) st.bind(1, db::to_sql(*annee_id));
    Outstanding out;
    while (st.step()) {
        const Total rest = Total(Money::of(st.get<Decimal>(0))) - Money::of(st.get<Decimal>(1));
        out.total += rest;
        if (st.get<QDate>(2) < day) {
            out.late += rest;
            ++out.late_count;
        }
    }
    return out;
}

Total receipts_between(db::Session& s, const QDate& start, const QDate& end) {
    // Summed in whole cents, so that no binary fraction of the stored amounts reaches the total.
    const long long cents = s.scalar<long long>(
                                 "SELECT SUM(CAST(ROUND(montant * 100) AS INTEGER)) FROM \"PAIEMENTS\" "
                                 "WHERE statut = 'VALIDE' AND date_paiement >= ? AND date_paiement <= ?",
                                 start, end)
                                .value_or(0);
    return Total::of(Decimal::from_mantissa(cents, 2));  // a total, not an amount bound by a column's width
}

}  // namespace darsova::services::finance
