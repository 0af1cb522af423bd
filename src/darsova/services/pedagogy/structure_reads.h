#pragma once
// What the pedagogy page shows, read once per reload and ready to show: the rows of each
// reference tab, one stored row for its form, and the subject grid of a level.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/services/pedagogy/group_reads.h"

namespace darsova::services::pedagogy::reads {

using Id = std::int64_t;
using services::Choice;

// The school years, newest first (open_only: the open ones only), for a choice list.
std::vector<Choice> year_choices(db::Session& s, bool open_only = false);

struct YearRow {
    models::AnneeScolaire year;
    bool active = false;  // the active school year
};
// Newest first.
std::vector<YearRow> year_rows(db::Session& s);
models::AnneeScolaire school_year(db::Session& s, Id id);
std::optional<models::AnneeScolaire> find_school_year(db::Session& s, Id id);

// By order.
std::vector<models::Cycle> cycles(db::Session& s);
models::Cycle cycle(db::Session& s, Id id);
// Every cycle by order, labelled in the user's language.
std::vector<Choice> cycle_choices(db::Session& s);

struct LevelRow {
    models::Niveau level;
    QString cycle;  // the cycle's label in the user's language
};
// By order.
std::vector<LevelRow> level_rows(db::Session& s);
models::Niveau level(db::Session& s, Id id);

// By French label.
std::vector<models::Matiere> subjects(db::Session& s);
models::Matiere subject(db::Session& s, Id id);
// By name.
std::vector<models::Salle> rooms(db::Session& s);
models::Salle room(db::Session& s, Id id);
// By French name.
std::vector<models::Quartier> districts(db::Session& s);
models::Quartier district(db::Session& s, Id id);

// One active subject of the grid of a level, with its pairing when there is one (active or not).
struct GridRow {
    Id subject_id = 0;
    QString label, abbreviation;
    std::optional<models::MatiereNiveau> pairing;
};
// Every active subject by French label.
std::vector<GridRow> level_grid(db::Session& s, Id niveau_id);

}  // namespace darsova::services::pedagogy::reads
