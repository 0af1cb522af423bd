/*
 * Gathers what the driver screens show: the list and its search text, the record, the licence
 * form, the driver's file and the pay page. Functions that take an actor demand the permission
 * before they read anything; driver_rows, search_text and driver_record instead follow a flag from
 * the caller and leave the restricted values out when it is false. A licence, contract or document
 * named by identifier is fetched through own_row, which ties it to the driver. Related rows are
 * mostly read in one go and matched through maps.
 */
#include "darsova/services/drivers/reads.h"

#include <map>

#include "darsova/database/base.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/services/common.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/drivers/contracts.h"
#include "darsova/services/drivers/documents.h"
#include "darsova/services/drivers/drivers.h"

namespace darsova::services::drivers::reads {

namespace {

const QString SENSITIVE = perm::CHAUFFEURS_DONNEES_SENSIBLES;
// A function rather than a constant, so the separator is asked for at each use and not fixed when
// the program starts.
QString SEP() {
    return i18n::list_separator();
}

// The active licence of each listed driver (the latest recorded when several are marked active)
// with its category codes in code order, in one statement.
struct ActiveLicence {
    // Kept so that the following rows can be matched to the licence chosen first.
    Id permit_id = 0;
    std::optional<QDate> expires;
    QStringList codes;
};
// With a status, only the licences of drivers in that status are read; none gives those of all
// drivers. `?1` appears twice in the statement but is bound once.
std::map<Id, ActiveLicence> active_licences(db::Session& s, const std::optional<QString>& status) {
    // The LEFT JOINs keep a licence that has no category, so its expiry date is still found. The
    // loop depends on the ORDER BY: a driver's latest licence must come first, with its codes in
    // order.
    static const std::string sql =
        "SELECT p.chauffeur_id, p.id, p.date_expiration, c.code FROM \"PERMIS_CONDUIRE\" p "
        "JOIN \"CHAUFFEURS\" d ON d.id = p.chauffeur_id "
        "LEFT JOIN \"PERMIS_CATEGORIES\" pc ON pc.permis_id = p.id "
        "LEFT JOIN \"CATEGORIES_PERMIS\" c ON c.id = pc.categorie_id "
        "WHERE p.actif = 1 AND (?1 IS NULL OR d.statut = ?1) "
        "ORDER BY p.chauffeur_id, p.id DESC, c.code";
    std::map<Id, ActiveLicence> out;
    s.each(
        sql,
        [&](const db::Statement& st) {
            const Id driver = st.column_int64(0);
            const Id permit = st.column_int64(1);
            // The first row of a driver creates the entry and fixes the licence. Rows 12/B, 12/D,
            // 7/B for one driver give licence 12 with B and D; the row of licence 7 is skipped.
            auto [it, added] = out.try_emplace(driver);
            if (added) {
                it->second.permit_id = permit;
                it->second.expires = st.get<std::optional<QDate>>(2);
            }
            if (it->second.permit_id != permit) return;  // an older licence still marked active
            // The code is null when the licence has no category.
            if (!st.is_null(3)) it->second.codes << st.column_text(3);
        },
        status);
    return out;
}

// The codes of several licences in one statement: the identifiers travel as one JSON array, so the
// SQL text is the same for any number of them. A licence without categories is absent from the
// result, and the caller must allow for that.
std::map<Id, QString> category_codes(db::Session& s, const std::vector<Id>& permit_ids) {
    static const std::string sql =
        "SELECT pc.permis_id, c.code FROM \"PERMIS_CATEGORIES\" pc "
        "JOIN \"CATEGORIES_PERMIS\" c ON c.id = pc.categorie_id "
        "WHERE pc.permis_id IN (SELECT value FROM json_each(?)) ORDER BY pc.permis_id, c.code";
    std::map<Id, QStringList> codes;
    if (!permit_ids.empty())
        s.each(
            sql, [&](const db::Statement& st) { codes[st.column_int64(0)] << st.column_text(1); },
            json_ids(permit_ids));
    std::map<Id, QString> out;
    for (const auto& [id, list] : codes) out.emplace(id, list.join(SEP()));
    return out;
}

// The row of `Entity` with this identifier when it belongs to the driver; NotFound otherwise, so
// that an identifier of another driver's row reveals nothing of it.
template <class Entity>
Entity own_row(db::Session& s, Id driver_id, Id id) {
    auto row = db::select_one<Entity>(s, "WHERE id = ? AND chauffeur_id = ?", id, driver_id);
    if (!row) throw NotFound(QString::fromLatin1(Entity::table), id);
    return std::move(*row);
}

// Drops missing and empty paths and keeps the order of the rest, so callers get only paths that
// hold text, or an empty list.
std::vector<QString> present(std::initializer_list<std::optional<QString>> paths) {
    std::vector<QString> out;
    for (const auto& p : paths)
        if (p && !p->isEmpty()) out.push_back(*p);
    return out;
}

}  // namespace

// One row per driver, with the district and the active licence matched from maps. The rows come
// out by nom, prenom and then identifier, which keeps namesakes in a steady order.
std::vector<DriverRow> driver_rows(db::Session& s, const std::optional<QString>& status, bool sensitive) {
    // An empty status means the same as none: drivers of every status.
    const std::optional<QString> wanted = status && !status->isEmpty() ? status : std::nullopt;
    const auto drivers =
        wanted ? db::select<models::Chauffeur>(s, "WHERE statut = ? ORDER BY nom, prenom, id", *wanted)
               : db::select<models::Chauffeur>(s, "ORDER BY nom, prenom, id");
    std::vector<Id> district_ids;
    for (const auto& d : drivers)
        if (d.quartier_id) district_ids.push_back(*d.quartier_id);
    const auto districts = db::select_by_ids<models::Quartier>(s, district_ids);
    // Without `sensitive` the licences are not even read, so the lookup below finds nothing and
    // the categories and expiry stay empty. The same status is passed on, to read no more licences
    // than the listed drivers need.
    const auto licences = sensitive ? active_licences(s, wanted) : std::map<Id, ActiveLicence>{};

    std::vector<DriverRow> out;
    out.reserve(drivers.size());
    for (const auto& d : drivers) {
        DriverRow row;
        row.id = d.id;
        row.code = d.code;
        row.nom = d.nom;
        row.prenom = d.prenom;
        // Left empty otherwise, so the row itself never carries a CIN its reader may not see.
        if (sensitive) row.cin = d.cin;
        row.telephone = d.telephone;
        // The district stays empty when the driver has none or its row is not found.
        if (d.quartier_id)
            if (const auto q = districts.find(*d.quartier_id); q != districts.end())
                row.district = i18n::label(q->second.nom_fr, q->second.nom_ar);
        if (const auto l = licences.find(d.id); l != licences.end()) {
            row.categories = l->second.codes.join(SEP());
            row.expires = l->second.expires;
        }
        row.statut = d.statut;
        out.push_back(std::move(row));
    }
    return out;
}

// The text a search is compared with, so the typed text must be case folded in the same way. The
// line break keeps a match from running over two fields: "ALI" and "BEN" become "ali", a break,
// "ben", and "alib" does not match. The CIN is added only when `sensitive` is true, so that a
// search cannot reveal it.
QString search_text(const DriverRow& row, bool sensitive) {
    QStringList fields{row.nom, row.prenom, row.code, row.telephone};
    if (sensitive) fields << row.cin;
    return fields.join(QChar('\n')).toCaseFolded();
}

// The district and the salary stay none unless found. The salary is the one that applies to the
// current month, and it is looked up only when `with_pay` is true.
DriverRecord driver_record(db::Session& s, Id driver_id, bool with_pay) {
    DriverRecord out{db::get<models::Chauffeur>(s, driver_id), std::nullopt, std::nullopt};
    if (out.driver.quartier_id)
        if (const auto q = db::find<models::Quartier>(s, *out.driver.quartier_id))
            out.district = Choice{q->id, i18n::label(q->nom_fr, q->nom_ar)};
    if (with_pay)
        if (const auto row = driver_pay::salary_for_month(s, driver_id, common::month_key(clock::today())))
            out.salary = row->salaire_base;
    return out;
}

// Sorted on nom_fr, whichever of the two names the label shows.
std::vector<Choice> active_districts(db::Session& s) {
    std::vector<Choice> out;
    for (const auto& q : db::select<models::Quartier>(s, "WHERE actif = 1 ORDER BY nom_fr, id"))
        out.push_back({q.id, i18n::label(q.nom_fr, q.nom_ar)});
    return out;
}

// What the licence dialog needs, for a new licence or a stored one. For a new one `permit` stays
// none, nothing is checked, and 0 stands in for the licence in the category query, so only the
// active categories are expected.
PermitForm permit_form(db::Session& s, Id driver_id, const std::optional<Id>& permit_id) {
    PermitForm out;
    if (permit_id) {
        // Comes first, so a licence of another driver raises NotFound before its categories are
        // read.
        out.permit = own_row<models::PermisConduire>(s, driver_id, *permit_id);
        for (const auto& link : db::select<models::PermisCategorie>(s, "WHERE permis_id = ?", *permit_id))
            out.checked.insert(link.categorie_id);
    }
    // One read: the active categories and the licence's own ones, whatever their state.
    for (const auto& c : db::select<models::CategoriePermis>(
             s,
             "WHERE actif = 1 OR id IN (SELECT categorie_id FROM \"PERMIS_CATEGORIES\" WHERE permis_id = ?) "
             "ORDER BY code, id",
             static_cast<long long>(permit_id.value_or(0)))) {
        // An inactive category is in this list only because the licence already holds it. Marking
        // it lets the form tell it from those still open to choice, while an edit can keep it.
        if (!c.actif) out.not_offered.insert(c.id);
        out.categories.push_back(
            {c.id, c.code + QStringLiteral(" \u2014 ") + i18n::label(c.libelle_fr, c.libelle_ar)});
    }
    return out;
}

models::Chauffeur file_head(db::Session& s, Id driver_id) {
    return db::get<models::Chauffeur>(s, driver_id);
}

std::vector<PermitRow> file_permits(db::Session& s, const Actor& actor, Id driver_id) {
    actor.require(SENSITIVE);
    auto permits =
        db::select<models::PermisConduire>(s, "WHERE chauffeur_id = ? ORDER BY id DESC", driver_id);
    std::vector<Id> ids;
    for (const auto& p : permits) ids.push_back(p.id);
    // One query for the codes of all the licences, instead of one for each.
    const auto codes = category_codes(s, ids);
    std::vector<PermitRow> out;
    for (auto& p : permits) {
        const auto c = codes.find(p.id);
        // A licence without categories gets an empty text.
        out.push_back({std::move(p), c != codes.end() ? c->second : QString()});
    }
    return out;
}

// The permission is demanded here, before the read is handed on to driver_contracts.
std::vector<models::ContratChauffeur> file_contracts(db::Session& s, const Actor& actor, Id driver_id) {
    actor.require(SENSITIVE);
    return drivers::driver_contracts(s, driver_id);
}

std::vector<models::DocumentChauffeur> file_documents(db::Session& s, const Actor& actor, Id driver_id) {
    actor.require(SENSITIVE);
    return drivers::driver_documents(s, driver_id);
}

std::vector<models::HistoriqueStatutChauffeur> file_history(db::Session& s, Id driver_id) {
    return drivers::status_history(s, driver_id);
}

// Gives zero, one or two paths, recto before verso. A licence with only a verso gives a list of
// one, so the position does not tell which side a path is.
std::vector<QString> permit_scans(db::Session& s, const Actor& actor, Id driver_id, Id permit_id) {
    actor.require(SENSITIVE);
    const auto p = own_row<models::PermisConduire>(s, driver_id, permit_id);
    return present({p.scan_recto, p.scan_verso});
}

// An empty list means the contract has no scan; a contract that is not this driver's raises
// NotFound instead.
std::vector<QString> contract_scan(db::Session& s, const Actor& actor, Id driver_id, Id contract_id) {
    actor.require(SENSITIVE);
    return present({own_row<models::ContratChauffeur>(s, driver_id, contract_id).scan});
}

// Same pattern as contract_scan: at most one path, and NotFound for a document of another driver.
std::vector<QString> document_file(db::Session& s, const Actor& actor, Id driver_id, Id document_id) {
    actor.require(SENSITIVE);
    return present({own_row<models::DocumentChauffeur>(s, driver_id, document_id).chemin});
}

// The driver, the valid settlements with the latest first, and the advances with what is left of
// each. It has its own permission, separate from the one for sensitive data.
PayFile pay_file(db::Session& s, const Actor& actor, Id driver_id) {
    actor.require(perm::PAIE_CHAUFFEURS_VOIR);
    PayFile out;
    out.driver = db::get<models::Chauffeur>(s, driver_id);
    // A settlement is reached through its pay period, which is what names the driver.
    const auto settlements = db::select<models::ReglementChauffeur>(
        s,
        "WHERE statut = 'VALIDE' AND periode_id IN "
        "(SELECT id FROM \"PERIODES_PAIE_CHAUFFEURS\" WHERE chauffeur_id = ?) ORDER BY date_reglement DESC",
        driver_id);
    // Identifiers may repeat, as when two settlements pay the same period; the maps read from them
    // hold each row once.
    std::vector<Id> period_ids, mode_ids;
    for (const auto& r : settlements) {
        period_ids.push_back(r.periode_id);
        mode_ids.push_back(r.mode_paiement_id);
    }
    const auto periods = db::select_by_ids<models::PeriodePaieChauffeur>(s, period_ids);
    const auto modes = db::select_by_ids<models::ModePaiement>(s, mode_ids);
    for (const auto& r : settlements) {
        const auto p = periods.find(r.periode_id);
        const auto m = modes.find(r.mode_paiement_id);
        // A period or payment mode that is not found leaves an empty text, and the settlement is
        // still listed.
        out.settlements.push_back(
            {r.id, r.date_reglement, p != periods.end() ? p->second.mois : QString(), r.montant,
             m != modes.end() ? i18n::label(m->second.libelle_fr, m->second.libelle_ar) : QString(),
             r.reference});
    }
    // The balance is taken from the ledger and not worked out again here. No status filter is
    // applied at this point: each advance carries its `statut` along.
    for (const auto& [a, imputed, balance] : driver_pay::ledger.advances(s, driver_id))
        out.advances.push_back({a.id, a.date_avance, a.montant, balance, a.motif, a.statut});
    return out;
}

}  // namespace darsova::services::drivers::reads
