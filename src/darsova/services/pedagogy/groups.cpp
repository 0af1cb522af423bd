/*
 * Creates teaching groups, changes them and reads them back through the database session the
 * caller passes in. The user-facing changes check the actor's permission first, then read and
 * validate, and end with a journal entry. A group's shown status is derived on each read, by
 * compute_status, from its stored administrative status, its year's status and the count from
 * active_count. create_group and change_teacher keep the group's teacher, its display name and its
 * dated assignment periods in step, and teacher_on answers from those periods. Names built
 * automatically follow the teacher, while chosen ones are left alone.
 */
#include "darsova/services/pedagogy/groups.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <string>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/naming.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/pedagogy/timetable.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::pedagogy {

using security::audit;

namespace {

// Capacity has its own permission, so update_capacity does not ask for kManage. A fee change on an
// existing group needs kFees on top of kManage.
const QString kManage = perm::GROUPES_GERER;
const QString kCapacity = perm::GROUPES_CAPACITE;
const QString kFees = perm::FINANCES_TARIFS;
// The entity name written in the journal entries below.
const QString kGroups = QStringLiteral("GROUPES_SCOLAIRES");
// Counted in Unicode code points, and applied to a chosen name only.
constexpr int kNameWidth = 120;

// The automatic name of a group with the given teacher family name.
QString automatic_name(db::Session& s, const models::GroupeScolaire& g, const QString& teacher_nom) {
    // The teacher's name comes from the caller because change_teacher needs the incoming teacher's
    // name while g still holds the former one.
    const auto level = db::get<models::Niveau>(s, g.niveau_id);
    const auto subject = db::get<models::Matiere>(s, g.matiere_id);
    return naming::group_display_name(g.lettre, level.code, label_fr(subject), teacher_nom);
}

}  // namespace

// ---- Capacity and status ----------------------------------------------------------------------

double GroupCapacity::fill_rate() const {
    // Without this, an empty group of capacity 0 would divide 0 by 0 and return NaN.
    if (capacity == 0) return 0.0;
    // 17 enrolled for 24 places give 70.833..., returned as 70.8. 1 for 16 gives exactly 6.25, a
    // tie, returned as 6.2.
    const double rate = 100.0 * static_cast<double>(enrolled) / static_cast<double>(capacity);
    // Fixed notation with one decimal rounds the exact binary value, exact ties to even, and does
    // not depend on the process locale.
    char buf[64];
    // to_chars writes no terminating zero, so the parse below must stop at written.ptr. The value
    // of rounded starts as the raw rate, which is what remains if nothing can be parsed.
    const auto written = std::to_chars(buf, buf + sizeof buf, rate, std::chars_format::fixed, 1);
    double rounded = rate;
    std::from_chars(buf, written.ptr, rounded);
    return rounded;
}

long long active_count(db::Session& s, Id group_id) {
    // COUNT returns a row even when nothing matches, so an unknown group counts 0.
    return s
        .scalar<long long>(
            "SELECT COUNT(id) FROM \"INSCRIPTIONS_GROUPES\" WHERE groupe_id = ? AND statut = 'ACTIVE'",
            group_id)
        .value_or(0);
}

// The first match wins, so the order of the tests matters. With 12 places, 12 enrolled give
// COMPLET and 11 give OUVERT, but a closed group stays FERME at either count. Closing the year
// archives its groups in this result only; their stored statut_admin is not touched.
QString compute_status(const models::GroupeScolaire& g, const QString& year_statut, long long enrolled) {
    if (g.statut_admin == ARCHIVE || year_statut == status::CLOTUREE) return ARCHIVE;
    if (g.statut_admin == FERME) return FERME;
    if (enrolled >= g.capacite_maximale) return COMPLET;
    return OUVERT;
}

QString compute_status(db::Session& s, const models::GroupeScolaire& g, long long enrolled) {
    // A year that is not found yields an empty text instead of an error.
    const QString year_statut =
        s.scalar<QString>("SELECT statut FROM \"ANNEES_SCOLAIRES\" WHERE id = ?", g.annee_id)
            .value_or(QString());
    return compute_status(g, year_statut, enrolled);
}

GroupCapacity capacity_info(db::Session& s, const models::GroupeScolaire& g) {
    // One count serves both the enrolled figure and the status, so the two cannot disagree.
    const long long n = active_count(s, g.id);
    return GroupCapacity{g.id, g.nom_affiche, g.capacite_maximale, n, compute_status(s, g, n)};
}

