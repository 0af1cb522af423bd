/*
 * Gathers what the attendance screens display, turning identifiers into names. The rows come from
 * the timetable, the marks and the teacher absences; these functions join them in memory through
 * maps keyed by identifier, and they write nothing. The day's absence list builds on the teacher
 * list, which itself builds on the subjects text.
 */
#include "darsova/services/attendance/reads.h"

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/services/pedagogy/timetable.h"

namespace darsova::services::attendance::reads {

std::vector<SessionChoice> group_sessions_on(db::Session& s, Id group_id, const QDate& day) {
    std::map<Id, QString> rooms;
    // Rooms are loaded once into a map, sparing a query per session; a session whose room is not
    // found gets an empty name.
    for (const auto& r : db::select<models::Salle>(s, "ORDER BY id")) rooms.emplace(r.id, r.nom);
    std::vector<SessionChoice> out;
    for (const auto& se : pedagogy::sessions_on(s, day)) {
        // sessions_on is asked by day alone, so the group is picked here and the order it gave is
        // kept.
        if (se.groupe_id != group_id) continue;
        const auto room = rooms.find(se.salle_id);
        out.push_back({se.id, se.heure_debut, se.heure_fin, room != rooms.end() ? room->second : QString()});
    }
    return out;
}

RollCall roll_call(db::Session& s, Id occurrence_id) {
    const auto o = db::get<models::SeanceRealisee>(s, occurrence_id);
    const auto se = db::get<models::Seance>(s, o.seance_id);
    RollCall out;
    out.statut = o.statut;
    const auto group = db::get<models::GroupeScolaire>(s, se.groupe_id);
    out.group = group.nom_affiche;
    const auto level = db::get<models::Niveau>(s, group.niveau_id);
    out.level = i18n::label(level.libelle_fr, level.libelle_ar);
    // The teacher comes from the occurrence, so a substitute set by set_occurrence_status is the
    // one shown, while room, weekday and hours come from the session.
    out.teacher = db::get<models::Enseignant>(s, o.enseignant_id).nom_complet();
    out.room = db::get<models::Salle>(s, se.salle_id).nom;
    out.date = o.date_seance;
    out.day = se.jour;
    out.start = se.heure_debut;
    out.end = se.heure_fin;
    out.lines = attendance::attendance_sheet(s, occurrence_id);
    return out;
}

std::vector<TeacherRow> teachers(db::Session& s, bool include_archived) {
    const auto subjects = subjects_by_teacher(s);
    std::vector<TeacherRow> out;
    for (const auto& t : db::select<models::Enseignant>(
             s, include_archived ? "ORDER BY nom" : "WHERE statut != 'ARCHIVE' ORDER BY nom")) {
        TeacherRow row{t.id, t.code, t.nom_complet(), {}};
        // A teacher without subjects has no entry in the map and keeps an empty text.
        if (const auto sub = subjects.find(t.id); sub != subjects.end()) row.subjects = sub->second;
        out.push_back(std::move(row));
    }
    return out;
}

TeacherAbsenceDay teacher_absence_day(db::Session& s, const security::Actor& actor, const QDate& day) {
    const auto absences = attendance::teacher_absences_on(s, day);
    TeacherAbsenceDay out;
    out.editable = attendance::may_record_teacher_absences(actor, day);
    // Goes through the teachers, not the absences: those present get a line with both flags false,
    // and an archived teacher gets none even with an absence that day.
    for (auto& t : teachers(s, false)) {
        TeacherAbsenceLine line{
            t.id, std::move(t.code), std::move(t.name), std::move(t.subjects), false, false, {}};
        // The code, name and subjects were moved out of t above; its id is a plain number and can
        // still be read.
        if (const auto a = absences.find(t.id); a != absences.end()) {
            line.absent = true;
            line.justified = a->second.justifiee;
            line.reason = a->second.motif.value_or(QString());
        }
        out.lines.push_back(std::move(line));
    }
    return out;
}

std::map<Id, QString> subjects_by_teacher(db::Session& s) {
    std::map<Id, QString> out;
    s.each(
        "SELECT em.enseignant_id, m.abreviation FROM \"ENSEIGNANTS_MATIERES\" em "
        "JOIN \"MATIERES\" m ON m.id = em.matiere_id ORDER BY em.rowid",
        [&](const db::Statement& st) {
            // The first row of a teacher creates an empty text, so the separator goes only between
            // subjects: rows MATH then PHYS give MATH, separator, PHYS.
            QString& text = out[st.column_int64(0)];
            if (!text.isEmpty()) text += i18n::list_separator();
            text += st.column_text(1);
        });
    return out;
}

}  // namespace darsova::services::attendance::reads
