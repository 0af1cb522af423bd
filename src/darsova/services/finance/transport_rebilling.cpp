#include "darsova/services/finance/transport_rebilling.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "darsova/database/setting_keys.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/settings/settings.h"

namespace darsova::services::finance {

using models::Echeance;
using models::InscriptionTransport;

namespace {

const QString kDues = QStringLiteral("ECHEANCES");

// The stored reason of a month that an earlier version billed twice, as the due keeps it.
const QString kBilledTwice = QStringLiteral("Mois facturé deux fois");

bool rode_in(const InscriptionTransport& r, const QString& mois) {
    const auto [first, last] = common::month_bounds(mois);
    return r.date_debut <= last && (!r.date_fin || *r.date_fin >= first);
}

void journal(db::Session& s, const Echeance& due, const QString& action, Json details) {
    details["eleve_id"] = due.eleve_id;
    security::audit(s, nullptr, action, kDues, due.id, details);
}

// The registration that an earlier version moved the due from: an ended one of the same student
// and year whose fee and label the due still bears, the latest ended first.
std::optional<InscriptionTransport> moved_from(db::Session& s, const Echeance& due,
                                               const InscriptionTransport& holder) {
    std::optional<InscriptionTransport> out;
    for (auto& r : db::select<InscriptionTransport>(s,
                                                    "WHERE eleve_id = ? AND annee_id = ? AND id <> ? AND "
                                                    "statut <> 'ACTIVE' AND date_fin IS NOT NULL",
                                                    holder.eleve_id, holder.annee_id, holder.id)) {
        if (r.tarif_mensuel != due.montant_initial || transport_label(s, r) != due.libelle) continue;
        if (r.date_debut > common::month_bounds(due.mois).second) continue;
        if (!out || *r.date_fin > *out->date_fin) out = std::move(r);
    }
    return out;
}

// Moved dues: each goes where the take-over now sends it. The number changed.
int place_moved_dues(db::Session& s) {
    std::vector<std::pair<Echeance, InscriptionTransport>> moved;
    std::map<Id, InscriptionTransport> registrations;
    for (auto& r : db::select<InscriptionTransport>(
             s,
             "WHERE EXISTS (SELECT 1 FROM \"INSCRIPTIONS_TRANSPORT\" o WHERE o.eleve_id = "
             "\"INSCRIPTIONS_TRANSPORT\".eleve_id AND o.annee_id = \"INSCRIPTIONS_TRANSPORT\".annee_id AND "
             "o.id <> \"INSCRIPTIONS_TRANSPORT\".id AND o.statut <> 'ACTIVE')"))
        registrations.emplace(r.id, std::move(r));
    int changed = 0;
    for (const auto& [id, holder] : registrations) {
        const QString label = transport_label(s, holder);
        for (auto& due : db::select<Echeance>(
                 s, "WHERE inscription_transport_id = ? AND annulee = 0 ORDER BY mois", id)) {
            if (due.montant_initial == holder.tarif_mensuel && due.libelle == label) continue;
            const auto ended = moved_from(s, due, holder);
            if (!ended) continue;  // not one this program moved (a group's code changed since)
            const Money before = due.montant_net;
            if (passes_to(due, *ended, holder)) {
                rebill(s, due, holder);
            } else {
                due.inscription_transport_id = ended->id;
                db::update_columns(s, due, {"inscription_transport_id"});
            }
            journal(s, due, QStringLiteral("REFACTURATION_ECHEANCE"),
                    Json{{"inscription_transport_id", *due.inscription_transport_id},
                         {"libelle", due.libelle},
                         {"avant", before},
                         {"apres", due.montant_net}});
            ++changed;
        }
    }
    return changed;
}

// Months billed twice, neither due paid: the due of the registration that bills the month stays
// (the first that rode in it: the one that ended in it keeps the month of the change), the other
// is cancelled. Only ordinary registrations: two registrations of one year by exception both
// ride, and both bill. The number cancelled.
int merge_months_billed_twice(db::Session& s) {
    std::map<std::pair<Id, QString>, std::vector<Echeance>> months;
    for (auto& due : db::select<Echeance>(
             s,
             "WHERE +categorie = 'TRANSPORT' AND annulee = 0 AND montant_paye = 0 AND "
             "inscription_transport_id IN "
             "(SELECT id FROM \"INSCRIPTIONS_TRANSPORT\" WHERE exception_autorisee = 0) AND EXISTS (SELECT 1 "
             "FROM "
             "\"ECHEANCES\" o JOIN \"INSCRIPTIONS_TRANSPORT\" r ON r.id = o.inscription_transport_id WHERE "
             "o.eleve_id = \"ECHEANCES\".eleve_id AND o.annee_id = \"ECHEANCES\".annee_id AND o.mois = "
             "\"ECHEANCES\".mois AND o.id <> \"ECHEANCES\".id AND o.annulee = 0 AND o.montant_paye = 0 AND "
             "o.categorie = 'TRANSPORT' AND r.exception_autorisee = 0) ORDER BY id"))
        months[{due.eleve_id, due.mois}].push_back(std::move(due));
    int cancelled = 0;
    for (auto& [key, dues] : months) {
        std::vector<Id> ids;
        for (const auto& d : dues) ids.push_back(*d.inscription_transport_id);
        const auto regs = db::select_by_ids<InscriptionTransport>(s, ids);
        const auto bills = [&](const Echeance& d) { return regs.at(*d.inscription_transport_id); };
        // The keeper: the first to ride in the month, else the latest registration.
        const Echeance* keep = nullptr;
        for (const auto& d : dues) {
            const auto& r = bills(d);
            if (!rode_in(r, key.second)) continue;
            if (!keep || r.date_debut < bills(*keep).date_debut) keep = &d;
        }
        if (!keep)
            keep = &*std::max_element(dues.begin(), dues.end(), [](const Echeance& a, const Echeance& b) {
                return *a.inscription_transport_id < *b.inscription_transport_id;
            });
        for (auto& d : dues) {
            if (&d == keep) continue;
            d.annulee = true;
            d.motif_annulation = kBilledTwice;
            db::update(s, d);
            journal(s, d, QStringLiteral("ANNULATION_ECHEANCE"),
                    Json{{"motif", kBilledTwice}, {"montant", d.montant_net}});
            ++cancelled;
        }
    }
    return cancelled;
}

}  // namespace

QString transport_label(db::Session& s, const InscriptionTransport& it) {
    return QStringLiteral("Transport ") + db::get<models::GroupeTransport>(s, it.groupe_transport_id).code;
}

bool passes_to(const Echeance& due, const InscriptionTransport& ended, const InscriptionTransport& taker) {
    return ended.date_fin && common::month_bounds(due.mois).first > *ended.date_fin &&
           taker.tarif_mensuel >= due.montant_paye;
}

void rebill(db::Session& s, Echeance& due, const InscriptionTransport& taker) {
    due.inscription_transport_id = taker.id;
    due.libelle = transport_label(s, taker);
    due.montant_initial = taker.tarif_mensuel;
    // A reduction given by hand stays, as far as the new amount and what was paid allow.
    due.reduction = std::min(due.reduction, taker.tarif_mensuel - due.montant_paye);
    due.montant_net = due.montant_initial - due.reduction;
    db::update(s, due);
}

int repair_transport_rebilling(db::Session& s) {
    const QString marker = QString::fromLatin1(db::setting_keys::TRANSPORT_REBILLING_KEY);
    if (settings::get(s, marker) == QLatin1String("1")) return 0;
    const int changed = place_moved_dues(s) + merge_months_billed_twice(s);
    settings::store_setting(s, marker, QStringLiteral("1"));
    return changed;
}

}  // namespace darsova::services::finance