// create_group and automatic_name both take the subject's part of the name from here, so they
// build the same name from the same data.
QString label_fr(const models::Matiere& subject) {
    return subject.libelle_fr;
}

// ---- Creation ---------------------------------------------------------------------------------

models::GroupeScolaire create_group(db::Session& s, const Actor& actor, Id annee_id, Id niveau_id,
                                    Id matiere_id, Id enseignant_id, double capacity,
                                    const NewGroupOptions& options) {
    // Every refusal of this function's own rules comes before the first insert, so a refused
    // creation leaves no half-made group.
    actor.require(kManage);
    const auto year = db::get<models::AnneeScolaire>(s, annee_id);
    if (year.statut != status::OUVERTE) throw BusinessError(QStringLiteral("errors.year_closed"));
    // An inactive pairing counts as none. The row is kept because it also supplies the default fee
    // below.
    const auto pairing = db::select_one<models::MatiereNiveau>(
        s, "WHERE matiere_id = ? AND niveau_id = ? AND actif = 1 LIMIT 1", matiere_id, niveau_id);
    if (!pairing) throw BusinessError(QStringLiteral("errors.subject_not_in_level"));
    const auto teacher = db::get<models::Enseignant>(s, enseignant_id);
    if (teacher.statut != status::ACTIF) throw BusinessError(QStringLiteral("errors.teacher_not_active"));
    // The sign is tested on the whole number, which is the value stored, and not on the double
    // received.
    const long long seats = pedagogy::whole_number(capacity);
    if (seats <= 0) throw BusinessError(QStringLiteral("errors.capacity_positive"));

    const auto subject = db::get<models::Matiere>(s, matiere_id);
    const auto level = db::get<models::Niveau>(s, niveau_id);

    // Letters of archived and closed groups stay taken: a letter is never given twice within one
    // year, level and subject.
    std::set<QString> used;
    // The three ids are bound in the order of the question marks, after the callback.
    s.each(
        "SELECT lettre FROM \"GROUPES_SCOLAIRES\" WHERE annee_id = ? AND niveau_id = ? AND matiere_id = ?",
        [&](const db::Statement& st) { used.insert(st.column_text(0)); }, annee_id, niveau_id, matiere_id);
    const QString letter = naming::next_free_letter(used);

    // Built even when a name was chosen, because the next lines compare the two.
    const QString automatic = naming::group_display_name(letter, level.code, label_fr(subject), teacher.nom);
    // No name, or one that collapses to nothing, means the automatic name.
    const QString chosen = naming::collapse(options.nom.value_or(QString()));
    // Typing exactly the automatic name does not make it custom. The flag matters later:
    // change_teacher and refresh_group_names_for_teacher rename only groups where nom_personnalise
    // is false.
    const bool custom = !chosen.isEmpty() && chosen != automatic;
    if (custom) {
        // toUcs4 counts a character outside the basic plane once, where QString::size would count
        // two units. 120 code points pass and 121 are refused.
        if (chosen.toUcs4().size() > kNameWidth)
            throw BusinessError(QStringLiteral("errors.field_too_long"), {{QStringLiteral("field"), "nom"}});
        // Only the presence of a row is tested. There is no status condition, so the name of an
        // archived group of the same year is also taken.
        if (s.scalar<long long>(
                "SELECT 1 FROM \"GROUPES_SCOLAIRES\" WHERE annee_id = ? AND nom_affiche = ? LIMIT 1",
                annee_id, chosen))
            throw BusinessError(QStringLiteral("errors.duplicate"), {{QStringLiteral("value"), chosen}});
    }

    models::GroupeScolaire g;
    g.code = common::next_code(s, models::GroupeScolaire::table, QStringLiteral("GR"));
    // An explicit fee of 0 is kept as a free group; only an absent fee falls back to the
    // pairing's.
    g.tarif_mensuel = options.tarif ? *options.tarif : pairing->tarif_mensuel;
    g.annee_id = annee_id;
    g.niveau_id = niveau_id;
    g.matiere_id = matiere_id;
    g.lettre = letter;
    g.enseignant_id = enseignant_id;
    g.salle_id = options.salle_id;
    g.capacite_maximale = seats;
    g.statut_admin = status::ACTIF;
    g.nom_affiche = custom ? chosen : automatic;
    g.nom_personnalise = custom;
    g.remarques = options.remarks;
    // The insert must come before the period and the journal entry, since both need g.id.
    db::insert(s, g);

    // date_fin is left unset, which makes this the open period that change_teacher later looks up
    // and closes.
    models::HistoriqueAffectationEnseignant first;
    first.groupe_id = g.id;
    first.enseignant_id = enseignant_id;
    // The name as it stands when the period begins. Later renames here update the group and leave
    // this text as it was.
    first.nom_groupe = g.nom_affiche;
    // For a day before this date teacher_on finds no covering period and falls back to the group's
    // current teacher.
    first.date_debut = clock::today();
    db::insert(s, first);

    audit(s, actor, QStringLiteral("CREATION"), kGroups, g.id,
          Json{{"nom", g.nom_affiche}, {"capacite", g.capacite_maximale}});
    return g;
}

