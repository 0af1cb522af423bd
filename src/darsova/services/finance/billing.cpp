#include "darsova/services/finance/billing.h"

#include <algorithm>
#include <map>
#include <set>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/common.h"
#include "darsova/services/finance/transport_rebilling.h"

namespace darsova::services::finance {

using models::AnneeScolaire;
using models::Echeance;
using models::Facture;

namespace {

// The months of the given link column that hold a due that is not cancelled.
std::set<QString> billed_months(db::Session& s, const char* link_column, Id link_id) {
    std::set<QString> out;
    s.each(
        std::string("SELECT mois FROM \"ECHEANCES\" WHERE ") + link_column + " = ? AND annulee = 0",
        [&](const db::Statement& st) { out.insert(st.column_text(0)); }, link_id);
    return out;
}

// A due kept after its end at what was paid on it, owed its full amount again (its month is
// attended or ridden again). Whether it changed.
bool owe_in_full(Echeance& due) {
    const Money full = due.montant_initial - due.reduction;
    if (due.montant_net >= full) return false;
    due.montant_net = full;
    return true;
}

// The dues, not cancelled, of the enrolments that have ended in the subject of the group (bound:
// the group, the student, the enrolment that is not one of them).
constexpr const char* kEndedEnrolmentsDues =
    " FROM \"ECHEANCES\" e "
    "JOIN \"INSCRIPTIONS_GROUPES\" o ON o.id = e.inscription_groupe_id "
    "JOIN \"GROUPES_SCOLAIRES\" g ON g.id = o.groupe_id "
    "JOIN \"GROUPES_SCOLAIRES\" mine ON mine.id = ? "
    "WHERE o.eleve_id = ? AND o.id <> ? AND o.statut <> 'ACTIVE' AND e.annulee = 0 "
    "AND g.annee_id = mine.annee_id AND g.matiere_id = mine.matiere_id";

// The months billed for the student's subject of the group by enrolments that have ended: their
// dues that are not cancelled.
std::set<QString> months_of_ended_enrolments(db::Session& s, const models::InscriptionGroupe& ig) {
    std::set<QString> out;
    s.each(
        std::string("SELECT e.mois") + kEndedEnrolmentsDues,
        [&](const db::Statement& st) { out.insert(st.column_text(0)); }, ig.groupe_id, ig.eleve_id, ig.id);
    return out;
}

// A month that an ended enrolment of the subject keeps at what was paid on it (a month after a
// student's end is owed nothing more) is attended again from `first` to `last`: its due, the one
// that bills the month, is owed in full again.
void reopen_kept_months(db::Session& s, const models::InscriptionGroupe& ig, const QDate& first,
                        const QDate& last) {
    std::vector<Id> ids;
    s.each(
        std::string("SELECT e.id") + kEndedEnrolmentsDues + " AND e.mois >= ? AND e.mois <= ?",
        [&](const db::Statement& st) { ids.push_back(st.column_int64(0)); }, ig.groupe_id, ig.eleve_id, ig.id,
        common::month_key(first), common::month_key(last));
    for (auto& [id, due] : db::select_by_ids<Echeance>(s, ids))
        if (owe_in_full(due)) db::update(s, due);
}

// One due per month from `first` to `last` (both within the year), skipping the months in `billed`.
std::vector<Echeance> bill_months(db::Session& s, const AnneeScolaire& year, const QDate& first,
                                  const QDate& last, const std::set<QString>& billed, Id eleve_id,
                                  const QString& categorie, const QString& libelle, const Money& amount,
                                  const Money& reduction, const DueLinks& links) {
    std::vector<Echeance> out;
    for (const QString& mois : common::iter_months(first, last)) {
        if (billed.count(mois)) continue;
        if (auto due = add_due(s, year, eleve_id, mois, categorie, libelle, amount, reduction, links))
            out.push_back(std::move(*due));
    }
    return out;
}

// The billing period of a registration within its year: from the later of its start and the year's
// start to the earlier of its end (the year's end when it has none) and the year's end.
std::pair<QDate, QDate> period(const AnneeScolaire& year, const QDate& start,
                               const std::optional<QDate>& end) {
    const QDate last = std::min(end && end->isValid() ? *end : year.date_fin, year.date_fin);
    const QDate first = std::max(start, year.date_debut);
    return {first, last};
}

// A student whose transport ended and who takes it again in the same year (a change of trip type
// amounts to that) rides on under the new registration. The live dues that ended registrations of
// the year hold for the months from `first` to `last` keep each month billed once: each that
// passes_to the new one is re-billed at its fee, what was paid on it staying; the others (the
// month of the change, a month paid beyond the new fee) stay the ended one's. Returns the months
// those hold, which the new registration does not bill.
std::set<QString> take_over_transport_dues(db::Session& s, const models::InscriptionTransport& it,
                                           const QDate& first, const QDate& last) {
    std::set<QString> kept;
    // Most registrations follow none that ended: one look through the student's registrations.
    const auto ended = db::select<models::InscriptionTransport>(
        s, "WHERE eleve_id = ? AND +annee_id = ? AND statut <> 'ACTIVE'", it.eleve_id, it.annee_id);
    if (ended.empty()) return kept;
    std::map<Id, const models::InscriptionTransport*> by_id;
    for (const auto& r : ended) by_id.emplace(r.id, &r);
    // "+": searched through the student's few dues, never through the year's or the months'.
    for (auto& due : db::select<Echeance>(
             s,
             "WHERE eleve_id = ? AND +annee_id = ? AND +categorie = 'TRANSPORT' AND annulee = 0 AND +mois "
             ">= ? AND +mois <= ? ORDER BY mois",
             it.eleve_id, it.annee_id, common::month_key(first), common::month_key(last))) {
        const auto from =
            due.inscription_transport_id ? by_id.find(*due.inscription_transport_id) : by_id.end();
        if (from == by_id.end()) continue;
        if (passes_to(due, *from->second, it))
            rebill(s, due, it);
        else
            kept.insert(due.mois);
    }
    return kept;
}

}  // namespace

namespace {

// The student's invoice for the year and month, existing or created (and stored at once, so that
// the next number drawn in the same transaction sees it).
Facture _invoice(db::Session& s, Id eleve_id, Id annee_id, const QString& mois) {
    if (auto existing = db::select_one<Facture>(s, "WHERE eleve_id = ? AND annee_id = ? AND mois = ?",
                                                eleve_id, annee_id, mois))
        return std::move(*existing);
    Facture f;
    f.numero =
        common::next_code(s, Facture::table, QStringLiteral("FA") + QString(mois).remove(u'-'), 5, "numero");
    f.eleve_id = eleve_id;
    f.annee_id = annee_id;
    f.mois = mois;
    f.date_emission = clock::today();
    db::insert(s, f);
    return f;
}

}  // namespace

std::optional<Echeance> add_due(db::Session& s, const AnneeScolaire& year, Id eleve_id, const QString& mois,
                                const QString& categorie, const QString& libelle, const Money& amount,
                                const Money& reduction, const DueLinks& links) {
    common::require_month_key(mois);
    const Money& gross = amount;
    const Money off = std::min(reduction, gross);
    if (gross.sign() <= 0) return std::nullopt;
    // Only the invoice's identifier is needed here, so an existing invoice is looked up for its
    // identifier alone rather than read whole (billing a year looks invoices up once per due).
    const auto existing =
        s.scalar<long long>("SELECT id FROM \"FACTURES\" WHERE eleve_id = ? AND annee_id = ? AND mois = ?",
                            eleve_id, year.id, mois);
    Echeance due;
    due.facture_id = existing ? *existing : _invoice(s, eleve_id, year.id, mois).id;
    due.eleve_id = eleve_id;
    due.annee_id = year.id;
    due.mois = mois;
    due.categorie = categorie;
    due.libelle = libelle;
    due.montant_initial = gross;
    due.reduction = off;
    due.montant_net = gross - off;
    due.montant_paye = Money();
    due.date_limite = common::due_date(mois, static_cast<int>(year.jour_echeance));
    due.inscription_groupe_id = links.inscription_groupe_id;
    due.inscription_transport_id = links.inscription_transport_id;
    db::insert(s, due);
    return due;
}

std::vector<Echeance> generate_group_dues(db::Session& s, const models::InscriptionGroupe& ig) {
    const auto ins = db::get<models::InscriptionAnnuelle>(s, ig.inscription_annuelle_id);
    const auto year = db::get<AnneeScolaire>(s, ins.annee_id);
    const auto [first, last] = period(year, ig.date_debut, ig.date_fin);
    if (first <= last) reopen_kept_months(s, ig, first, last);
    auto billed = billed_months(s, "inscription_groupe_id", ig.id);
    billed.merge(months_of_ended_enrolments(s, ig));
    DueLinks links;
    links.inscription_groupe_id = ig.id;
    return bill_months(s, year, first, last, billed, ig.eleve_id, due_category::SCOLARITE,
                       ig.nom_groupe_inscription, ig.tarif_mensuel, ig.reduction_mensuelle, links);
}

std::optional<Echeance> bill_month(db::Session& s, const models::InscriptionGroupe& ig, const QString& mois) {
    const auto ins = db::get<models::InscriptionAnnuelle>(s, ig.inscription_annuelle_id);
    DueLinks links;
    links.inscription_groupe_id = ig.id;
    return add_due(s, db::get<AnneeScolaire>(s, ins.annee_id), ig.eleve_id, mois, due_category::SCOLARITE,
                   ig.nom_groupe_inscription, ig.tarif_mensuel, ig.reduction_mensuelle, links);
}

std::optional<Echeance> generate_registration_fee(db::Session& s, const models::InscriptionAnnuelle& ins) {
    const auto year = db::get<AnneeScolaire>(s, ins.annee_id);
    if (year.frais_inscription.sign() <= 0) return std::nullopt;
    // "+annee_id": searched through the student's few dues, never through the whole year's.
    if (s.scalar<long long>("SELECT id FROM \"ECHEANCES\" WHERE eleve_id = ? AND +annee_id = ? "
                            "AND categorie = 'INSCRIPTION' AND annulee = 0 LIMIT 1",
                            ins.eleve_id, year.id))
        return std::nullopt;
    const QString mois = common::month_key(std::max(ins.date_inscription, year.date_debut));
    // The label is a literal French text, not a translation key: it is stored with the due.
    return add_due(s, year, ins.eleve_id, mois, due_category::INSCRIPTION,
                   QStringLiteral("Frais d'inscription ") + year.libelle, year.frais_inscription, Money());
}

std::vector<Echeance> generate_transport_dues(db::Session& s, const models::InscriptionTransport& it) {
    const auto year = db::get<AnneeScolaire>(s, it.annee_id);
    const auto group = db::get<models::GroupeTransport>(s, it.groupe_transport_id);
    const auto [first, last] = period(year, it.date_debut, it.date_fin);
    auto billed = take_over_transport_dues(s, it, first, last);
    billed.merge(billed_months(s, "inscription_transport_id", it.id));
    DueLinks links;
    links.inscription_transport_id = it.id;
    return bill_months(s, year, first, last, billed, it.eleve_id, due_category::TRANSPORT,
                       QStringLiteral("Transport ") + group.code, it.tarif_mensuel, Money(), links);
}

std::optional<Echeance> bill_month(db::Session& s, const models::InscriptionTransport& it,
                                   const QString& mois) {
    DueLinks links;
    links.inscription_transport_id = it.id;
    return add_due(s, db::get<AnneeScolaire>(s, it.annee_id), it.eleve_id, mois, due_category::TRANSPORT,
                   transport_label(s, it), it.tarif_mensuel, Money(), links);
}

std::pair<int, int> cancel_dues_after(db::Session& s, const QDate& end, const QString& reason,
                                      std::optional<Id> inscription_groupe_id,
                                      std::optional<Id> inscription_transport_id) {
    std::vector<Echeance> dues;
    if (inscription_groupe_id)
        dues = db::select<Echeance>(s, "WHERE inscription_groupe_id = ? AND annulee = 0",
                                    *inscription_groupe_id);
    else if (inscription_transport_id)
        dues = db::select<Echeance>(s, "WHERE inscription_transport_id = ? AND annulee = 0",
                                    *inscription_transport_id);
    else
        return {0, 0};
    int cancelled = 0, kept = 0;
    for (auto& due : dues) {
        if (common::month_bounds(due.mois).first <= end) continue;
        if (due.montant_paye.is_zero()) {
            due.annulee = true;
            due.motif_annulation = reason;
            db::update(s, due);
            ++cancelled;
        } else {
            ++kept;
        }
    }
    return {cancelled, kept};
}

}  // namespace darsova::services::finance
