/*
 * Maintains the school's reference data through a database session: school years, cycles, levels,
 * annual registrations, subjects, rooms, districts and teachers. A save usually runs in one order:
 * permission check, input cleaned and checked, uniqueness tested, row loaded or started blank, row
 * stored, journal entry written. The store comes before that last entry because a new row gets its
 * identifier there. The edit functions for rooms, districts and teachers lay the changed fields
 * over the stored row and hand the result to the matching save, so the rules stay in one place.
 * Business refusals are thrown as BusinessError with a message key.
 */
#include "darsova/services/pedagogy/structure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "darsova/database/models/admin.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/naming.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::pedagogy {

using common::require_text;
using security::audit;

namespace {

const QString kManage = perm::PEDAGOGIE_GERER;
// Guards more than settings rows: closing or reopening a year, choosing the active year and saving
// districts ask for this permission, while years, cycles, levels, subjects and rooms ask for
// kManage.
const QString kSettings = perm::PARAMETRES_GERER;
const QString kRegister = perm::INSCRIPTIONS_CREER;
const QString kTeachers = perm::ENSEIGNANTS_GERER;
// Key of the settings row whose value is the active year's identifier, written as decimal text by
// set_active_year and parsed back by active_year.
const QString kActiveYearKey = QStringLiteral("app.annee_active_id");

// The stored row of an edit. The screens only pass identifiers of listed rows, so a missing one
// is a programming fault, not a business refusal.
template <class M>
M load_existing(db::Session& s, Id id) {
    // The row is moved out of the optional, so the caller owns it and can change it freely;
    // nothing reaches the database until it is stored again.
    if (auto row = db::find<M>(s, id)) return std::move(*row);
    throw std::runtime_error(std::string("no row in ") + M::table + " with id " + std::to_string(id));
}

// Inserts or updates depending on the identifier: 0 marks a row that was built here and not
// loaded. Callers read row.id afterwards for journal entries and links, so they rely on the insert
// having filled it in.
template <class M>
void store(db::Session& s, M& row) {
    if (row.id == 0)
        db::insert(s, row);
    else
        db::update(s, row);
}

// Keeps "not given" apart from "given but blank": an absent value stays absent, while a present
// one stays present after stripping, even if no characters are left.
std::optional<QString> stripped_or_none(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    return naming::strip(*value);
}

// The comparison is exact, including upper and lower case, so a code must be spelled as it is in
// TEACHER_STATUSES.
bool is_teacher_status(const QString& status) {
    return std::any_of(TEACHER_STATUSES.begin(), TEACHER_STATUSES.end(),
                       [&](const char* code) { return status == QLatin1String(code); });
}

long long positive_capacity(double capacity) {
    const long long whole = whole_number(capacity);
    if (whole <= 0) throw BusinessError(QStringLiteral("errors.capacity_positive"));
    return whole;
}

// The identifiers among `ids` that name a row of `table`, each once.
std::set<Id> existing_ids(db::Session& s, const char* table, const std::vector<Id>& ids) {
    // Identifiers without a row are left out silently instead of raising an error. With only row 4
    // present, the input 4, 4, 99 gives {4}, and the second 4 costs no query because the set
    // already holds it.
    std::set<Id> out;
    // Only the identifier can be bound as a parameter; the table name is pasted into the SQL text,
    // so callers must pass a name fixed in the code. The same holds for the table and column names
    // in the other helpers that build SQL.
    const std::string sql = std::string("SELECT 1 FROM \"") + table + "\" WHERE id = ?";
    for (const Id id : ids)
        if (!out.count(id) && s.scalar<long long>(sql, id)) out.insert(id);
    return out;
}

// Works for both link tables, since each has an enseignant_id column and differs only in the name
// of the second one. The result is ascending by that second column.
std::vector<Id> linked_ids(db::Session& s, const char* table, const char* column, Id teacher_id) {
    std::vector<Id> out;
    s.each(
        std::string("SELECT ") + column + " FROM \"" + table + "\" WHERE enseignant_id = ? ORDER BY " +
            column,
        [&](const db::Statement& st) { out.push_back(st.column_int64(0)); }, teacher_id);
    return out;
}

// Makes the teacher's links in `table` exactly `wanted`: removes the ones no longer listed and
// adds the new ones.
void replace_links(db::Session& s, const char* table, const char* column, Id teacher_id,
                   const std::set<Id>& wanted) {
    // The present links are read once, before any change, and both loops compare against this
    // copy. With current links 1, 2 and wanted 2, 3, the first loop deletes 1, the second inserts
    // 3, and the row for 2 is never touched.
    const std::vector<Id> current = linked_ids(s, table, column, teacher_id);
    const std::string del =
        std::string("DELETE FROM \"") + table + "\" WHERE enseignant_id = ? AND " + column + " = ?";
    const std::string ins =
        std::string("INSERT INTO \"") + table + "\" (enseignant_id, " + column + ") VALUES (?, ?)";
    for (const Id id : current)
        if (!wanted.count(id)) s.exec(del, teacher_id, id);
    for (const Id id : wanted)
        if (std::find(current.begin(), current.end(), id) == current.end()) s.exec(ins, teacher_id, id);
}

}  // namespace