// ---- Changes ----------------------------------------------------------------------------------

void update_capacity(db::Session& s, const Actor& actor, Id group_id, double capacity) {
    actor.require(kCapacity);
    auto g = db::get<models::GroupeScolaire>(s, group_id);
    const long long n = active_count(s, group_id);
    const long long seats = pedagogy::whole_number(capacity);
    if (seats <= 0) throw BusinessError(QStringLiteral("errors.capacity_positive"));
    // With 14 active registrations a capacity of 14 is accepted, and the group then reads as full,
    // while 13 is refused.
    if (seats < n)
        throw BusinessError(QStringLiteral("errors.capacity_below_enrolled"), {{QStringLiteral("count"), n}});
    // Kept for the journal, because the next line overwrites it.
    const long long before = g.capacite_maximale;
    g.capacite_maximale = seats;
    db::update(s, g);
    audit(s, actor, QStringLiteral("CAPACITE"), kGroups, group_id, Json{{"avant", before}, {"apres", seats}});
}

void update_group_details(db::Session& s, const Actor& actor, Id group_id, std::optional<Id> salle_id,
                          const std::optional<Money>& tarif, const std::optional<QString>& remarks) {
    actor.require(kManage);
    auto g = db::get<models::GroupeScolaire>(s, group_id);
    // A missing fee is not a free group: making a group free takes an explicit 0.
    if (!tarif)
        throw BusinessError(QStringLiteral("errors.field_required"),
                            {{QStringLiteral("field"), "tarif_mensuel"}});
    const Money& fee = *tarif;
    // Sending back the stored fee needs no fee permission and leaves no fee entry in the journal.
    if (fee != g.tarif_mensuel) {
        // Asked before the update, so a refused fee also leaves the room and the remarks
        // unchanged.
        actor.require(kFees);
        audit(s, actor, QStringLiteral("CHANGEMENT_TARIF"), kGroups, group_id,
              Json{{"avant", g.tarif_mensuel}, {"apres", fee}});
    }
    // All three fields are overwritten: a room or remarks given as none clears what was stored.
    g.salle_id = salle_id;
    g.tarif_mensuel = fee;
    g.remarques = remarks;
    db::update(s, g);
    // A fee change therefore leaves two entries, the one with the amounts above and this general
    // one.
    audit(s, actor, QStringLiteral("MODIFICATION"), kGroups, group_id);
}

void update_group_details(db::Session& s, const Actor& actor, Id group_id, const GroupDetailsChange& change) {
    actor.require(kManage);
    // Read only to fill in the fields left out; the other overload reads the group again, checks
    // and writes.
    const auto g = db::get<models::GroupeScolaire>(s, group_id);
    // For the room and the remarks the outer optional says whether the field changed and the inner
    // one holds its new value, so an outer value with an empty inner one clears the field. The fee
    // has a single level because it cannot be cleared. A fee left out is passed as the stored one,
    // so it never asks for the fee permission.
    update_group_details(s, actor, group_id, change.salle_id ? *change.salle_id : g.salle_id,
                         change.tarif ? *change.tarif : g.tarif_mensuel,
                         change.remarks ? *change.remarks : g.remarques);
}

