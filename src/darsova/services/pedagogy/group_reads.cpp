/*
 * Builds the choice lists, form defaults, list rows and detail panel for school groups. Related
 * tables are read into maps keyed by id and joined in memory, so a list does not query again for
 * each of its rows. Status, capacity and display names come from the pedagogy and naming services,
 * which these functions feed with the data they need. The functions share no state beyond the
 * session they are given.
 */
#include "darsova/services/pedagogy/group_reads.h"

#include <map>
#include <set>

#include "darsova/database/base.h"
#include "darsova/database/models/students.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/naming.h"

namespace darsova::services::pedagogy::reads {

namespace {

namespace ped = services::pedagogy;

// Names by identifier of every row of a small table, read in one statement.
template <class Model, class Fn>
std::map<Id, QString> names(db::Session& s, Fn&& name) {
    // No condition is set, so inactive rows are read too and a group tied to one still shows its
    // name. The caller's function picks the text kept for each row.
    std::map<Id, QString> out;
    for (const auto& row : db::select<Model>(s, "")) out[row.id] = name(row);
    return out;
}

// An unknown id gives an empty text instead of an error, so one missing reference does not lose
// the whole row.
QString name_in(const std::map<Id, QString>& names, Id id) {
    const auto it = names.find(id);
    return it == names.end() ? QString() : it->second;
}

}  // namespace

std::vector<GroupChoice> groups(db::Session& s, std::optional<Id> year_id) {
    GroupFilter filter;
    filter.annee_id = year_id;
    std::map<Id, QString> levels;
    for (const auto& n : db::select<models::Niveau>(s, "ORDER BY id")) levels.emplace(n.id, n.code);
    std::vector<GroupChoice> out;
    for (const auto& g : list_groups(s, filter)) {
        // A group whose level is not found stays in the choices, with an empty level code.
        const auto level = levels.find(g.niveau_id);
        out.push_back({g.id, g.nom_affiche, level != levels.end() ? level->second : QString()});
    }
    return out;
}

std::vector<Choice> active_levels(db::Session& s) {
    std::vector<Choice> out;
    // The order is the levels' own rank, not the alphabet. Code and label are joined by a dash, so
    // a level coded N1 and labelled Base reads "N1 — Base".
    for (const auto& n : db::select<models::Niveau>(s, "WHERE actif = 1 ORDER BY ordre"))
        out.push_back({n.id, n.code + QStringLiteral(" \u2014 ") + i18n::label(n.libelle_fr, n.libelle_ar)});
    return out;
}

std::vector<Choice> subjects_for_level(db::Session& s, std::optional<Id> niveau_id) {
    std::vector<Choice> out;
    // No value and 0 both count as no level chosen, and the active subjects are then offered
    // whatever their level.
    if (!niveau_id || *niveau_id == 0) {
        for (const auto& m : db::select<models::Matiere>(s, "WHERE actif = 1 ORDER BY libelle_fr"))
            out.push_back({m.id, i18n::label(m.libelle_fr, m.libelle_ar)});
        return out;
    }
    // Testing membership with IN lists a subject once however many pairing rows match, where a
    // join could repeat it. A level without pairings gives an empty list.
    for (const auto& m : db::select<models::Matiere>(
             s,
             "WHERE id IN (SELECT matiere_id FROM MATIERES_NIVEAUX WHERE niveau_id = ? AND actif = 1) "
             "ORDER BY libelle_fr",
             *niveau_id))
        out.push_back({m.id, i18n::label(m.libelle_fr, m.libelle_ar)});
    return out;
}

std::vector<Choice> active_rooms(db::Session& s) {
    std::vector<Choice> out;
    for (const auto& r : db::select<models::Salle>(s, "WHERE actif = 1 ORDER BY nom"))
        out.push_back({r.id, r.nom});
    return out;
}

std::vector<Choice> teacher_candidates(db::Session& s, std::optional<Id> niveau_id,
                                       std::optional<Id> matiere_id) {
    // Both link tables are read whole, once, into a set of ids per teacher. A teacher with no link
    // rows has no entry, which the test below relies on.
    std::map<Id, std::set<Id>> subjects_of, levels_of;
    s.each("SELECT enseignant_id, matiere_id FROM ENSEIGNANTS_MATIERES",
           [&](const db::Statement& st) { subjects_of[st.get<long long>(0)].insert(st.get<long long>(1)); });
    s.each("SELECT enseignant_id, niveau_id FROM ENSEIGNANTS_NIVEAUX",
           [&](const db::Statement& st) { levels_of[st.get<long long>(0)].insert(st.get<long long>(1)); });
    // A teacher who declared nothing passes for anything. One who declared subjects 3 and 5 passes
    // for 5, fails for 4, and also fails when no subject is given. Subjects and levels are judged
    // separately, and a candidate must pass both.
    auto offers = [](const std::map<Id, std::set<Id>>& declared, Id teacher_id, std::optional<Id> wanted) {
        const auto it = declared.find(teacher_id);
        if (it == declared.end() || it->second.empty()) return true;
        return wanted && it->second.count(*wanted) > 0;
    };
    std::vector<Choice> out;
    for (const auto& t : db::select<models::Enseignant>(s, "WHERE statut = 'ACTIF' ORDER BY nom"))
        if (offers(subjects_of, t.id, matiere_id) && offers(levels_of, t.id, niveau_id))
            out.push_back({t.id, t.nom_complet()});
    return out;
}

std::vector<Choice> replacement_teachers(db::Session& s, Id group_id) {
    const auto g = db::get<models::GroupeScolaire>(s, group_id);
    const auto teachers = db::select<models::Enseignant>(
        s, "WHERE statut = 'ACTIF' AND id <> ? ORDER BY nom, prenom, code", g.enseignant_id);
    // Names are counted before any label is built, since the first of two namesakes must already
    // show its code. Two candidates with the same full name, coded T1 and T2, appear with "(T1)"
    // and "(T2)" after it. The group's current teacher is not counted, so a namesake of that
    // teacher alone gets no code.
    std::map<QString, int> uses;
    for (const auto& t : teachers) ++uses[t.nom_complet()];
    std::vector<Choice> out;
    for (const auto& t : teachers) {
        const QString name = t.nom_complet();
        out.push_back(
            {t.id, uses[name] > 1 ? name + QStringLiteral(" (") + t.code + QLatin1Char(')') : name});
    }
    return out;
}

std::optional<PairingDefaults> pairing_defaults(db::Session& s, Id niveau_id, Id matiere_id) {
    const auto p = db::select_one<models::MatiereNiveau>(s, "WHERE niveau_id = ? AND matiere_id = ?",
                                                         niveau_id, matiere_id);
    // Empty means that the level and subject have no pairing row, which differs from a pairing
    // whose price is zero.
    if (!p) return std::nullopt;
    return PairingDefaults{p->tarif_mensuel, p->capacite_defaut};
}

QString preview_name(db::Session& s, Id annee_id, Id niveau_id, Id matiere_id, Id enseignant_id) {
    // Letters are gathered within one year, level and subject, whoever teaches the group and
    // whatever its status. Nothing is reserved: the preview holds only until another group takes
    // the letter.
    std::set<QString> used;
    for (const auto& g : db::select<models::GroupeScolaire>(
             s, "WHERE annee_id = ? AND niveau_id = ? AND matiere_id = ?", annee_id, niveau_id, matiere_id))
        used.insert(g.lettre);
    const auto level = db::get<models::Niveau>(s, niveau_id);
    const auto subject = db::get<models::Matiere>(s, matiere_id);
    const auto teacher = db::get<models::Enseignant>(s, enseignant_id);
    return naming::group_display_name(naming::next_free_letter(used), level.code, ped::label_fr(subject),
                                      teacher.nom);
}

std::vector<GroupRow> group_rows(db::Session& s, const ped::GroupFilter& filter, const QString& status) {
    const auto groups = ped::list_groups(s, filter);
    std::map<Id, long long> enrolled;
    // Grouping yields no row for a group without active enrolments; the lookup below turns that
    // absence into 0.
    s.each("SELECT groupe_id, COUNT(*) FROM INSCRIPTIONS_GROUPES WHERE statut = 'ACTIVE' GROUP BY groupe_id",
           [&](const db::Statement& st) { enrolled[st.get<long long>(0)] = st.get<long long>(1); });
    // This map holds the status of each year, not its name; the same helper serves because it also
    // goes from id to text.
    const auto year_status =
        names<models::AnneeScolaire>(s, [](const models::AnneeScolaire& y) { return y.statut; });
    const auto levels = names<models::Niveau>(s, [](const models::Niveau& n) { return n.code; });
    const auto subjects = names<models::Matiere>(
        s, [](const models::Matiere& m) { return i18n::label(m.libelle_fr, m.libelle_ar); });
    const auto teachers =
        names<models::Enseignant>(s, [](const models::Enseignant& e) { return e.nom_complet(); });
    const auto rooms = names<models::Salle>(s, [](const models::Salle& r) { return r.nom; });
    std::vector<GroupRow> out;
    for (const auto& g : groups) {
        const auto it = enrolled.find(g.id);
        const long long count = it == enrolled.end() ? 0 : it->second;
        // Status depends on the group, its year's status and the enrolment count, so the status
        // filter is applied here, after computing, and not in the query. An empty filter keeps
        // every row.
        const QString computed = ped::compute_status(g, name_in(year_status, g.annee_id), count);
        if (!status.isEmpty() && computed != status) continue;
        // The room is optional, so its id is read only when present; a group without one shows an
        // empty room.
        out.push_back({g.id, g.nom_affiche, g.code, name_in(levels, g.niveau_id),
                       name_in(subjects, g.matiere_id), name_in(teachers, g.enseignant_id),
                       g.salle_id ? name_in(rooms, *g.salle_id) : QString(), g.capacite_maximale, count,
                       g.tarif_mensuel, computed});
    }
    return out;
}

GroupDetail group_detail(db::Session& s, Id group_id) {
    GroupDetail d;
    d.group = db::get<models::GroupeScolaire>(s, group_id);
    d.capacity = ped::capacity_info(s, d.group);
    const auto members = ped::group_members(s, group_id);
    std::vector<Id> student_ids;
    for (const auto& m : members) student_ids.push_back(m.eleve_id);
    const auto students = db::select_by_ids<models::Eleve>(s, student_ids);
    // Looping over the members, not over the students map, keeps the order group_members gave. A
    // member whose student is not found is left out.
    for (const auto& m : members) {
        const auto it = students.find(m.eleve_id);
        if (it == students.end()) continue;
        // The id and the monthly price come from the membership, not from the student or the
        // group.
        d.members.push_back({m.id, it->second.code, it->second.nom, it->second.prenom, m.date_debut,
                             m.tarif_mensuel, it->second.telephone});
    }
    const auto periods = db::select<models::HistoriqueAffectationEnseignant>(
        s, "WHERE groupe_id = ? ORDER BY date_debut DESC", group_id);
    // A teacher who held the group in two periods appears twice here, and each period still gets
    // its own history line.
    std::vector<Id> teacher_ids;
    for (const auto& h : periods) teacher_ids.push_back(h.enseignant_id);
    const auto teachers = db::select_by_ids<models::Enseignant>(s, teacher_ids);
    for (const auto& h : periods) {
        const auto it = teachers.find(h.enseignant_id);
        // A period whose teacher is not found is kept with an empty name, unlike a member without
        // a student. The group name is the one stored with the period, which may differ from the
        // present one.
        d.history.push_back({h.id, it == teachers.end() ? QString() : it->second.nom_complet(), h.nom_groupe,
                             h.date_debut, h.date_fin});
    }
    return d;
}

// For callers that must handle a missing group: the result may be empty, whereas group below
// returns the model itself and has no empty state.
std::optional<models::GroupeScolaire> find_group(db::Session& s, Id group_id) {
    return db::find<models::GroupeScolaire>(s, group_id);
}

models::GroupeScolaire group(db::Session& s, Id group_id) {
    return db::get<models::GroupeScolaire>(s, group_id);
}

}  // namespace darsova::services::pedagogy::reads