// Converts without ever casting an out-of-range value, which would be undefined behaviour in C++.
// Values beyond the limit, infinities included, are clamped to the largest or smallest 64-bit
// integer, and NaN gives 0.
long long whole_number(double value) {
    if (std::isnan(value)) return 0;
    // The largest 64-bit integer is about 9.223e18, so anything strictly between -9.2e18 and
    // 9.2e18 fits and can be cast.
    constexpr double limit = 9.2e18;  // inside the 64-bit range
    if (value >= limit) return std::numeric_limits<long long>::max();
    if (value <= -limit) return std::numeric_limits<long long>::min();
    // 3.9 gives 3 and -3.9 gives -3.
    return static_cast<long long>(value);  // truncates toward zero
}

// ---- Shared checks ----------------------------------------------------------------------------

void require_unique(db::Session& s, const char* table, const char* column, const QString& value,
                    std::optional<Id> own_id) {
    // The value is compared as it was passed, so callers clean it first, by trimming or
    // upper-casing, and store that same cleaned form. Otherwise two spellings of one value could
    // both pass.
    const std::string sql =
        std::string("SELECT id FROM \"") + table + "\" WHERE \"" + column + "\" = ? LIMIT 1";
    const auto found = s.scalar<long long>(sql, value);
    // A match on the row being edited is not a duplicate; without this test, saving a record with
    // its code unchanged would be refused. When own_id is absent the row is new and any match is
    // refused.
    if (found && (!own_id || *found != *own_id))
        throw BusinessError(QStringLiteral("errors.duplicate"), {{QStringLiteral("value"), value}});
}

// ---- School years -----------------------------------------------------------------------------

models::AnneeScolaire save_school_year(db::Session& s, const Actor& actor, const QString& libelle,
                                       const QDate& start, const QDate& end, int due_day,
                                       const Money& registration_fee, std::optional<Id> year_id) {
    actor.require(kManage);
    const QString label = require_text(libelle, QStringLiteral("libelle"));
    // The end must be strictly later than the start, so a year that starts and ends on the same
    // day is refused too. Validity is tested first because comparing invalid dates would say
    // nothing useful.
    if (!start.isValid() || !end.isValid() || end <= start)
        throw BusinessError(QStringLiteral("errors.dates_order"));
    // Every month has a day 28, so an accepted due day exists in each month, February included.
    if (due_day < 1 || due_day > 28) throw BusinessError(QStringLiteral("errors.due_day_range"));
    require_unique<models::AnneeScolaire>(s, "libelle", label, year_id);

    models::AnneeScolaire year;
    if (year_id) {
        year = db::get<models::AnneeScolaire>(s, *year_id);
        // A closed year cannot be edited; it has to be reopened through set_year_status first. The
        // test reads the stored row, so it must come before the new values are copied in.
        if (year.statut == status::CLOTUREE) throw BusinessError(QStringLiteral("errors.year_closed"));
    } else {
        // Only a new year gets its status here. An edit keeps the stored one, which the check
        // above has shown not to be closed.
        year.statut = status::OUVERTE;
    }
    year.libelle = label;
    year.date_debut = start;
    year.date_fin = end;
    year.jour_echeance = due_day;
    year.frais_inscription = registration_fee;
    store(s, year);

    // This runs after the store because year.id is still 0 for a new year until it has been
    // inserted.
    audit(s, actor, year_id ? QStringLiteral("MODIFICATION") : QStringLiteral("CREATION"),
          QStringLiteral("ANNEES_SCOLAIRES"), year.id, Json{{"libelle", label}});
    return year;
}

// The one place here that closes or reopens an existing year. The present status is not compared
// first, so closing an already closed year writes the row and a journal entry again.
void set_year_status(db::Session& s, const Actor& actor, Id year_id, bool closed) {
    actor.require(kSettings);
    auto year = db::get<models::AnneeScolaire>(s, year_id);
    year.statut = closed ? status::CLOTUREE : status::OUVERTE;
    db::update(s, year);
    audit(s, actor, closed ? QStringLiteral("CLOTURE") : QStringLiteral("REOUVERTURE"),
          QStringLiteral("ANNEES_SCOLAIRES"), year_id);
}