void set_admin_status(db::Session& s, const Actor& actor, Id group_id, const QString& status,
                      const QString& reason) {
    actor.require(kManage);
    // OUVERT and COMPLET are computed and cannot be set. The parameter shares its name with the
    // namespace, but before :: the compiler looks only for namespaces and types, so status::ACTIF
    // still means the stored code.
    if (status != status::ACTIF && status != FERME && status != ARCHIVE)
        throw BusinessError(QStringLiteral("errors.invalid_status"));
    auto g = db::get<models::GroupeScolaire>(s, group_id);
    const QString before = g.statut_admin;
    g.statut_admin = status;
    db::update(s, g);
    audit(s, actor, QStringLiteral("STATUT"), kGroups, group_id,
          Json{{"avant", before}, {"apres", status}, {"motif", reason}});
}

void toggle_closed(db::Session& s, const Actor& actor, Id group_id, const QString& reason) {
    actor.require(kManage);  // before the read: a refusal tells nothing of which groups exist
    const auto g = db::get<models::GroupeScolaire>(s, group_id);
    // The permission is checked again inside, and the status written there is also the one
    // journalled.
    set_admin_status(s, actor, group_id, g.statut_admin == FERME ? status::ACTIF : FERME, reason);
}

// ---- Teacher change ---------------------------------------------------------------------------

std::string teacher_on_sql(const std::string& group, const std::string& day) {
    // Both bounds are inclusive and ISO dates compare correctly as text. Two periods can share a
    // day: when a change falls on the first day of the open period, the old one ends and the new
    // one starts on that same day. Their starts are then equal, and h.id DESC picks the later row,
    // the new teacher. The two arguments are pasted in as SQL, so they must be expressions and not
    // values.
    const std::string covering =
        "(SELECT h.enseignant_id FROM HISTORIQUE_AFFECTATIONS_ENSEIGNANTS h WHERE h.groupe_id = " + group +
        " AND h.date_debut <= " + day + " AND (h.date_fin IS NULL OR h.date_fin >= " + day +
        ") ORDER BY h.date_debut DESC, h.id DESC LIMIT 1)";
    const std::string current =
        "(SELECT g.enseignant_id FROM GROUPES_SCOLAIRES g WHERE g.id = " + group + ")";
    // For an unknown group both parts are NULL, and so is the result.
    return "COALESCE(" + covering + ", " + current + ")";
}

std::optional<Id> teacher_on(db::Session& s, Id group_id, const QDate& day) {
    // The day is parameter 1 and the group parameter 2, in the order they are bound below. The
    // text is built once and reused.
    static const std::string sql = "SELECT " + teacher_on_sql("?2", "?1");
    return s.scalar<long long>(sql, day, group_id);
}

