#include "darsova/ui/modules/groups/choice_lists.h"

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/i18n/translation.h"

namespace darsova::ui::groups {

namespace {

QVariant id_data(std::int64_t id) {
    return QVariant::fromValue(static_cast<qlonglong>(id));
}

}  // namespace

std::vector<components::ComboItem> years_items(db::Session& s) {
    std::vector<components::ComboItem> out;
    for (const auto& y : db::select<models::AnneeScolaire>(s, "ORDER BY date_debut DESC"))
        out.push_back({y.libelle, id_data(y.id)});
    return out;
}

std::vector<components::ComboItem> levels_items(db::Session& s) {
    std::vector<components::ComboItem> out;
    for (const auto& n : db::select<models::Niveau>(s, "WHERE actif = 1 ORDER BY ordre"))
        out.push_back(
            {n.code + QStringLiteral(" \u2014 ") + i18n::label(n.libelle_fr, n.libelle_ar), id_data(n.id)});
    return out;
}

std::vector<components::ComboItem> subjects_for_level_items(db::Session& s,
                                                            std::optional<std::int64_t> niveau_id) {
    std::vector<components::ComboItem> out;
    if (!niveau_id || *niveau_id == 0) {
        for (const auto& m : db::select<models::Matiere>(s, "WHERE actif = 1 ORDER BY libelle_fr"))
            out.push_back({i18n::label(m.libelle_fr, m.libelle_ar), id_data(m.id)});
        return out;
    }
    // Only the pairing's flag counts: a retired subject still paired with the level is offered.
    for (const auto& m : db::select<models::Matiere>(
             s,
             "WHERE id IN (SELECT matiere_id FROM MATIERES_NIVEAUX WHERE niveau_id = ? AND actif = 1) "
             "ORDER BY libelle_fr",
             *niveau_id))
        out.push_back({i18n::label(m.libelle_fr, m.libelle_ar), id_data(m.id)});
    return out;
}

}  // namespace darsova::ui::groups