// Looks for the configured year first and returns it whatever its status, even closed. If the
// setting is absent, empty, not a number or names a year that does not exist, the open year with
// the latest start date is used, the higher identifier winning a tie. The result is empty when
// there is no open year either.
std::optional<models::AnneeScolaire> active_year(db::Session& s) {
    const auto setting = db::select_one<models::Parametre>(s, "WHERE cle = ?", kActiveYearKey);
    if (setting && setting->valeur && !setting->valeur->isEmpty()) {
        bool ok = false;
        const Id id = setting->valeur->trimmed().toLongLong(&ok);
        // A value that is no identifier names no year: the fallback below applies.
        if (ok) {
            if (auto year = db::find<models::AnneeScolaire>(s, id)) return year;
        }
    }
    return db::select_one<models::AnneeScolaire>(
        s, "WHERE statut = 'OUVERTE' ORDER BY date_debut DESC, id DESC LIMIT 1");
}

// Updates the settings row if the key already exists and creates it otherwise, so the key keeps a
// single row however often the active year changes.
void set_active_year(db::Session& s, const Actor& actor, Id year_id) {
    actor.require(kSettings);
    auto setting = db::select_one<models::Parametre>(s, "WHERE cle = ?", kActiveYearKey);
    models::Parametre row;
    if (setting) {
        // Taking over the whole stored row keeps its identifier, which makes store update it
        // instead of inserting a second row for the same key.
        row = std::move(*setting);
    } else {
        row.cle = kActiveYearKey;
    }
    row.valeur = QString::number(year_id);
    store(s, row);
    audit(s, actor, QStringLiteral("ANNEE_ACTIVE"), QStringLiteral("PARAMETRES"), year_id);
}

// ---- Cycles and levels ------------------------------------------------------------------------

models::Cycle save_cycle(db::Session& s, const Actor& actor, const QString& code, const QString& fr,
                         const QString& ar, int order, std::optional<Id> cycle_id, bool active) {
    actor.require(kManage);
    // Upper-casing comes before the uniqueness test, so "cp" and "CP" count as the same code and
    // the second one is refused.
    const QString upper = require_text(code, QStringLiteral("code")).toUpper();
    require_unique<models::Cycle>(s, "code", upper, cycle_id);
    models::Cycle cycle = cycle_id ? db::get<models::Cycle>(s, *cycle_id) : models::Cycle{};
    // Both labels are checked before any field is assigned, and a missing one stops the save
    // before anything is written.
    const QString label_fr = require_text(fr, QStringLiteral("libelle_fr"));
    const QString label_ar = require_text(ar, QStringLiteral("libelle_ar"));
    cycle.code = upper;
    cycle.libelle_fr = label_fr;
    cycle.libelle_ar = label_ar;
    cycle.ordre = order;
    cycle.actif = active;
    store(s, cycle);
    audit(s, actor, QStringLiteral("SAUVEGARDE"), QStringLiteral("CYCLES"), cycle.id, Json{{"code", upper}});
    return cycle;
}

models::Niveau save_level(db::Session& s, const Actor& actor, Id cycle_id, const QString& code,
                          const QString& fr, const QString& ar, int order, std::optional<Id> level_id,
                          bool active) {
    actor.require(kManage);
    // Level codes follow the same rule as cycle codes. They are unique over all levels and not per
    // cycle, because the test below looks at the code alone.
    const QString upper = require_text(code, QStringLiteral("code")).toUpper();
    require_unique<models::Niveau>(s, "code", upper, level_id);
    models::Niveau level = level_id ? db::get<models::Niveau>(s, *level_id) : models::Niveau{};
    const QString label_fr = require_text(fr, QStringLiteral("libelle_fr"));
    const QString label_ar = require_text(ar, QStringLiteral("libelle_ar"));
    level.cycle_id = cycle_id;
    level.code = upper;
    level.libelle_fr = label_fr;
    level.libelle_ar = label_ar;
    level.ordre = order;
    level.actif = active;
    store(s, level);
    audit(s, actor, QStringLiteral("SAUVEGARDE"), QStringLiteral("NIVEAUX"), level.id, Json{{"code", upper}});
    return level;
}

// ---- Annual registration ----------------------------------------------------------------------