models::GroupeScolaire change_teacher(db::Session& s, const Actor& actor, Id group_id, Id enseignant_id,
                                      const std::optional<QDate>& effective) {
    actor.require(kManage);
    // An invalid date is treated like an absent one and means today.
    const QDate from = (effective && effective->isValid()) ? *effective : clock::today();
    auto g = db::get<models::GroupeScolaire>(s, group_id);
    const auto teacher = db::get<models::Enseignant>(s, enseignant_id);
    if (teacher.statut != status::ACTIF) throw BusinessError(QStringLiteral("errors.teacher_not_active"));
    // Naming the current teacher again writes nothing and journals nothing. The test follows the
    // status check, so a current teacher who is no longer active is still refused.
    if (g.enseignant_id == enseignant_id) return g;

    // A change dated before the open period began would give the history two periods at once.
    auto open = db::select_one<models::HistoriqueAffectationEnseignant>(
        s, "WHERE groupe_id = ? AND date_fin IS NULL ORDER BY id LIMIT 1", group_id);
    // A change on the very day the period began is allowed; the closing step below handles it.
    if (open && from < open->date_debut) throw BusinessError(QStringLiteral("errors.dates_order"));

    auto weekly = db::select<models::Seance>(s, "WHERE groupe_id = ? AND actif = 1 ORDER BY id", group_id);
    for (const auto& slot : weekly) {
        // A slot whose validity ended before the change has nothing left for the new teacher to
        // give; checking it would only fail on its reversed period.
        if (slot.date_fin < from) continue;
        pedagogy::ConflictCheck check;
        check.group_id = g.id;
        check.teacher_id = enseignant_id;
        check.room_id = slot.salle_id;
        check.day = static_cast<int>(slot.jour);
        check.start = slot.heure_debut;
        check.end = slot.heure_fin;
        // Only the part still to come is checked. For a slot valid from 1 September to 30 June and
        // a change on 15 January, the check covers 15 January to 30 June.
        check.valid_from = std::max(slot.date_debut, from);
        check.valid_to = slot.date_fin;
        check.exclude_session_id = slot.id;
        // Only the teacher is new in this slot; its group and room stay as they were, so those two
        // checks are switched off.
        check.check_group = false;
        check.check_room = false;
        // No result is read, so a conflict has to stop the change by an exception. All slots pass
        // here before the first write, so a conflict on a later slot does not leave earlier ones
        // moved.
        pedagogy::check_conflicts(s, check);
    }

    // The new name is computed before anything is written, so that its refusal changes nothing.
    const QString old_name = g.nom_affiche;
    const QString new_name = g.nom_personnalise ? g.nom_affiche : automatic_name(s, g, teacher.nom);

    // For a period open since 1 September, a change on 15 January ends it on 14 January. A change
    // on 1 September would give 31 August, which is raised to 1 September. A group without an open
    // period has nothing to close.
    if (open) {
        // The open period ends the day before the change; a change on its first day closes it on
        // that day, so that no period ends before it starts.
        open->date_fin = std::max(from.addDays(-1), open->date_debut);
        db::update(s, *open);
    }

    // The group's row takes the new teacher at once, even when the change is dated ahead. Until
    // that date teacher_on still finds the former teacher, through the period just closed.
    g.enseignant_id = enseignant_id;
    g.nom_affiche = new_name;
    db::update(s, g);

    // A weekly slot holds one teacher and no date of change. Who had the group on a past day is
    // answered by the assignment periods, not by these rows.
    for (auto& slot : weekly) {
        slot.enseignant_id = enseignant_id;
        db::update(s, slot);
    }

    // Sessions opened ahead (a planned absence, a screen that read the day) were given the former
    // teacher; held later by roll call they would pay that teacher. Those from the change on that
    // are not held and not replaced go to the new teacher; held and replaced ones keep theirs.
    for (auto& occurrence : db::select<models::SeanceRealisee>(
             s,
             "WHERE seance_id IN (SELECT id FROM \"SEANCES\" WHERE groupe_id = ?) AND date_seance >= ? "
             "AND statut NOT IN ('REALISEE', 'REMPLACEE') AND enseignant_id <> ? ORDER BY id",
             group_id, from, enseignant_id)) {
        // The query has already left out the sessions that carry the new teacher. Only this column
        // is written, so the rest of the session row stays as stored.
        occurrence.enseignant_id = enseignant_id;
        db::update_columns(s, occurrence, {"enseignant_id"});
    }

    // Inserted after the former period is closed, so that this becomes the open one that the next
    // change will find.
    models::HistoriqueAffectationEnseignant next;
    next.groupe_id = g.id;
    next.enseignant_id = enseignant_id;
    next.nom_groupe = g.nom_affiche;
    next.date_debut = from;
    db::insert(s, next);

    audit(s, actor, QStringLiteral("CHANGEMENT_ENSEIGNANT"), kGroups, g.id,
          Json{{"avant", old_name}, {"apres", g.nom_affiche}});
    return g;
}

void refresh_group_names_for_teacher(db::Session& s, Id teacher_id) {
    // Uses find rather than get: an unknown teacher is a quiet no-op, not an error.
    const auto teacher = db::find<models::Enseignant>(s, teacher_id);
    if (!teacher) return;
    // Closed groups are renamed too; only archived and custom-named ones are left out.
    auto groups = db::select<models::GroupeScolaire>(
        s, "WHERE enseignant_id = ? AND statut_admin <> 'ARCHIVE' AND nom_personnalise = 0 ORDER BY id",
        teacher_id);
    for (auto& g : groups) {
        // The family name comes from the row read above, so the caller must save the new name
        // before calling this.
        g.nom_affiche = automatic_name(s, g, teacher->nom);
        db::update(s, g);
    }
}

// ---- Lists ------------------------------------------------------------------------------------

