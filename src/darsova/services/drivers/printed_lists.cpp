/*
 * Builds the rows of three lists by joining in memory: the main rows are read in their final
 * order, the related ones are gathered into maps keyed by identifier, and one loop puts them
 * together. The loops run no query, so a longer list costs no extra statement. They also move the
 * stored rows into the result, so whatever depends on a row is worked out before it is moved.
 */
#include "darsova/services/drivers/printed_lists.h"

#include <map>
#include <utility>

#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"

namespace darsova::services::drivers::printed_lists {

using models::AvanceChauffeur;
using models::Chauffeur;
using models::ContratChauffeur;
using models::PermisConduire;
using Id = std::int64_t;

namespace {

// Imputed cents by advance, summed as whole cents so the total is exact; one grouped query for all
// advances, never one per advance.
std::map<Id, long long> imputed_cents(db::Session& s) {
    // ROUND has to come before the cast, which cuts decimals off: 0.29 * 100 is 28.999999999999996
    // in floating point and would be cast to 28. An advance with nothing imputed has no entry in
    // the map.
    std::map<Id, long long> out;
    s.each(
        "SELECT avance_id, SUM(CAST(ROUND(montant * 100) AS INTEGER)) FROM "
        "\"IMPUTATIONS_AVANCES_CHAUFFEURS\" "
        "GROUP BY avance_id",
        [&](const db::Statement& st) { out[st.column_int64(0)] = st.column_int64(1); });
    return out;
}

// The drivers the rows name, in one statement.
template <class Row>
auto drivers_of(db::Session& s, const std::vector<Row>& rows) {
    // A driver with several rows appears several times here; the result, keyed by identifier,
    // holds that driver once.
    std::vector<Id> ids;
    ids.reserve(rows.size());
    for (const auto& r : rows) ids.push_back(r.chauffeur_id);
    return db::select_by_ids<Chauffeur>(s, ids);
}

}  // namespace

std::vector<DriverRow> drivers_list(db::Session& s) {
    // The active licence of each driver: the latest recorded, as active_permit takes it
    // when data written by other means left several active.
    std::map<Id, PermisConduire> permits;
    // try_emplace keeps the first licence met for a driver, so the descending order decides: with
    // 12 and 7 both active, 12 stays and 7 is ignored.
    for (auto& p : db::select<PermisConduire>(s, "WHERE actif = 1 ORDER BY id DESC"))
        permits.try_emplace(p.chauffeur_id, std::move(p));
    // Keyed by licence, not by driver, so the codes of two licences left active for one driver do
    // not mix.
    std::map<Id, QString> categories;
    s.each(
        "SELECT pc.permis_id, c.code FROM \"PERMIS_CATEGORIES\" pc JOIN \"CATEGORIES_PERMIS\" c "
        "ON c.id = pc.categorie_id JOIN \"PERMIS_CONDUIRE\" p ON p.id = pc.permis_id AND p.actif = 1 "
        "ORDER BY c.code, c.id",
        [&](const db::Statement& st) {
            // The first code finds a new empty text and gets no separator; each later one is
            // preceded by it. The query's order is the order of the codes in the text.
            QString& text = categories[st.column_int64(0)];
            if (!text.isEmpty()) text += i18n::list_separator();
            text += st.column_text(1);
        });

    std::vector<DriverRow> out;
    for (auto& d : db::select<Chauffeur>(s, "WHERE statut <> 'ARCHIVE' ORDER BY nom")) {
        // `d` is emptied by the move, so the lookups below use row.driver. A driver without an
        // active licence keeps empty categories and no expiry.
        DriverRow row{std::move(d), {}, std::nullopt};
        if (const auto p = permits.find(row.driver.id); p != permits.end()) {
            if (const auto c = categories.find(p->second.id); c != categories.end())
                row.categories = c->second;
            row.expiry = p->second.date_expiration;
        }
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<ContractRow> contracts_state(db::Session& s, std::optional<QDate> today) {
    const QDate day = today.value_or(clock::today());
    // Open-ended contracts come first (NULL sorts first), then by end date.
    auto contracts = db::select<ContratChauffeur>(
        s, "WHERE date_fin IS NULL OR date_fin >= ? ORDER BY date_fin, id", day.toString(Qt::ISODate));
    // Must come before the loop, which moves the contracts away.
    const auto drivers = drivers_of(s, contracts);

    std::vector<ContractRow> out;
    for (auto& c : contracts) {
        const auto d = drivers.find(c.chauffeur_id);
        if (d == drivers.end() || d->second.statut == status::ARCHIVE) continue;
        std::optional<std::int64_t> left;
        // Counted from the reference day: on 2025-06-01 a contract ending 2025-06-15 has 14 days
        // left, and one ending that same day has 0. The query drops earlier ends, so the count is
        // not negative.
        if (c.date_fin) left = day.daysTo(*c.date_fin);
        out.push_back({d->second, std::move(c), left});
    }
    return out;
}

AdvancesState driver_advances_state(db::Session& s) {
    const auto imputed = imputed_cents(s);
    auto advances =
        db::select<AvanceChauffeur>(s, "WHERE statut = 'VALIDE' ORDER BY date_avance DESC, id DESC");
    const auto drivers = drivers_of(s, advances);

    AdvancesState out;
    out.rows.reserve(advances.size());
    for (auto& a : advances) {
        const auto it = imputed.find(a.id);
        // Turns the cents back into an amount without floating point: 1234 with two decimals is
        // 12.34. An advance with no imputation counts as zero.
        const Total part = Total::of(Decimal::from_mantissa(it == imputed.end() ? 0 : it->second, 2));
        const Total balance = a.solde(part);
        // Adds the very balances shown in the rows, so the total agrees with them.
        out.open += balance;
        // Every advance needs its driver's row: at throws when the identifier is absent.
        out.rows.push_back({drivers.at(a.chauffeur_id), std::move(a), part, balance});
    }
    return out;
}

}  // namespace darsova::services::drivers::printed_lists