models::InscriptionAnnuelle register_annual(db::Session& s, const Actor& actor, Id eleve_id, Id annee_id,
                                            Id niveau_id, const std::optional<QDate>& reg_date,
                                            const std::optional<QString>& info) {
    // There is at most one registration per eleve_id and annee_id on this path: an earlier one is
    // returned or revived, and a row is inserted only when none is found. The year must be open in
    // either case.
    actor.require(kRegister);
    const auto year = db::get<models::AnneeScolaire>(s, annee_id);
    if (year.statut != status::OUVERTE) throw BusinessError(QStringLiteral("errors.year_closed"));

    if (auto existing = db::select_one<models::InscriptionAnnuelle>(s, "WHERE eleve_id = ? AND annee_id = ?",
                                                                    eleve_id, annee_id)) {
        const bool active = existing->statut == status::ACTIVE;
        // An active registration cannot change level here; change_annual_level does that with its
        // own checks. If the active row has level 3, a call with 3 returns it as it stands and a
        // call with 4 is refused.
        if (active && existing->niveau_id != niveau_id)
            throw BusinessError(QStringLiteral("errors.annual_level_mismatch"));
        // A registration that is not active is revived in place and takes the requested level. Its
        // original date and information stay, so reg_date and info count only for a newly inserted
        // row.
        if (!active) {
            existing->statut = status::ACTIVE;
            existing->niveau_id = niveau_id;
            db::update(s, *existing);
        }
        return std::move(*existing);
    }

    models::InscriptionAnnuelle reg;
    reg.eleve_id = eleve_id;
    reg.annee_id = annee_id;
    reg.niveau_id = niveau_id;
    // A missing date and an invalid one are treated alike: both become today's date.
    reg.date_inscription = (reg_date && reg_date->isValid()) ? *reg_date : clock::today();
    reg.statut = status::ACTIVE;
    reg.informations = info;
    db::insert(s, reg);
    audit(s, actor, QStringLiteral("INSCRIPTION_ANNUELLE"), QStringLiteral("ELEVES"), eleve_id,
          Json{{"annee", year.libelle}, {"niveau_id", niveau_id}});
    return reg;
}

void change_annual_level(db::Session& s, const Actor& actor, Id inscription_id, Id niveau_id) {
    actor.require(kRegister);
    auto reg = db::get<models::InscriptionAnnuelle>(s, inscription_id);
    // If the status cannot be read, the empty string takes its place. That differs from OUVERTE,
    // so the change is refused rather than allowed.
    const auto year_status =
        s.scalar<QString>("SELECT statut FROM \"ANNEES_SCOLAIRES\" WHERE id = ?", reg.annee_id)
            .value_or(QString());
    if (year_status != status::OUVERTE) throw BusinessError(QStringLiteral("errors.historic_level_locked"));
    // Active group enrolments under this registration block the change of level. They have to be
    // ended first; enrolments with another status do not count.
    if (s.scalar<long long>("SELECT 1 FROM \"INSCRIPTIONS_GROUPES\" WHERE inscription_annuelle_id = ? "
                            "AND statut = 'ACTIVE' LIMIT 1",
                            inscription_id))
        throw BusinessError(QStringLiteral("errors.level_has_groups"));
    // Kept before the field is overwritten, since the journal entry needs both the old and the new
    // level.
    const Id before = reg.niveau_id;
    reg.niveau_id = niveau_id;
    db::update(s, reg);
    audit(s, actor, QStringLiteral("CHANGEMENT_NIVEAU"), QStringLiteral("ELEVES"), reg.eleve_id,
          Json{{"avant", before}, {"apres", niveau_id}});
}

// ---- Subjects and their pairing with levels ---------------------------------------------------

namespace {

// True when at least one group of any year and status teaches the subject.
bool _used_in_groups(db::Session& s, Id subject_id) {
    return s
        .scalar<long long>("SELECT id FROM \"GROUPES_SCOLAIRES\" WHERE matiere_id = ? LIMIT 1", subject_id)
        .has_value();
}

}  // namespace

models::Matiere save_subject(db::Session& s, const Actor& actor, const QString& fr, const QString& ar,
                             const QString& abbreviation, std::optional<Id> subject_id, bool active) {
    actor.require(kManage);
    // The normalized form is what gets tested for uniqueness, compared with the stored one and
    // saved, so all three steps must use abbr and not the raw argument.
    const QString abbr = naming::normalize_abbreviation(abbreviation);
    require_unique<models::Matiere>(s, "abreviation", abbr, subject_id);
    models::Matiere subject = subject_id ? load_existing<models::Matiere>(s, *subject_id) : models::Matiere{};
    // A changed abbreviation gets its own journal entry only if some group teaches the subject;
    // the general save entry is written in every case. This must run while subject still holds the
    // old abbreviation, before the assignments below.
    if (subject_id && subject.abreviation != abbr && _used_in_groups(s, *subject_id))
        audit(s, actor, QStringLiteral("CHANGEMENT_ABREVIATION"), QStringLiteral("MATIERES"), *subject_id,
              Json{{"avant", subject.abreviation}, {"apres", abbr}});
    const QString label_fr = require_text(fr, QStringLiteral("libelle_fr"));
    const QString label_ar = require_text(ar, QStringLiteral("libelle_ar"));
    subject.libelle_fr = label_fr;
    subject.libelle_ar = label_ar;
    subject.abreviation = abbr;
    subject.actif = active;
    store(s, subject);
    audit(s, actor, QStringLiteral("SAUVEGARDE"), QStringLiteral("MATIERES"), subject.id,
          Json{{"abreviation", abbr}});
    return subject;
}