std::vector<models::GroupeScolaire> list_groups(db::Session& s, const GroupFilter& filter) {
    // A condition that is true for every row lets each filter append its own AND without a special
    // case for the first.
    std::string where = "WHERE 1 = 1";
    std::vector<db::SqlValue> params;
    const auto add = [&](const std::optional<Id>& value, const char* column) {
        if (!value || *value == 0) return;
        where += std::string(" AND ") + column + " = ?";
        // The text and the value are added together, so the values stay in the order of their
        // question marks.
        params.push_back(db::to_sql(*value));
    };
    add(filter.annee_id, "annee_id");
    add(filter.niveau_id, "niveau_id");
    add(filter.matiere_id, "matiere_id");
    add(filter.enseignant_id, "enseignant_id");
    if (!filter.include_archived) where += " AND statut_admin <> 'ARCHIVE'";
    // Binary collation compares characters by code, so AA would come before B. The id at the end
    // keeps the order stable when all else is equal.
    auto st = s.prepare(db::select_sql<models::GroupeScolaire>() + where +
                        " ORDER BY niveau_id, matiere_id, lettre COLLATE BINARY, id");
    // SQL parameters are numbered from 1.
    int i = 1;
    for (const auto& p : params) st.bind(i++, p);
    std::vector<models::GroupeScolaire> out;
    while (st.step()) out.push_back(db::read_row<models::GroupeScolaire>(st));
    return out;
}

std::vector<models::InscriptionGroupe> group_members(db::Session& s, Id group_id, bool active_only) {
    // The same condition as active_count, so the default list is as long as the enrolled figure.
    if (active_only)
        return db::select<models::InscriptionGroupe>(
            s, "WHERE groupe_id = ? AND statut = 'ACTIVE' ORDER BY id", group_id);
    return db::select<models::InscriptionGroupe>(s, "WHERE groupe_id = ? ORDER BY id", group_id);
}

TeacherTimetable teacher_timetable(db::Session& s, Id teacher_id, std::optional<Id> year_id) {
    TeacherTimetable out;
    GroupFilter filter;
    filter.annee_id = year_id;
    filter.enseignant_id = teacher_id;
    // include_archived keeps its default, so archived groups are not listed here, although their
    // slots may still appear among the sessions.
    const auto groups = list_groups(s, filter);
    pedagogy::SessionFilter weekly_filter;
    weekly_filter.teacher_id = teacher_id;
    weekly_filter.annee_id = year_id;
    // Slots are selected by their own teacher, independently of the groups above, so one may
    // belong to a group missing from that list.
    const auto weekly = pedagogy::list_sessions(s, weekly_filter);

    // Ids are gathered in sets first, so that each level, room or extra group is fetched once
    // however many rows refer to it.
    std::set<Id> level_ids, room_ids, other_groups;
    std::map<Id, QString> group_names;
    for (const auto& g : groups) {
        level_ids.insert(g.niveau_id);
        group_names.emplace(g.id, g.nom_affiche);
    }
    for (const auto& slot : weekly) {
        room_ids.insert(slot.salle_id);
        // An archived group, or one with another teacher now.
        if (!group_names.count(slot.groupe_id)) other_groups.insert(slot.groupe_id);
    }
    const auto levels = db::select_by_ids<models::Niveau>(s, level_ids);
    const auto rooms = db::select_by_ids<models::Salle>(s, room_ids);
    // Adds only the names still missing, so that their slots can show a group name too.
    for (const auto& [id, g] : db::select_by_ids<models::GroupeScolaire>(s, other_groups))
        group_names.emplace(id, g.nom_affiche);

    out.groups.reserve(groups.size());
    for (const auto& g : groups) {
        const auto level = levels.find(g.niveau_id);
        // A level that is not found leaves the code as none and still lists the group. The fill is
        // not batched: capacity_info counts the registrations and reads the year for each group.
        out.groups.push_back({g, level != levels.end() ? std::optional(level->second.code) : std::nullopt,
                              capacity_info(s, g)});
    }
    out.sessions.reserve(weekly.size());
    for (const auto& slot : weekly) {
        const auto name = group_names.find(slot.groupe_id);
        const auto room = rooms.find(slot.salle_id);
        // A missing group gives an empty name, while a missing room gives none; the slot is listed
        // in both cases.
        out.sessions.push_back({slot, name != group_names.end() ? name->second : QString(),
                                room != rooms.end() ? std::optional(room->second.nom) : std::nullopt});
    }
    return out;
}

}  // namespace darsova::services::pedagogy
