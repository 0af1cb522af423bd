#include "darsova/services/finance/ended_dues.h"

#include <algorithm>
#include <map>
#include <optional>

#include "darsova/database/models.h"
#include "darsova/database/setting_keys.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/finance/billing.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/settings/settings.h"

namespace darsova::services::finance {

using models::Echeance;
using models::InscriptionGroupe;
using models::InscriptionTransport;

bool began(const InscriptionGroupe& ig) {
    return ig.statut == status::ACTIVE || !ig.date_fin || *ig.date_fin >= ig.date_debut;
}

std::optional<QDate> billed_until(const InscriptionGroupe& ig) {
    if (ig.statut == status::ACTIVE || !ig.date_fin) return std::nullopt;
    if (!began(ig)) return QDate(ig.date_debut.year(), ig.date_debut.month(), 1).addDays(-1);
    return ig.date_fin;
}

namespace {

using finance::billed_until;

std::optional<QDate> billed_until(const InscriptionTransport& it) {
    if (it.statut == status::ACTIVE || !it.date_fin) return std::nullopt;
    return it.date_fin;
}

bool after(const QString& mois, const std::optional<QDate>& until) {
    return until && common::month_bounds(mois).first > *until;
}

// Whether the registration (or enrolment) bills some day of the month: from its start to the day
// it bills until (the year's end while it runs), within the year.
template <class Registration>
bool covers(const Registration& r, const models::AnneeScolaire& year, const QString& mois) {
    const auto [first, last] = common::month_bounds(mois);
    const QDate from = std::max(r.date_debut, year.date_debut);
    const QDate to = std::min(billed_until(r).value_or(year.date_fin), year.date_fin);
    return from <= to && from <= last && to >= first;
}

// Bills the month to the first of the others that covers it, unless one of them already holds a
// due of the month that is not cancelled; one whose own due of the month was cancelled (waived)
// stays without.
template <class Registration>
void bill_month_elsewhere(db::Session& s, const Echeance& gone, const std::vector<Registration>& others,
                          const char* link_column) {
    if (others.empty()) return;
    std::vector<Id> ids;
    for (const auto& r : others) ids.push_back(r.id);
    if (s.scalar<long long>(std::string("SELECT 1 FROM \"ECHEANCES\" WHERE mois = ? AND annulee = 0 AND ") +
                                link_column + " IN (SELECT value FROM json_each(?)) LIMIT 1",
                            gone.mois, json_ids(ids)))
        return;
    const auto year = db::get<models::AnneeScolaire>(s, gone.annee_id);
    for (const auto& r : others) {
        if (!covers(r, year, gone.mois)) continue;
        if (!s.scalar<long long>(
                std::string("SELECT 1 FROM \"ECHEANCES\" WHERE mois = ? AND ") + link_column + " = ? LIMIT 1",
                gone.mois, r.id))
            bill_month(s, r, gone.mois);
        return;
    }
}

// Whether one of the others bills some day of the due's month: the student attends it still.
template <class Registration>
bool covered_elsewhere(db::Session& s, const Echeance& due, const std::vector<Registration>& others) {
    if (others.empty()) return false;
    const auto year = db::get<models::AnneeScolaire>(s, due.annee_id);
    return std::any_of(others.begin(), others.end(),
                       [&](const Registration& r) { return covers(r, year, due.mois); });
}

// The student's other enrolments in the subject and year of the ended one, oldest first.
std::vector<InscriptionGroupe> same_subject(db::Session& s, const InscriptionGroupe& ig) {
    return db::select<InscriptionGroupe>(
        s,
        "WHERE eleve_id = ? AND id <> ? AND groupe_id IN (SELECT g.id FROM \"GROUPES_SCOLAIRES\" g "
        "JOIN \"GROUPES_SCOLAIRES\" mine ON mine.id = ? "
        "WHERE g.annee_id = mine.annee_id AND g.matiere_id = mine.matiere_id) ORDER BY id",
        ig.eleve_id, ig.id, ig.groupe_id);
}

// The student's other transport registrations of the year of the ended one, oldest first.
std::vector<InscriptionTransport> same_year(db::Session& s, const InscriptionTransport& it) {
    return db::select<InscriptionTransport>(s, "WHERE eleve_id = ? AND annee_id = ? AND id <> ? ORDER BY id",
                                            it.eleve_id, it.annee_id, it.id);
}

}  // namespace

namespace {

// Whether another enrolment of the student's subject, or registration of the year, bills some day
// of the month of the due: the student attends or rides it still.
bool attended_elsewhere(db::Session& s, const Echeance& due) {
    if (due.inscription_groupe_id)
        return covered_elsewhere(s, due,
                                 same_subject(s, db::get<InscriptionGroupe>(s, *due.inscription_groupe_id)));
    if (due.inscription_transport_id)
        return covered_elsewhere(
            s, due, same_year(s, db::get<InscriptionTransport>(s, *due.inscription_transport_id)));
    return false;
}

}  // namespace

std::set<Id> dues_after_end(db::Session& s, const std::vector<Id>& due_ids) {
    std::set<Id> out;
    const auto dues = db::select_by_ids<Echeance>(s, due_ids);
    std::vector<Id> enrolment_ids, registration_ids;
    for (const auto& [id, due] : dues) {
        if (due.inscription_groupe_id) enrolment_ids.push_back(*due.inscription_groupe_id);
        if (due.inscription_transport_id) registration_ids.push_back(*due.inscription_transport_id);
    }
    const auto enrolments = db::select_by_ids<InscriptionGroupe>(s, enrolment_ids);
    const auto registrations = db::select_by_ids<InscriptionTransport>(s, registration_ids);
    for (const auto& [id, due] : dues) {
        if (due.inscription_groupe_id) {
            const auto ig = enrolments.find(*due.inscription_groupe_id);
            if (ig != enrolments.end() && after(due.mois, billed_until(ig->second))) out.insert(id);
        } else if (due.inscription_transport_id) {
            const auto it = registrations.find(*due.inscription_transport_id);
            if (it != registrations.end() && after(due.mois, billed_until(it->second))) out.insert(id);
        }
    }
    return out;
}

std::set<Id> dues_not_owed(db::Session& s, const std::vector<Id>& due_ids) {
    auto out = dues_after_end(s, due_ids);
    std::erase_if(out, [&](Id id) { return attended_elsewhere(s, db::get<Echeance>(s, id)); });
    return out;
}

AfterEnd settle_after_end(db::Session& s, const std::vector<Id>& due_ids) {
    AfterEnd out;
    for (const Id id : dues_after_end(s, due_ids)) {
        auto due = db::get<Echeance>(s, id);
        if (due.annulee || due.montant_paye >= due.montant_net) continue;
        const bool tuition = due.inscription_groupe_id.has_value();
        const auto ig =
            tuition ? db::get<InscriptionGroupe>(s, *due.inscription_groupe_id) : InscriptionGroupe{};
        const auto it = tuition ? InscriptionTransport{}
                                : db::get<InscriptionTransport>(s, *due.inscription_transport_id);
        if (due.montant_paye.is_zero()) {
            due.annulee = true;
            due.motif_annulation = tuition ? ig.motif_annulation : it.motif;
            db::update(s, due);
            if (tuition)
                bill_month_elsewhere(s, due, same_subject(s, ig), "inscription_groupe_id");
            else
                bill_month_elsewhere(s, due, same_year(s, it), "inscription_transport_id");
            out.cancelled.push_back(std::move(due));
            continue;
        }
        if (attended_elsewhere(s, due)) continue;
        const Money before = due.montant_net;
        due.montant_net = due.montant_paye;
        db::update(s, due);
        out.settled.emplace_back(std::move(due), before);
    }
    return out;
}

void settle_kept_after_end(db::Session& s, std::optional<Id> inscription_groupe_id,
                           std::optional<Id> inscription_transport_id) {
    const bool tuition = inscription_groupe_id.has_value();
    if (!tuition && !inscription_transport_id) return;
    std::vector<Id> kept;
    s.each(
        std::string("SELECT id FROM \"ECHEANCES\" WHERE ") +
            (tuition ? "inscription_groupe_id" : "inscription_transport_id") + " = ? AND annulee = 0",
        [&](const db::Statement& st) { kept.push_back(st.column_int64(0)); },
        tuition ? *inscription_groupe_id : *inscription_transport_id);
    settle_after_end(s, kept);
}

int repair_unpaid_after_end(db::Session& s) {
    // "1" said the dues left with nothing paid were looked for; "2" that those left owed for more
    // than was paid were too.
    const QString marker = QString::fromLatin1(db::setting_keys::DUES_AFTER_END_KEY);
    if (settings::get(s, marker) == QLatin1String("2")) return 0;
    // Candidates only, read from the ended enrolments (few) rather than from every due:
    // settle_after_end judges each by its enrolment's own rule (one that never began, the month of
    // the end).
    std::vector<Id> candidates;
    const auto collect = [&](const db::Statement& st) { candidates.push_back(st.column_int64(0)); };
    s.each(
        "SELECT e.id FROM \"INSCRIPTIONS_GROUPES\" r CROSS JOIN \"ECHEANCES\" e ON e.inscription_groupe_id = "
        "r.id "
        "WHERE r.statut <> 'ACTIVE' AND r.date_fin IS NOT NULL AND e.annulee = 0 "
        "AND e.mois >= substr(r.date_fin, 1, 7)",
        collect);
    s.each(
        "SELECT e.id FROM \"INSCRIPTIONS_TRANSPORT\" r CROSS JOIN \"ECHEANCES\" e ON "
        "e.inscription_transport_id = r.id "
        "WHERE r.statut <> 'ACTIVE' AND r.date_fin IS NOT NULL AND e.annulee = 0 "
        "AND e.mois > substr(r.date_fin, 1, 7)",
        collect);
    const auto changed = settle_after_end(s, candidates);
    const QString dues = QStringLiteral("ECHEANCES");
    for (const auto& due : changed.cancelled)
        security::audit(s, nullptr, QStringLiteral("ANNULATION_ECHEANCE"), dues, due.id,
                        Json{{"motif", due.motif_annulation.value_or(QString())},
                             {"eleve_id", due.eleve_id},
                             {"montant", due.montant_net}});
    for (const auto& [due, before] : changed.settled)
        security::audit(s, nullptr, QStringLiteral("AJUSTEMENT_ECHEANCE"), dues, due.id,
                        Json{{"avant", before}, {"apres", due.montant_net}, {"eleve_id", due.eleve_id}});
    settings::store_setting(s, marker, QStringLiteral("2"));
    return static_cast<int>(changed.cancelled.size() + changed.settled.size());
}

}  // namespace darsova::services::finance