namespace {

// Stores the entries; the level's other pairings are deactivated, only those of `shown` when given.
void store_subject_levels(db::Session& s, const Actor& actor, Id niveau_id, const std::set<Id>* shown,
                          const std::vector<SubjectLevelEntry>& entries) {
    // A null `shown` means the entries are the full list for the level. Otherwise `shown` limits
    // which pairings may be switched off: with pairings 1, 2, 9 stored, `shown` {1, 2} and one
    // entry for 1, pairing 2 is deactivated and 9 is left alone.
    actor.require(kManage);
    // Inactive pairings are loaded as well, so a subject that was dropped earlier and is listed
    // again reuses its old row instead of getting a second one.
    std::map<Id, models::MatiereNiveau> pairings;
    for (auto& p : db::select<models::MatiereNiveau>(s, "WHERE niveau_id = ?", niveau_id))
        pairings.emplace(p.matiere_id, std::move(p));

    std::set<Id> listed;
    for (const auto& entry : entries) {
        auto it = pairings.find(entry.matiere_id);
        const bool known = it != pairings.end();
        models::MatiereNiveau pairing;
        if (known) {
            pairing = it->second;
        } else {
            pairing.matiere_id = entry.matiere_id;
            pairing.niveau_id = niveau_id;
        }
        const long long capacity = positive_capacity(entry.capacity);
        // The old fee is copied before the new one is assigned. It stays empty for a new pairing,
        // so a first fee is not recorded as a change of fee.
        const std::optional<Money> before =
            known ? std::optional<Money>(pairing.tarif_mensuel) : std::nullopt;
        const Money& fee = entry.fee;
        pairing.tarif_mensuel = fee;
        pairing.capacite_defaut = capacity;
        pairing.actif = true;
        store(s, pairing);
        if (before && *before != fee)
            audit(s, actor, QStringLiteral("CHANGEMENT_TARIF"), QStringLiteral("MATIERES_NIVEAUX"),
                  pairing.id, Json{{"avant", *before}, {"apres", fee}});
        // Puts the stored row, with its identifier, back in the map. If the same subject appears
        // twice in the entries, the second pass then finds it as known and updates it, so the last
        // entry wins.
        pairings[entry.matiere_id] = pairing;
        listed.insert(entry.matiere_id);
    }
    for (auto& [matiere_id, pairing] : pairings) {
        if (listed.count(matiere_id)) continue;
        if (shown && !shown->count(matiere_id)) continue;
        // Pairings are switched off and not deleted, so their fee and default capacity remain
        // stored.
        pairing.actif = false;
        db::update(s, pairing);
    }
    Json subjects = Json::array();
    for (const Id id : listed) subjects.push_back(id);  // std::set keeps them ascending
    audit(s, actor, QStringLiteral("ASSOCIATION_MATIERES"), QStringLiteral("NIVEAUX"), niveau_id,
          Json{{"matieres", subjects}});
}

}  // namespace

void set_subject_levels(db::Session& s, const Actor& actor, Id niveau_id,
                        const std::vector<SubjectLevelEntry>& entries) {
    store_subject_levels(s, actor, niveau_id, nullptr, entries);
}

void set_shown_subject_levels(db::Session& s, const Actor& actor, Id niveau_id, const std::set<Id>& shown,
                              const std::vector<SubjectLevelEntry>& entries) {
    store_subject_levels(s, actor, niveau_id, &shown, entries);
}

// Both the pairing and the subject itself must be active, so deactivating a subject hides it from
// every level without touching its pairings. The result is sorted by the subject's French label,
// with the pairing's identifier settling ties.
std::vector<LevelSubject> subjects_for_level(db::Session& s, Id niveau_id) {
    const auto pairings = db::select<models::MatiereNiveau>(
        s,
        "WHERE niveau_id = ? AND actif = 1 AND matiere_id IN (SELECT id FROM \"MATIERES\" WHERE actif = 1) "
        "ORDER BY (SELECT libelle_fr FROM \"MATIERES\" m WHERE m.id = \"MATIERES_NIVEAUX\".matiere_id), id",
        niveau_id);
    std::vector<LevelSubject> out;
    out.reserve(pairings.size());
    for (const auto& p : pairings) out.push_back({p, db::get<models::Matiere>(s, p.matiere_id)});
    return out;
}

// ---- Rooms and districts ----------------------------------------------------------------------

models::Salle save_room(db::Session& s, const Actor& actor, const QString& name, double capacity,
                        std::optional<Id> room_id, bool active) {
    actor.require(kManage);
    const QString nom = require_text(name, QStringLiteral("nom"));
    require_unique<models::Salle>(s, "nom", nom, room_id);
    // The capacity is checked before the stored room is loaded, and the whole number it returns is
    // what gets saved: 30.7 is stored as 30.
    const long long seats = positive_capacity(capacity);
    models::Salle room = room_id ? load_existing<models::Salle>(s, *room_id) : models::Salle{};
    room.nom = nom;
    room.capacite = seats;
    room.actif = active;
    store(s, room);
    audit(s, actor, QStringLiteral("SAUVEGARDE"), QStringLiteral("SALLES"), room.id, Json{{"nom", nom}});
    return room;
}

