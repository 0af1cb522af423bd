/*
 * Reads stored rows and shapes them for display. Lists come from a single select in a fixed order,
 * one-row reads go by identifier, and the richer lists first load a side table into memory and
 * then match it by identifier while walking the main rows. Labels follow the user's language
 * through i18n::label, so they are worked out on each call and kept nowhere. No function takes an
 * actor, so any permission check belongs to the caller.
 */
#include "darsova/services/pedagogy/structure_reads.h"

#include <map>

#include "darsova/database/base.h"
#include "darsova/i18n/collation.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/structure.h"

namespace darsova::services::pedagogy::reads {

std::vector<YearRow> year_rows(db::Session& s) {
    const auto active = pedagogy::active_year(s);
    std::vector<YearRow> out;
    for (auto& y : db::select<models::AnneeScolaire>(s, "ORDER BY date_debut DESC")) {
        // The identifier is compared before y is moved into the result. With no active year every
        // flag stays false; a closed year can carry the flag, since active_year accepts the year
        // named by the setting whatever its status.
        const bool is_active = active && active->id == y.id;
        out.push_back({std::move(y), is_active});
    }
    return out;
}

models::AnneeScolaire school_year(db::Session& s, Id id) {
    return db::get<models::AnneeScolaire>(s, id);
}

// For callers that can go on without the year: its absence comes back as none.
std::optional<models::AnneeScolaire> find_school_year(db::Session& s, Id id) {
    return db::find<models::AnneeScolaire>(s, id);
}

std::vector<models::Cycle> cycles(db::Session& s) {
    return db::select<models::Cycle>(s, "ORDER BY ordre");
}

models::Cycle cycle(db::Session& s, Id id) {
    return db::get<models::Cycle>(s, id);
}

std::vector<Choice> cycle_choices(db::Session& s) {
    std::vector<Choice> out;
    for (const auto& c : cycles(s)) out.push_back({c.id, i18n::label(c.libelle_fr, c.libelle_ar)});
    return out;
}

// Two selects whatever the number of levels: the cycle labels are mapped by identifier first,
// inactive cycles included. A level whose cycle is not in the map is still listed, with an empty
// label.
std::vector<LevelRow> level_rows(db::Session& s) {
    std::map<Id, QString> cycle_names;
    for (const auto& c : db::select<models::Cycle>(s, ""))
        cycle_names[c.id] = i18n::label(c.libelle_fr, c.libelle_ar);
    std::vector<LevelRow> out;
    for (auto& n : db::select<models::Niveau>(s, "ORDER BY ordre")) {
        const auto it = cycle_names.find(n.cycle_id);
        QString name = it == cycle_names.end() ? QString() : it->second;
        out.push_back({std::move(n), std::move(name)});
    }
    return out;
}

// The identifier breaks ties between years that start on the same date, so the choice list keeps a
// steady order.
std::vector<Choice> year_choices(db::Session& s, bool open_only) {
    std::vector<Choice> out;
    for (const auto& y : db::select<models::AnneeScolaire>(
             s, open_only ? "WHERE statut = 'OUVERTE' ORDER BY date_debut DESC, id DESC"
                          : "ORDER BY date_debut DESC, id DESC"))
        out.push_back({y.id, y.libelle});
    return out;
}

models::Niveau level(db::Session& s, Id id) {
    return db::get<models::Niveau>(s, id);
}

std::vector<models::Matiere> subjects(db::Session& s) {
    return db::select<models::Matiere>(s, "ORDER BY libelle_fr");
}

models::Matiere subject(db::Session& s, Id id) {
    return db::get<models::Matiere>(s, id);
}

std::vector<models::Salle> rooms(db::Session& s) {
    return db::select<models::Salle>(s, "ORDER BY nom");
}

models::Salle room(db::Session& s, Id id) {
    return db::get<models::Salle>(s, id);
}

std::vector<models::Quartier> districts(db::Session& s) {
    auto rows = db::select<models::Quartier>(s, "ORDER BY nom_fr");
    // In the order of the user's alphabet, by the name shown.
    i18n::sort_by_name(rows, [](const models::Quartier& q) { return i18n::label(q.nom_fr, q.nom_ar); });
    return rows;
}

models::Quartier district(db::Session& s, Id id) {
    return db::get<models::Quartier>(s, id);
}

// Walks the active subjects, not the pairings, so a subject never paired with the level still gets
// a row to fill in. With active subjects 3 and 5 and pairings for 5 and 9, the rows are 3 without
// a pairing and 5 with its own; 9 is left out because its subject is not active.
std::vector<GridRow> level_grid(db::Session& s, Id niveau_id) {
    std::map<Id, models::MatiereNiveau> pairings;
    for (auto& p : db::select<models::MatiereNiveau>(s, "WHERE niveau_id = ?", niveau_id))
        pairings[p.matiere_id] = std::move(p);
    std::vector<GridRow> out;
    for (const auto& m : db::select<models::Matiere>(s, "WHERE actif = 1 ORDER BY libelle_fr")) {
        GridRow r{m.id, i18n::label(m.libelle_fr, m.libelle_ar), m.abreviation, std::nullopt};
        if (auto it = pairings.find(m.id); it != pairings.end()) r.pairing = it->second;
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace darsova::services::pedagogy::reads
