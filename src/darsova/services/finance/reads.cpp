#include "darsova/services/finance/reads.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "darsova/database/base.h"
#include "darsova/database/money_cents.h"
#include "darsova/database/repeated_date.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/finance/ended_dues.h"
#include "darsova/services/finance/payment_filter.h"
#include "darsova/services/finance/receivables.h"

namespace darsova::services::finance::reads {

namespace {

// The full names of those rows, each made once. Only the two name columns are read: a large
// centre's journal names thousands of students. `every`: every row of the table instead (a school
// year's payments name most of them), read by one walk, several times faster than a look-up per
// row; `ids` is then not looked at.
template <class Entity>
std::unordered_map<Id, QString> names_by_id(db::Session& s, std::vector<Id> ids, bool every = false) {
    std::unordered_map<Id, QString> out;
    if (!every) {
        db::sort_unique(ids);
        if (ids.empty()) return out;
        out.reserve(ids.size());
    }
    Entity row;  // for the one rule of a full name
    const auto name = [&](const db::Statement& st) {
        row.nom = st.column_text(1);
        row.prenom = st.column_text(2);
        out.emplace(st.column_int64(0), row.nom_complet());
    };
    const std::string columns = std::string("SELECT id, nom, prenom FROM \"") + Entity::table + "\"";
    if (every)
        s.each(columns, name);
    else
        s.each(columns + " WHERE id IN (SELECT value FROM json_each(?))", name, json_ids(ids));
    return out;
}

QString name_in(const std::unordered_map<Id, QString>& names, Id id) {
    const auto it = names.find(id);
    return it == names.end() ? QString() : it->second;
}

// The student, the parent, or "student / parent" (0: none).
QString payer_text(Id eleve_id, Id parent_id, const std::unordered_map<Id, QString>& students,
                   const std::unordered_map<Id, QString>& parents) {
    QString payer = eleve_id ? name_in(students, eleve_id) : QString();
    if (parent_id) {
        const QString parent = name_in(parents, parent_id);
        payer = payer.isEmpty() ? parent : payer + QStringLiteral(" / ") + parent;
    }
    return payer;
}

}  // namespace

std::vector<Choice> active_modes(db::Session& s) {
    std::vector<Choice> out;
    for (const auto& m : db::select<models::ModePaiement>(s, "WHERE actif = 1 ORDER BY id"))
        out.push_back({m.id, i18n::label(m.libelle_fr, m.libelle_ar)});
    return out;
}

std::map<QString, QString> mode_labels(db::Session& s) {
    std::map<QString, QString> out;
    for (const auto& m : db::select<models::ModePaiement>(s, ""))
        out.emplace(m.code, i18n::label(m.libelle_fr, m.libelle_ar));
    return out;
}

std::vector<Id> payer_students(db::Session& s, const QString& kind, Id id) {
    if (kind == u"E") return {id};
    return finance::parent_children_ids(s, id);
}

DueRow due_row(const models::Echeance& due, const QString& student, const QDate& today) {
    return {due.id,        due.eleve_id,  student,         due.mois,
            due.categorie, due.libelle,   due.montant_net, due.montant_paye,
            due.reste(),   due.reduction, due.date_limite, due.statut(today)};
}

CashDues cash_dues(db::Session& s, const std::vector<Id>& eleve_ids, const QDate& today) {
    CashDues out;
    if (eleve_ids.empty()) return out;
    std::map<Id, QString> names;
    for (const auto& [id, name] : names_by_id<models::Eleve>(s, eleve_ids)) names.emplace(id, name);
    const auto dues = finance::open_dues(s, eleve_ids);
    std::vector<Id> ids;
    ids.reserve(dues.size());
    for (const auto& e : dues) ids.push_back(e.id);
    const auto ended = finance::dues_not_owed(s, ids);
    for (const auto& e : dues) {
        const auto name = names.find(e.eleve_id);
        out.dues.push_back(due_row(e, name != names.end() ? name->second : QString(), today));
        out.dues.back().after_end = ended.count(e.id) > 0;
    }
    finance::BalanceFilter filter;
    filter.today = today;
    out.balance = finance::balance(s, eleve_ids, filter);
    return out;
}

AllocationProposal propose_over(const Money& received, const std::vector<DueRow>& dues) {
    std::vector<Money> rests;
    rests.reserve(dues.size());
    for (const auto& due : dues) rests.push_back(due.after_end ? Money() : due.rest);
    return finance::propose_allocation(received, rests);
}

PaymentsJournal payments_journal(db::Session& s, const QDate& start, const QDate& end,
                                 const std::optional<QString>& status, const QString& text) {
    // A school year's journal holds most of the payments ever made: looking each one up in the
    // table from the date index then costs several times a walk of the whole table in its own
    // order, sorted here. A shorter period is read through the date index. The period is counted
    // on that index, which sizes the rows; the payments stored are as many as the highest
    // identifier, a payment being cancelled and never deleted.
    long long in_period = 0, stored = 0;
    {
        auto count =
            db::prepare_bound(s,
                              "SELECT (SELECT COUNT(*) FROM \"PAIEMENTS\" WHERE date_paiement >= ? "
                              "AND date_paiement <= ?), (SELECT COALESCE(MAX(id), 0) FROM \"PAIEMENTS\")",
                              {db::to_sql(start), db::to_sql(end)});
        if (count.step()) {
            in_period = count.column_int64(0);
            stored = count.column_int64(1);
        }
    }
    const bool walk_table = in_period > 0 && 4 * in_period >= stored;
    const PaymentFilter filter = payment_filter(start, end, status, text, walk_table);

    // The rows are written as they are read, but for what names them: their payer, mode and
    // cashier, kept beside them until those are read.
    struct Keys {
        Id eleve_id = 0, parent_id = 0, mode_id = 0, user_id = 0;  // 0: none
    };
    PaymentsJournal out;
    out.texts.emplace_back();  // what names nothing
    std::vector<Keys> keys;
    out.rows.reserve(static_cast<std::size_t>(in_period));
    keys.reserve(static_cast<std::size_t>(in_period));
    Decimal::Int valid_cents = 0;
    {
        auto st = db::prepare_bound(
            s,
            std::string(
                "SELECT id, numero_recu, eleve_id, parent_id, date_paiement, montant, mode_paiement_id,"
                " reference, utilisateur_id, statut, motif_annulation FROM \"PAIEMENTS\" ") +
                (walk_table ? "NOT INDEXED " : "") + filter.where +
                (walk_table ? "" : " ORDER BY date_paiement DESC, id DESC"),
            filter.args);
        db::RepeatedDate day;  // payments of one day come together
        // The two statuses, as stored: their place among the texts, and whether they count in the
        // total (compared as bytes, where a pool of texts hashed each row's).
        struct Status {
            std::string code;
            std::uint32_t index;
            bool valid;
        };
        std::vector<Status> seen;
        std::unordered_map<long long, Money> amounts;  // a few fees, paid by many
        while (st.step()) {
            JournalRow& row = out.rows.emplace_back();
            row.id = st.column_int64(0);
            row.receipt = st.column_text(1);
            row.date = day.at(st, 4);
            const long long cents = db::cents_at(st, 5);
            auto amount = amounts.find(cents);
            if (amount == amounts.end())
                amount = amounts.emplace(cents, Money::of(Decimal::from_mantissa(cents, 2))).first;
            row.amount = amount->second;
            if (!st.is_null(7)) row.reference = st.column_text(7);
            const std::string_view code = st.column_utf8(9);
            auto known =
                std::find_if(seen.begin(), seen.end(), [&](const Status& k) { return k.code == code; });
            if (known == seen.end()) {
                out.texts.push_back(st.column_text(9));
                known = seen.insert(seen.end(),
                                    {std::string(code), static_cast<std::uint32_t>(out.texts.size() - 1),
                                     code == status::VALIDE});
            }
            row.status = known->index;
            if (known->valid) valid_cents += cents;
            if (!st.is_null(10)) row.reason = st.column_text(10);
            keys.push_back({st.is_null(2) ? 0 : st.column_int64(2), st.is_null(3) ? 0 : st.column_int64(3),
                            st.column_int64(6), st.column_int64(8)});
        }
    }
    out.valid_total = Total::of(Decimal::from_mantissa(valid_cents, 2));
    if (walk_table) {
        // Newest first. Payments are mostly recorded in date order: the reversed walk is then in
        // order already.
        std::reverse(out.rows.begin(), out.rows.end());
        std::reverse(keys.begin(), keys.end());
        const auto newer = [](const JournalRow& a, const JournalRow& b) {
            return a.date != b.date ? a.date > b.date : a.id > b.id;
        };
        if (!std::is_sorted(out.rows.begin(), out.rows.end(), newer)) {
            std::vector<std::size_t> order(out.rows.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::sort(order.begin(), order.end(),
                      [&](std::size_t a, std::size_t b) { return newer(out.rows[a], out.rows[b]); });
            std::vector<JournalRow> rows;
            std::vector<Keys> sorted_keys;
            rows.reserve(order.size());
            sorted_keys.reserve(order.size());
            for (const std::size_t i : order) {
                rows.push_back(std::move(out.rows[i]));
                sorted_keys.push_back(keys[i]);
            }
            out.rows = std::move(rows);
            keys = std::move(sorted_keys);
        }
    }

    // Each one named once: a payer pays several times a year, a few modes and cashiers take
    // every payment. A walk of the payments names most students and parents: all are read.
    std::vector<Id> students, parents, modes, users;
    const auto add_few = [](std::vector<Id>& few, Id id) {
        if (std::find(few.begin(), few.end(), id) == few.end()) few.push_back(id);
    };
    for (const Keys& k : keys) {
        if (!walk_table) {
            if (k.eleve_id) students.push_back(k.eleve_id);
            if (k.parent_id) parents.push_back(k.parent_id);
        }
        add_few(modes, k.mode_id);
        add_few(users, k.user_id);
    }
    const auto student_names = names_by_id<models::Eleve>(s, std::move(students), walk_table);
    const auto parent_names = names_by_id<models::Parent>(s, std::move(parents), walk_table);
    // The few modes and cashiers, in the order of `modes` and `users`: their place among the texts.
    std::vector<std::uint32_t> mode_texts(modes.size(), 0), cashier_texts(users.size(), 0);
    const auto place = [&](const QString& label) {
        out.texts.push_back(label);
        return static_cast<std::uint32_t>(out.texts.size() - 1);
    };
    for (const auto& [id, m] : db::select_by_ids<models::ModePaiement>(s, modes))
        mode_texts[static_cast<std::size_t>(std::find(modes.begin(), modes.end(), id) - modes.begin())] =
            place(i18n::label(m.libelle_fr, m.libelle_ar));
    for (const auto& [id, u] : db::select_by_ids<models::Utilisateur>(s, users))
        cashier_texts[static_cast<std::size_t>(std::find(users.begin(), users.end(), id) - users.begin())] =
            place(u.nom_complet);

    struct PairHash {
        std::size_t operator()(const std::pair<Id, Id>& k) const noexcept {
            return std::hash<Id>{}(k.first) ^ (std::hash<Id>{}(k.second) * 0x9e3779b97f4a7c15ULL);
        }
    };
    // Each payer's text made once, in the order first met.
    std::unordered_map<std::pair<Id, Id>, std::uint32_t, PairHash> payers;
    payers.reserve(student_names.size() + parent_names.size());
    const auto few_at = [](const std::vector<Id>& few, const std::vector<std::uint32_t>& texts, Id id) {
        return texts[static_cast<std::size_t>(std::find(few.begin(), few.end(), id) - few.begin())];
    };
    for (std::size_t i = 0; i < out.rows.size(); ++i) {
        JournalRow& row = out.rows[i];
        const Keys& k = keys[i];
        auto [payer, added] = payers.try_emplace({k.eleve_id, k.parent_id}, 0);
        if (added) payer->second = place(payer_text(k.eleve_id, k.parent_id, student_names, parent_names));
        row.payer = payer->second;
        row.mode = few_at(modes, mode_texts, k.mode_id);
        row.cashier = few_at(users, cashier_texts, k.user_id);
    }
    return out;
}

models::Paiement payment(db::Session& s, Id payment_id) {
    return db::get<models::Paiement>(s, payment_id);
}

QString payment_payer(db::Session& s, const models::Paiement& p) {
    std::vector<Id> students, parents;
    if (p.eleve_id) students.push_back(*p.eleve_id);
    if (p.parent_id) parents.push_back(*p.parent_id);
    return payer_text(p.eleve_id.value_or(0), p.parent_id.value_or(0),
                      names_by_id<models::Eleve>(s, std::move(students)),
                      names_by_id<models::Parent>(s, std::move(parents)));
}

QString receipt_number(db::Session& s, Id payment_id) {
    return payment(s, payment_id).numero_recu;
}

std::vector<QString> year_months(db::Session& s, Id year_id) {
    const auto year = db::find<models::AnneeScolaire>(s, year_id);
    if (!year) return {};
    return common::iter_months(year->date_debut, year->date_fin);
}

}  // namespace darsova::services::finance::reads
