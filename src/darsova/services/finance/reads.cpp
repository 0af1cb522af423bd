#include "darsova/services/finance/reads.h"

#include <unordered_map>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/finance/ended_dues.h"
#include "darsova/services/finance/receivables.h"

namespace darsova::services::finance::reads {

namespace {

// The full names of those rows, each made once. Only the two name columns are read: a large
// centre's journal names thousands of students.
template <class Entity>
std::unordered_map<Id, QString> names_by_id(db::Session& s, std::vector<Id> ids) {
    db::sort_unique(ids);
    std::unordered_map<Id, QString> out;
    if (ids.empty()) return out;
    out.reserve(ids.size());
    Entity row;  // for the one rule of a full name
    s.each(
        std::string("SELECT id, nom, prenom FROM \"") + Entity::table +
            "\" WHERE id IN (SELECT value FROM json_each(?))",
        [&](const db::Statement& st) {
            row.nom = st.column_text(1);
            row.prenom = st.column_text(2);
            out.emplace(st.column_int64(0), row.nom_complet());
        },
        json_ids(ids));
    return out;
}

QString name_in(const std::unordered_map<Id, QString>& names, Id id) {
    const auto it = names.find(id);
    return it == names.end() ? QString() : it->second;
}

// The student, the parent, or "student / parent".
QString payer_text(const models::Paiement& p, const std::unordered_map<Id, QString>& students,
                   const std::unordered_map<Id, QString>& parents) {
    QString payer = p.eleve_id ? name_in(students, *p.eleve_id) : QString();
    if (p.parent_id) {
        const QString parent = name_in(parents, *p.parent_id);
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
    return {due.id,
            due.eleve_id,
            student,
            due.mois,
            due.categorie,
            due.libelle,
            Money::of(due.montant_net),
            Money::of(due.montant_paye),
            Money::of(due.reste()),
            Money::of(due.reduction),
            due.date_limite,
            due.statut(today)};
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
    const auto ended = finance::dues_after_end(s, ids);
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
    const auto payments = finance::list_payments(s, start, end, status, text);
    std::vector<Id> students, parents, modes, users;
    for (const auto& p : payments) {
        if (p.eleve_id) students.push_back(*p.eleve_id);
        if (p.parent_id) parents.push_back(*p.parent_id);
        modes.push_back(p.mode_paiement_id);
        users.push_back(p.utilisateur_id);
    }
    const auto student_names = names_by_id<models::Eleve>(s, std::move(students));
    const auto parent_names = names_by_id<models::Parent>(s, std::move(parents));
    const auto mode_rows = db::select_by_ids<models::ModePaiement>(s, modes);
    const auto user_rows = db::select_by_ids<models::Utilisateur>(s, users);
    std::map<Id, QString> mode_labels;  // a few modes, each named once
    for (const auto& [id, m] : mode_rows) mode_labels.emplace(id, i18n::label(m.libelle_fr, m.libelle_ar));

    PaymentsJournal out;
    out.rows.reserve(payments.size());
    Total valid;
    for (const auto& p : payments) {
        JournalRow row;
        row.id = p.id;
        row.receipt = p.numero_recu;
        row.date = p.date_paiement;
        row.payer = payer_text(p, student_names, parent_names);
        row.amount = Money::of(p.montant);
        if (const auto m = mode_labels.find(p.mode_paiement_id); m != mode_labels.end()) row.mode = m->second;
        row.reference = p.reference.value_or(QString());
        if (const auto u = user_rows.find(p.utilisateur_id); u != user_rows.end())
            row.cashier = u->second.nom_complet;
        row.status = p.statut;
        row.reason = p.motif_annulation.value_or(QString());
        if (p.statut == status::VALIDE) valid += row.amount;
        out.rows.push_back(std::move(row));
    }
    out.valid_total = valid;
    return out;
}

models::Paiement payment(db::Session& s, Id payment_id) {
    return db::get<models::Paiement>(s, payment_id);
}

QString payment_payer(db::Session& s, const models::Paiement& p) {
    std::vector<Id> students, parents;
    if (p.eleve_id) students.push_back(*p.eleve_id);
    if (p.parent_id) parents.push_back(*p.parent_id);
    return payer_text(p, names_by_id<models::Eleve>(s, std::move(students)),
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
