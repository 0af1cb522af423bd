#include "darsova/services/finance_service.h"

#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "darsova/database/sql_functions.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/audit_service.h"
#include "darsova/services/billing_service.h"
#include "darsova/services/common.h"
#include "darsova/services/naming.h"

namespace darsova::services::finance_service {

using audit_service::audit;
using common::money;
using models::Echeance;

namespace {

const QString kDues = QStringLiteral("ECHEANCES");

// The reason trimmed, refused when nothing is left.
QString required_reason(const QString& reason) {
    const QString trimmed = naming::strip(reason);
    if (trimmed.isEmpty()) throw BusinessError(QStringLiteral("errors.reason_required"));
    return trimmed;
}

using db::select_bound;

// Reads rows by identifier once per call.
template <class M>
class RowCache {
  public:
    const M& get(db::Session& s, Id id) {
        auto it = rows_.find(id);
        if (it == rows_.end()) it = rows_.emplace(id, db::get<M>(s, id)).first;
        return it->second;
    }

  private:
    std::unordered_map<Id, M> rows_;
};

// The link that names a student's financial guardian among its links in identifier order: the
// first marked financial guardian, else the first marked main contact, else the first one.
const models::EleveParent* guardian_link(const std::vector<models::EleveParent>& links) {
    const auto pick = [&](auto test) -> const models::EleveParent* {
        for (const auto& link : links)
            if (test(link)) return &link;
        return nullptr;
    };
    const models::EleveParent* link = pick([](const auto& l) { return l.responsable_financier; });
    if (!link) link = pick([](const auto& l) { return l.contact_principal; });
    if (!link) link = pick([](const auto&) { return true; });
    return link;
}

}  // namespace

// ---- Dues changed by hand ---------------------------------------------------------------------

Echeance add_exceptional_due(db::Session& s, const Actor& actor, Id eleve_id, Id annee_id,
                             const QString& mois, const QString& libelle, const i18n::Value& amount,
                             const QString& categorie) {
    actor.require(QStringLiteral("finances.tarifs"));
    if (categorie != QLatin1String("EXCEPTIONNEL") && categorie != QLatin1String("INSCRIPTION"))
        throw BusinessError(QStringLiteral("errors.invalid_status"));
    const auto year = db::get<models::AnneeScolaire>(s, annee_id);
    if (year.statut != QLatin1String("OUVERTE")) throw BusinessError(QStringLiteral("errors.year_closed"));
    db::get<models::Eleve>(s, eleve_id);
    const QString label = common::require_text(libelle, QStringLiteral("libelle"));
    const Decimal value = common::positive_money(amount);
    auto due = billing_service::_add_due(s, year, eleve_id, mois, categorie, label, value, ZERO);
    // A positive amount always makes a due.
    audit(s, actor, QStringLiteral("FRAIS_EXCEPTIONNEL"), QStringLiteral("ELEVES"), eleve_id,
          Json{{"mois", mois}, {"libelle", libelle}, {"montant", due->montant_net}});
    return std::move(*due);
}

Echeance apply_due_reduction(db::Session& s, const Actor& actor, Id echeance_id, const i18n::Value& reduction,
                             const QString& reason) {
    actor.require(QStringLiteral("finances.reductions"));
    const QString motif = required_reason(reason);
    auto due = db::get<Echeance>(s, echeance_id);
    if (due.annulee) throw BusinessError(QStringLiteral("errors.due_cancelled"));
    const Decimal value = money(reduction);
    const Decimal initial = money(due.montant_initial);
    if (value < ZERO || value > initial) throw BusinessError(QStringLiteral("errors.reduction_too_high"));
    if (initial - value < money(due.montant_paye))
        throw BusinessError(QStringLiteral("errors.reduction_below_paid"),
                            {{QStringLiteral("paid"), due.montant_paye}});
    const Decimal before = due.reduction;
    due.reduction = value;
    due.montant_net = initial - value;
    db::update(s, due);
    audit(s, actor, QStringLiteral("REDUCTION"), kDues, due.id,
          Json{{"avant", before}, {"apres", value}, {"motif", motif}, {"eleve_id", due.eleve_id}});
    return due;
}

void cancel_due(db::Session& s, const Actor& actor, Id echeance_id, const QString& reason) {
    actor.require(QStringLiteral("finances.annuler_paiement"));
    const QString motif = required_reason(reason);
    auto due = db::get<Echeance>(s, echeance_id);
    if (due.annulee) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    if (money(due.montant_paye) > ZERO) throw BusinessError(QStringLiteral("errors.due_has_payment"));
    due.annulee = true;
    due.motif_annulation = motif;
    db::update(s, due);
    audit(s, actor, QStringLiteral("ANNULATION_ECHEANCE"), kDues, due.id,
          Json{{"motif", motif}, {"eleve_id", due.eleve_id}, {"montant", due.montant_net}});
}

// ---- Unpaid dues and financial guardian -------------------------------------------------------

std::optional<models::Parent> financial_parent(db::Session& s, Id eleve_id) {
    const auto links = db::select<models::EleveParent>(s, "WHERE eleve_id = ? ORDER BY id", eleve_id);
    const models::EleveParent* link = guardian_link(links);
    if (!link) return std::nullopt;
    return db::find<models::Parent>(s, link->parent_id);
}

std::vector<UnpaidRow> unpaid_list(db::Session& s, const UnpaidFilter& filter) {
    const QDate today = filter.today && filter.today->isValid() ? *filter.today : clock::today();
    std::string where = "WHERE annulee = 0 AND montant_paye < montant_net";
    std::vector<db::SqlValue> args;
    if (filter.annee_id && *filter.annee_id != 0) {
        where += " AND annee_id = ?";
        args.push_back(db::to_sql(*filter.annee_id));
    }
    if (filter.categorie && !filter.categorie->isEmpty()) {
        where += " AND categorie = ?";
        args.push_back(db::to_sql(*filter.categorie));
    }
    if (filter.mois && !filter.mois->isEmpty()) {
        where += " AND mois = ?";
        args.push_back(db::to_sql(*filter.mois));
    }
    if (filter.late_only) {
        where += " AND date_limite < ?";
        args.push_back(db::to_sql(today));
    }
    if (filter.eleve_ids) {
        if (filter.eleve_ids->empty()) return {};
        where += " AND eleve_id IN (";
        for (size_t i = 0; i < filter.eleve_ids->size(); ++i) {
            where += i ? ", ?" : "?";
            args.push_back(db::to_sql((*filter.eleve_ids)[i]));
        }
        where += ")";
    }
    where += " ORDER BY date_limite, eleve_id";

    // Only the columns the list shows: the whole year's unpaid dues pass through here, and reading
    // every column (time stamps included) of each cost more than the list itself.
    std::vector<Echeance> dues;
    {
        auto st = s.prepare(
            "SELECT id, eleve_id, mois, categorie, libelle, montant_net, montant_paye, date_limite, annulee "
            "FROM \"ECHEANCES\" " +
            where);
        for (size_t i = 0; i < args.size(); ++i) st.bind(static_cast<int>(i + 1), args[i]);
        while (st.step()) {
            Echeance due;
            due.id = st.column_int64(0);
            due.eleve_id = st.column_int64(1);
            due.mois = st.column_text(2);
            due.categorie = st.column_text(3);
            due.libelle = st.column_text(4);
            // As the mapper reads a money column: to the cent.
            due.montant_net = db::from_sql<Decimal>(st, 5).quantize(2);
            due.montant_paye = db::from_sql<Decimal>(st, 6).quantize(2);
            due.date_limite = db::from_sql<QDate>(st, 7);
            due.annulee = st.column_int64(8) != 0;
            dues.push_back(std::move(due));
        }
    }

    // The students of the listed dues and their financial guardians, read in three queries for
    // the whole list rather than per student.
    std::set<Id> student_ids;
    for (const auto& due : dues) student_ids.insert(due.eleve_id);
    const QString ids = json_ids(student_ids);
    std::unordered_map<Id, models::Eleve> students;
    for (auto& e : db::select<models::Eleve>(s, "WHERE id IN (SELECT value FROM json_each(?))", ids))
        students.emplace(e.id, std::move(e));
    std::unordered_map<Id, std::vector<models::EleveParent>> links;
    for (auto& l : db::select<models::EleveParent>(
             s, "WHERE eleve_id IN (SELECT value FROM json_each(?)) ORDER BY id", ids))
        links[l.eleve_id].push_back(std::move(l));
    std::unordered_map<Id, Id> guardian_of;
    std::set<Id> parent_ids;
    for (const auto& [eleve_id, held] : links) {
        const Id parent_id = guardian_link(held)->parent_id;
        guardian_of.emplace(eleve_id, parent_id);
        parent_ids.insert(parent_id);
    }
    std::unordered_map<Id, models::Parent> parents;
    for (auto& p :
         db::select<models::Parent>(s, "WHERE id IN (SELECT value FROM json_each(?))", json_ids(parent_ids)))
        parents.emplace(p.id, std::move(p));

    std::vector<UnpaidRow> out;
    out.reserve(dues.size());
    for (const auto& due : dues) {
        const auto student = students.find(due.eleve_id);
        if (student == students.end()) throw NotFound(QStringLiteral("ELEVES"), due.eleve_id);
        const models::Parent* guardian = nullptr;
        if (const auto g = guardian_of.find(due.eleve_id); g != guardian_of.end()) {
            const auto p = parents.find(g->second);
            if (p != parents.end()) guardian = &p->second;
        }
        QString phone;
        if (guardian && guardian->telephone && !guardian->telephone->isEmpty())
            phone = *guardian->telephone;
        else if (student->second.telephone && !student->second.telephone->isEmpty())
            phone = *student->second.telephone;
        out.push_back(UnpaidRow{due.id, due.eleve_id, student->second.code, student->second.nom_complet(),
                                guardian ? guardian->nom_complet() : QString(), phone, due.mois,
                                due.categorie, due.libelle, money(due.montant_net), money(due.montant_paye),
                                due.reste(), due.date_limite, due.statut(today)});
    }
    return out;
}

// ---- Payments journal and receipts statement --------------------------------------------------

std::vector<models::Paiement> list_payments(db::Session& s, const QDate& start, const QDate& end,
                                            const std::optional<QString>& status, const QString& text) {
    std::string where = "WHERE date_paiement >= ? AND date_paiement <= ?";
    std::vector<db::SqlValue> args{db::to_sql(start), db::to_sql(end)};
    if (status && !status->isEmpty()) {
        where += " AND statut = ?";
        args.push_back(db::to_sql(*status));
    }
    const QString needle = naming::strip(text);
    if (!needle.isEmpty()) {
        // Both sides folded with full Unicode case folding, so "é" finds "É" (LIKE alone folds
        // ASCII letters only). A payment without a student or a parent matches on its own columns.
        const db::SqlValue pattern =
            QStringLiteral("%") + darsova::text::fold_case(needle) + QStringLiteral("%");
        where +=
            " AND (dv_fold(numero_recu) LIKE ? OR dv_fold(reference) LIKE ?"
            " OR eleve_id IN (SELECT id FROM \"ELEVES\" WHERE dv_fold(nom) LIKE ? OR dv_fold(prenom) LIKE ?"
            " OR dv_fold(code) LIKE ?)"
            " OR parent_id IN (SELECT id FROM \"PARENTS\" WHERE dv_fold(nom) LIKE ?))";
        for (int i = 0; i < 6; ++i) args.push_back(pattern);
    }
    where += " ORDER BY date_paiement DESC, id DESC";
    return select_bound<models::Paiement>(s, where, args);
}

ReceiptsReport receipts_report(db::Session& s, const QDate& start, const QDate& end,
                               const SubjectLabel& lang_label) {
    ReceiptsReport report;
    report.start = start;
    report.end = end;
    RowCache<models::Matiere> subjects;
    const auto add = [](auto& map, const auto& key, const Decimal& amount) {
        auto it = map.find(key);
        if (it == map.end())
            map.emplace(key, amount);
        else
            it->second += amount;
    };
    // Amounts are read as the mapper reads a money column (to the cent), then through money().
    const auto amount_at = [](const db::Statement& st, int col) {
        return money(st.get<Decimal>(col).quantize(2));
    };

    // The period's payments with their mode's code, in one query.
    s.each(
        "SELECT p.statut, p.montant, p.date_paiement, p.mode_paiement_id, m.code"
        " FROM \"PAIEMENTS\" p LEFT JOIN \"MODES_PAIEMENT\" m ON m.id = p.mode_paiement_id"
        " WHERE p.date_paiement >= ? AND p.date_paiement <= ?",
        [&](const db::Statement& st) {
            if (st.column_text(0) != QLatin1String("VALIDE")) {
                ++report.cancelled_count;
                return;
            }
            if (st.is_null(4)) throw NotFound(QStringLiteral("MODES_PAIEMENT"), st.column_int64(3));
            ++report.count;
            const Decimal amount = amount_at(st, 1);
            report.total += amount;
            add(report.by_mode, st.column_text(4), amount);
            add(report.by_day, st.get<QDate>(2), amount);
        },
        start, end);

    // What the valid payments allocated, each with its due's category and, for the dues of a group
    // enrolment, the group's subject: one pass over the period's allocations rather than reads per
    // payment and per due. The planner would reach dues and enrolments through their wide rows:
    // the narrow indexes named here hold the few columns read. Sums are exact, so the order in
    // which the parts are added changes no total.
    s.each(
        "SELECT a.echeance_id, a.montant, e.id, e.categorie, e.inscription_groupe_id, ig.id, ig.groupe_id,"
        " g.id, g.matiere_id"
        " FROM \"AFFECTATIONS_PAIEMENTS\" a JOIN \"PAIEMENTS\" p ON p.id = a.paiement_id"
        " LEFT JOIN \"ECHEANCES\" e INDEXED BY ix_echeances_id_categorie_inscription ON e.id = a.echeance_id"
        " LEFT JOIN \"INSCRIPTIONS_GROUPES\" ig INDEXED BY ix_inscriptions_groupes_id_groupe"
        " ON ig.id = e.inscription_groupe_id"
        " LEFT JOIN \"GROUPES_SCOLAIRES\" g ON g.id = ig.groupe_id"
        " WHERE p.date_paiement >= ? AND p.date_paiement <= ? AND p.statut = 'VALIDE'",
        [&](const db::Statement& st) {
            // An allocation whose due is gone (the foreign key forbids it): reported like a failed read.
            if (st.is_null(2)) throw NotFound(kDues, st.column_int64(0));
            const Decimal part = amount_at(st, 1);
            add(report.by_category, st.column_text(3), part);
            if (st.is_null(4)) return;
            if (st.is_null(5)) throw NotFound(QStringLiteral("INSCRIPTIONS_GROUPES"), st.column_int64(4));
            if (st.is_null(7)) throw NotFound(QStringLiteral("GROUPES_SCOLAIRES"), st.column_int64(6));
            const auto& subject = subjects.get(s, st.column_int64(8));
            add(report.by_subject, lang_label ? lang_label(subject) : subject.libelle_fr, part);
        },
        start, end);
    return report;
}

}  // namespace darsova::services::finance_service
