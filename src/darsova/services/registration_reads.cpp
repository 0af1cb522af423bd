/*
 * Assembles ready-to-show data about registrations: the levels, a year's registrations, the
 * subjects and groups a student can take, and a priced summary of chosen groups. The larger reads
 * share one pattern: fetch the main rows, gather the identifiers they point to into sets, load
 * each kind of referenced row with one select_by_ids call, then join in memory. This avoids a
 * query per row. The functions keep no state between calls, and each takes the session it reads
 * through.
 */
#include "darsova/services/registration_reads.h"

#include <set>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy_service.h"
#include "darsova/services/registration_service.h"

namespace darsova::services::registration_reads {

// The label follows the current language through i18n::label, so the result must be read again
// after a language change. Levels that share the same ordre fall back on id, which keeps the order
// stable.
std::vector<Level> levels(db::Session& s, bool active_only) {
    std::vector<Level> out;
    for (const auto& n : db::select<models::Niveau>(
             s, active_only ? "WHERE actif = 1 ORDER BY ordre, id" : "ORDER BY ordre, id"))
        out.push_back({n.id, n.code, i18n::label(n.libelle_fr, n.libelle_ar)});
    return out;
}

std::vector<RegistrationRow> registration_rows(db::Session& s, Id annee_id, std::optional<Id> niveau_id) {
    const auto regs = niveau_id
                          ? db::select<models::InscriptionAnnuelle>(
                                s, "WHERE annee_id = ? AND niveau_id = ? ORDER BY date_inscription DESC",
                                annee_id, *niveau_id)
                          : db::select<models::InscriptionAnnuelle>(
                                s, "WHERE annee_id = ? ORDER BY date_inscription DESC", annee_id);
    // Sets, because many registrations share a level: 200 registrations over 4 levels ask for 4
    // level rows.
    std::set<Id> student_ids, level_ids;
    for (const auto& r : regs) {
        student_ids.insert(r.eleve_id);
        level_ids.insert(r.niveau_id);
    }
    const auto students = db::select_by_ids<models::Eleve>(s, student_ids);
    const auto levels = db::select_by_ids<models::Niveau>(s, level_ids);
    // Covers the whole year even when niveau_id narrows the list; entries for other levels are
    // simply not looked up below.
    const auto groups = registration_service::year_active_enrollments(s, annee_id);
    std::vector<RegistrationRow> out;
    out.reserve(regs.size());
    for (const auto& r : regs) {
        RegistrationRow row;
        row.eleve_id = r.eleve_id;
        // A student row that is not found leaves the code and names blank, and the registration
        // still shows.
        if (const auto e = students.find(r.eleve_id); e != students.end()) {
            row.code = e->second.code;
            row.nom = e->second.nom;
            row.prenom = e->second.prenom;
        }
        if (const auto n = levels.find(r.niveau_id); n != levels.end()) row.level = n->second.code;
        row.date = r.date_inscription;
        // The map is keyed by annual registration, hence r.id and not the student's identifier. A
        // registration with no active group has no entry and keeps an empty list. The names come
        // from the enrolments themselves, so no group row is loaded.
        if (const auto g = groups.find(r.id); g != groups.end())
            for (const auto& ig : g->second) row.groups << ig.nom_groupe_inscription;
        row.status = r.statut;
        out.push_back(std::move(row));
    }
    return out;
}

QString student_name(db::Session& s, Id eleve_id) {
    return db::get<models::Eleve>(s, eleve_id).nom_complet();
}

// None when the student has no ACTIVE registration for that year; registrations with another
// status are passed over.
std::optional<Id> held_level(db::Session& s, Id eleve_id, Id annee_id) {
    std::optional<Id> niveau;
    for (const auto& ia : registration_service::annual_registrations(s, eleve_id))
        if (ia.annee_id == annee_id && ia.statut == QLatin1String("ACTIVE")) niveau = ia.niveau_id;
    return niveau;
}

// Offers each subject of the level with its label, the monthly fee set on the subject's pairing
// with that level, and whether the student already holds it this year.
std::vector<SubjectChoice> subject_choices(db::Session& s, Id eleve_id, Id annee_id, Id niveau_id) {
    const auto active = registration_service::student_enrollments(s, eleve_id, true);
    std::set<Id> annual_ids, group_ids;
    for (const auto& ig : active) {
        annual_ids.insert(ig.inscription_annuelle_id);
        group_ids.insert(ig.groupe_id);
    }
    const auto annuals = db::select_by_ids<models::InscriptionAnnuelle>(s, annual_ids);
    const auto groups = db::select_by_ids<models::GroupeScolaire>(s, group_ids);
    std::set<Id> held;
    // An enrolment reaches its year through its annual registration and its subject through its
    // group, so both must be found. An active enrolment in another year does not mark the subject
    // as held. The level is not compared: a group of any level in this year counts.
    for (const auto& ig : active) {
        const auto a = annuals.find(ig.inscription_annuelle_id);
        const auto g = groups.find(ig.groupe_id);
        if (a != annuals.end() && g != groups.end() && a->second.annee_id == annee_id)
            held.insert(g->second.matiere_id);
    }
    std::vector<SubjectChoice> out;
    for (const auto& ls : pedagogy_service::subjects_for_level(s, niveau_id))
        out.push_back({ls.matiere.id, i18n::label(ls.matiere.libelle_fr, ls.matiere.libelle_ar),
                       ls.pairing.tarif_mensuel, held.contains(ls.matiere.id)});
    return out;
}

// Turns the result of available_groups into display rows, keeping the order of its groups.
SubjectOffer subject_offer(db::Session& s, Id annee_id, Id niveau_id, Id matiere_id) {
    const auto a = registration_service::available_groups(s, annee_id, niveau_id, matiere_id);
    SubjectOffer out;
    const auto m = db::get<models::Matiere>(s, matiere_id);
    out.subject = i18n::label(m.libelle_fr, m.libelle_ar);
    out.all_full = a.all_full();
    // Rooms come from two places, the group's own optional room and the rooms of its weekly
    // sessions. Both go into one set so that a single lookup serves every group.
    std::set<Id> teacher_ids, room_ids;
    for (const auto& c : a.groups) {
        teacher_ids.insert(c.group.enseignant_id);
        if (c.group.salle_id) room_ids.insert(*c.group.salle_id);
        for (const auto& se : c.schedule) room_ids.insert(se.salle_id);
    }
    const auto teachers = db::select_by_ids<models::Enseignant>(s, teacher_ids);
    const auto rooms = db::select_by_ids<models::Salle>(s, room_ids);
    const auto room_name = [&](Id id) {
        const auto r = rooms.find(id);
        return r != rooms.end() ? r->second.nom : QString();
    };
    for (const auto& c : a.groups) {
        GroupOffer g;
        g.id = c.group.id;
        g.name = c.group.nom_affiche;
        if (const auto t = teachers.find(c.group.enseignant_id); t != teachers.end())
            g.teacher = t->second.nom_complet();
        for (const auto& se : c.schedule) g.schedule.push_back({int(se.jour), se.heure_debut, se.heure_fin});
        // The group's own room wins. Without one, the rooms of its sessions are listed once each:
        // sessions in B2, A1 and B2 give "A1, B2".
        if (c.group.salle_id) {
            g.room = room_name(*c.group.salle_id);
        } else {
            std::set<QString> names;  // distinct, in character-code order
            for (const auto& se : c.schedule) names.insert(room_name(se.salle_id));
            g.room = QStringList(names.begin(), names.end()).join(QStringLiteral(", "));
        }
        g.capacity = c.capacity.capacity;
        g.enrolled = c.capacity.enrolled;
        g.available = c.capacity.available();
        g.status = c.capacity.status;
        g.fee = c.group.tarif_mensuel;
        out.groups.push_back(std::move(g));
    }
    return out;
}

// Prices the chosen groups without enrolling anyone. Reductions are taken as given here;
// enroll_impl is where their sign and size are checked.
Recap recap(db::Session& s, Id eleve_id, Id annee_id, Id niveau_id, const std::vector<Id>& group_ids,
            const std::map<Id, Decimal>& reductions) {
    Recap r;
    r.total = Decimal(0);
    const auto groups = db::select_by_ids<models::GroupeScolaire>(s, group_ids);
    std::set<Id> subject_ids, teacher_ids;
    for (const auto& [id, g] : groups) {
        subject_ids.insert(g.matiere_id);
        teacher_ids.insert(g.enseignant_id);
    }
    const auto subjects = db::select_by_ids<models::Matiere>(s, subject_ids);
    const auto teachers = db::select_by_ids<models::Enseignant>(s, teacher_ids);
    // Walks group_ids rather than the loaded map so that the lines keep the caller's order. The
    // at() calls throw when a group or its subject was not loaded, since a line without them has
    // no price or label; a teacher not found only leaves a blank.
    for (const Id gid : group_ids) {
        const auto& g = groups.at(gid);
        const auto found = reductions.find(gid);
        RecapLine line;
        line.group_id = gid;
        const auto& m = subjects.at(g.matiere_id);
        line.subject = i18n::label(m.libelle_fr, m.libelle_ar);
        line.group = g.nom_affiche;
        if (const auto t = teachers.find(g.enseignant_id); t != teachers.end())
            line.teacher = t->second.nom_complet();
        line.fee = g.tarif_mensuel;
        line.reduction = found != reductions.end() ? found->second : Decimal(0);
        line.net = line.fee - line.reduction;
        // Sums the monthly net amounts. Fees of 3000 and 2500 with 500 off the second give 3000 +
        // 2000 = 5000. The registration fee is reported apart and is not part of this total.
        r.total += line.net;
        r.lines.push_back(std::move(line));
    }
    const auto annee = db::get<models::AnneeScolaire>(s, annee_id);
    r.year = annee.libelle;
    r.registration_fee = annee.frais_inscription;
    r.student = student_name(s, eleve_id);
    const auto niveau = db::get<models::Niveau>(s, niveau_id);
    r.level = i18n::label(niveau.libelle_fr, niveau.libelle_ar);
    return r;
}

}  // namespace darsova::services::registration_reads