models::Quartier save_district(db::Session& s, const Actor& actor, const QString& nom_fr,
                               const std::optional<QString>& nom_ar, const std::optional<Money>& tarif,
                               std::optional<Id> district_id, bool active) {
    actor.require(kSettings);
    const QString name = require_text(nom_fr, QStringLiteral("nom_fr"));
    require_unique<models::Quartier>(s, "nom_fr", name, district_id);
    models::Quartier district =
        district_id ? load_existing<models::Quartier>(s, *district_id) : models::Quartier{};
    // Read before the new fee is assigned. For a new district it is empty and unused, because the
    // fee entry further down is written for edits only.
    const std::optional<Money> before = district_id ? district.tarif_transport : std::nullopt;

    const QString arabic = nom_ar ? naming::strip(*nom_ar) : QString();
    district.nom_fr = name;
    // nom_ar is never left empty: when it is missing or blank, the required nom_fr is stored in
    // its place.
    district.nom_ar = arabic.isEmpty() ? name : arabic;
    district.actif = active;
    district.tarif_transport = tarif;
    store(s, district);

    // The optionals are compared as a whole, so going from no fee to a fee, or back to none,
    // counts as a change just like a new amount.
    if (district_id && before != district.tarif_transport)
        audit(s, actor, QStringLiteral("CHANGEMENT_TARIF"), QStringLiteral("QUARTIERS"), district.id,
              Json{{"avant", before}, {"apres", district.tarif_transport}});
    audit(s, actor, QStringLiteral("SAUVEGARDE"), QStringLiteral("QUARTIERS"), district.id,
          Json{{"nom", name}});
    return district;
}

// Fields absent from `changed` take their stored value, and save_room then checks the full set as
// for any other save. Passing room_id along makes it an update and keeps the room's own name from
// counting as a duplicate.
models::Salle update_room(db::Session& s, const Actor& actor, Id room_id, const RoomChange& changed) {
    actor.require(kManage);
    const auto stored = load_existing<models::Salle>(s, room_id);
    return save_room(s, actor, changed.nom.value_or(stored.nom),
                     static_cast<double>(changed.capacity.value_or(stored.capacite)), room_id,
                     changed.active.value_or(stored.actif));
}

models::Quartier update_district(db::Session& s, const Actor& actor, Id district_id,
                                 const DistrictChange& changed) {
    // The Arabic name and the fee are optional on two levels. An empty outer value means "leave as
    // stored", while a set outer value holding nothing clears the field; for the Arabic name,
    // save_district then falls back to nom_fr.
    actor.require(kSettings);
    const auto stored = load_existing<models::Quartier>(s, district_id);
    return save_district(s, actor, changed.nom_fr.value_or(stored.nom_fr),
                         changed.nom_ar.value_or(std::optional<QString>(stored.nom_ar)),
                         changed.tarif.value_or(stored.tarif_transport), district_id,
                         changed.active.value_or(stored.actif));
}

// ---- Teachers ---------------------------------------------------------------------------------

int teacher_active_groups(db::Session& s, Id teacher_id) {
    // Counts each group whose status differs from ARCHIVE, which is wider than
    // active_groups_by_teacher, where only ACTIF counts. A non-zero result stops the teacher from
    // being archived.
    return static_cast<int>(
        s.scalar<long long>("SELECT COUNT(id) FROM \"GROUPES_SCOLAIRES\" WHERE enseignant_id = ? "
                            "AND statut_admin <> 'ARCHIVE'",
                            teacher_id)
            .value_or(0));
}

std::vector<Id> teacher_subject_ids(db::Session& s, Id teacher_id) {
    return linked_ids(s, "ENSEIGNANTS_MATIERES", "matiere_id", teacher_id);
}

std::vector<Id> teacher_level_ids(db::Session& s, Id teacher_id) {
    return linked_ids(s, "ENSEIGNANTS_NIVEAUX", "niveau_id", teacher_id);
}

models::Enseignant save_teacher(db::Session& s, const Actor& actor, const TeacherData& data,
                                const std::vector<Id>& subject_ids, const std::vector<Id>& level_ids,
                                std::optional<Id> teacher_id) {
    actor.require(kTeachers);
    const QString nom = require_text(data.nom, QStringLiteral("nom"));
    const QString prenom = require_text(data.prenom, QStringLiteral("prenom"));
    const QString telephone = require_text(data.telephone, QStringLiteral("telephone"));

    models::Enseignant teacher;
    if (teacher_id) {
        teacher = load_existing<models::Enseignant>(s, *teacher_id);
    } else {
        // The code is assigned once, at creation; an edit keeps the stored one, and TeacherData is
        // not consulted for it.
        teacher.code = common::next_code(s, models::Enseignant::table, QStringLiteral("EN"), 4);
        teacher.statut = status::ACTIF;
    }
    // Saved before the name is overwritten, to decide at the end whether the group names must be
    // refreshed.
    const QString previous_nom = teacher.nom;

    teacher.nom = nom;
    teacher.prenom = prenom;
    teacher.nom_latin = nom;  // always the family name, whatever was given for it
    teacher.cin = stripped_or_none(data.cin);
    teacher.telephone = telephone;
    teacher.adresse = stripped_or_none(data.adresse);
    teacher.specialite = stripped_or_none(data.specialite);
    teacher.disponibilites = stripped_or_none(data.disponibilites);
    teacher.date_debut = (data.date_debut && data.date_debut->isValid()) ? data.date_debut : std::nullopt;
    teacher.informations = stripped_or_none(data.informations);

    // The status is chosen in order: the one given if not empty, then the one already on the row,
    // which is ACTIF for a new teacher, and last ACTIF when the stored one is empty.
    QString status = (data.statut && !data.statut->isEmpty()) ? *data.statut : teacher.statut;
    if (status.isEmpty()) status = status::ACTIF;
    // A stored status this version does not offer is kept when the edit leaves it as it was.
    const bool unchanged = teacher_id && status == teacher.statut;
    if (!unchanged && !is_teacher_status(status))
        throw BusinessError(QStringLiteral("errors.invalid_status"));
    // The local variable named status does not hide the namespace here, because C++ looks only for
    // namespaces and types in front of "::". The check applies to edits alone, as a new teacher
    // cannot have groups yet.
    if (teacher_id && status == status::ARCHIVE && teacher_active_groups(s, *teacher_id) != 0)
        throw BusinessError(QStringLiteral("errors.teacher_has_active_groups"));
    // teacher.statut still holds the old value at this point, since the checks above worked on the
    // local variable. It is kept for the journal entry, which is written only when an existing
    // teacher's status really changes.
    const QString status_before = teacher.statut;
    teacher.statut = status;
    if (teacher_id && status != status_before)
        audit(s, actor, QStringLiteral("STATUT"), QStringLiteral("ENSEIGNANTS"), *teacher_id,
              Json{{"avant", status_before}, {"apres", status}});

    // The teacher must be stored before the links are replaced: the link rows carry teacher.id,
    // which is 0 for a new teacher until the insert.
    store(s, teacher);
    replace_links(s, "ENSEIGNANTS_MATIERES", "matiere_id", teacher.id,
                  existing_ids(s, models::Matiere::table, subject_ids));
    replace_links(s, "ENSEIGNANTS_NIVEAUX", "niveau_id", teacher.id,
                  existing_ids(s, models::Niveau::table, level_ids));

    // Only a change of family name triggers the refresh, not one of first name. It comes after the
    // store, so the new name is already in the database when the groups are renamed.
    if (teacher_id && previous_nom != nom) pedagogy::refresh_group_names_for_teacher(s, teacher.id);

    audit(s, actor, teacher_id ? QStringLiteral("MODIFICATION") : QStringLiteral("CREATION"),
          QStringLiteral("ENSEIGNANTS"), teacher.id, Json{{"code", teacher.code}});
    return teacher;
}

void set_teacher_status(db::Session& s, const Actor& actor, Id teacher_id, const QString& status) {
    actor.require(kTeachers);
    // Stricter than save_teacher: there is no exception for an unchanged status, so a stored code
    // that is no longer offered is refused here even when it is passed back as it was.
    if (!is_teacher_status(status)) throw BusinessError(QStringLiteral("errors.invalid_status"));
    if (status == status::ARCHIVE && teacher_active_groups(s, teacher_id) != 0)
        throw BusinessError(QStringLiteral("errors.teacher_has_active_groups"));
    auto teacher = load_existing<models::Enseignant>(s, teacher_id);
    const QString before = teacher.statut;
    teacher.statut = status;
    db::update(s, teacher);
    audit(s, actor, QStringLiteral("STATUT"), QStringLiteral("ENSEIGNANTS"), teacher_id,
          Json{{"avant", before}, {"apres", status}});
}

std::vector<ListedTeacher> list_teachers(db::Session& s, const std::optional<QString>& status) {
    // Without a status, teachers of every status are listed. An empty string is not treated as "no
    // filter": it selects the rows whose status is empty.
    auto teachers = status ? db::select<models::Enseignant>(s, "WHERE statut = ? ORDER BY nom, id", *status)
                           : db::select<models::Enseignant>(s, "ORDER BY nom, id");
    // One query collects the abbreviations for all teachers, which avoids a query per teacher in
    // the loop below. Its ORDER BY means each list is filled in alphabetical order.
    std::map<Id, QStringList> abbreviations;
    s.each(
        "SELECT em.enseignant_id, m.abreviation FROM \"ENSEIGNANTS_MATIERES\" em "
        "JOIN \"MATIERES\" m ON m.id = em.matiere_id ORDER BY m.abreviation, m.id",
        [&](const db::Statement& st) { abbreviations[st.column_int64(0)] << st.column_text(1); });
    std::vector<ListedTeacher> out;
    out.reserve(teachers.size());
    for (auto& t : teachers) {
        const auto subjects = abbreviations.find(t.id);
        // A teacher without subjects has no entry in the map and gets an empty list. The row is
        // moved into the result, so `teachers` must not be used after this loop.
        out.push_back({std::move(t), subjects != abbreviations.end() ? subjects->second : QStringList()});
    }
    return out;
}

// Teachers without an ACTIF group are missing from the map, so a caller has to read a missing key
// as zero.
std::map<Id, std::int64_t> active_groups_by_teacher(db::Session& s) {
    std::map<Id, std::int64_t> out;
    s.each(
        "SELECT enseignant_id, COUNT(*) FROM \"GROUPES_SCOLAIRES\" WHERE statut_admin = 'ACTIF' "
        "GROUP BY enseignant_id",
        [&](const db::Statement& st) { out[st.column_int64(0)] = st.column_int64(1); });
    return out;
}

models::Enseignant get_teacher(db::Session& s, Id teacher_id) {
    return db::get<models::Enseignant>(s, teacher_id);
}

std::vector<models::Matiere> active_subjects(db::Session& s) {
    return db::select<models::Matiere>(s, "WHERE actif = 1 ORDER BY libelle_fr, id");
}

std::vector<models::Niveau> active_levels(db::Session& s) {
    return db::select<models::Niveau>(s, "WHERE actif = 1 ORDER BY ordre, id");
}

namespace {

// `ticked` plus the stored links the form did not offer.
std::vector<Id> with_unoffered(std::vector<Id> ticked, const std::vector<Id>& stored,
                               const std::vector<Id>& offered) {
    // With stored links 1, 2, 5, offered 1, 2, 3 and ticked 3, the result is 3, 5: links 1 and 2
    // were on show and left unticked, so they go, while 5 was never shown and stays. Repeats do no
    // harm, as save_teacher turns the list into a set.
    const std::set<Id> shown(offered.begin(), offered.end());
    for (const Id id : stored)
        if (!shown.count(id)) ticked.push_back(id);
    return ticked;
}

}  // namespace

models::Enseignant save_teacher_edit(db::Session& s, const Actor& actor, const TeacherEdit& edit,
                                     std::optional<Id> teacher_id) {
    actor.require(kTeachers);
    // For an edit this starts as a full copy of the stored teacher, because save_teacher
    // overwrites every field and would blank the ones left out. For a new teacher it starts empty,
    // and the required fields are left to save_teacher to check.
    TeacherData d;
    std::vector<Id> subjects = edit.subject_ids, levels = edit.level_ids;
    if (teacher_id) {
        const auto stored = load_existing<models::Enseignant>(s, *teacher_id);
        d.nom = stored.nom;
        d.prenom = stored.prenom;
        d.cin = stored.cin;
        d.telephone = stored.telephone;
        d.adresse = stored.adresse;
        d.specialite = stored.specialite;
        d.disponibilites = stored.disponibilites;
        d.date_debut = stored.date_debut;
        d.informations = stored.informations;
        // Passing the stored status along lets save_teacher see it as unchanged, so a teacher with
        // a status that is no longer offered can still be edited.
        d.statut = stored.statut;
        // The links have to be merged here because save_teacher makes the stored links exactly
        // match its lists; without this, links the form did not offer would be deleted.
        subjects = with_unoffered(subjects, teacher_subject_ids(s, *teacher_id), edit.offered_subjects);
        levels = with_unoffered(levels, teacher_level_ids(s, *teacher_id), edit.offered_levels);
    }
    // The overlay must follow the copy of the stored row. A field the edit does not set keeps what
    // `d` already holds.
    if (edit.nom) d.nom = edit.nom;
    if (edit.prenom) d.prenom = edit.prenom;
    if (edit.telephone) d.telephone = edit.telephone;
    if (edit.statut) d.statut = edit.statut;
    if (edit.cin) d.cin = *edit.cin;
    if (edit.adresse) d.adresse = *edit.adresse;
    if (edit.specialite) d.specialite = *edit.specialite;
    if (edit.disponibilites) d.disponibilites = *edit.disponibilites;
    if (edit.informations) d.informations = *edit.informations;
    if (edit.date_debut) d.date_debut = *edit.date_debut;
    return save_teacher(s, actor, d, subjects, levels, teacher_id);
}

}  // namespace darsova::services::pedagogy
