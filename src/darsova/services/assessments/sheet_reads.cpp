/*
 * Completes results computed elsewhere with the names a printed sheet shows around them. Each
 * reader takes its figures from evaluation_results or student_transcript, then reaches the subject
 * through the group, since the group row carries matiere_id. The subject's French and Arabic
 * wordings go through i18n::label at read time, so a sheet holds finished text.
 */
#include "darsova/services/assessments/sheet_reads.h"

#include <set>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/i18n/translation.h"

namespace darsova::services::assessments::reads {

EvaluationSheet evaluation_sheet(db::Session& s, Id evaluation_id) {
    EvaluationSheet out{evaluation_results(s, evaluation_id), {}, {}};
    const auto group = db::get<models::GroupeScolaire>(s, out.results.evaluation.groupe_id);
    const auto subject = db::get<models::Matiere>(s, group.matiere_id);
    out.group = group.nom_affiche;
    out.subject = i18n::label(subject.libelle_fr, subject.libelle_ar);
    return out;
}

TranscriptSheet transcript_sheet(db::Session& s, Id eleve_id, std::optional<Id> annee_id) {
    const auto student = db::get<models::Eleve>(s, eleve_id);
    TranscriptSheet out{student.id, student.code, student.nom_complet(), {}};
    auto entries = student_transcript(s, eleve_id, annee_id);
    // The groups and their subjects read once for all the enrolments.
    std::set<Id> group_ids;
    // The sets drop repeats: three enrolments in two groups of one subject ask for two groups,
    // then one subject.
    for (const auto& e : entries) group_ids.insert(e.enrolment.groupe_id);
    const auto groups = db::select_by_ids<models::GroupeScolaire>(s, group_ids);
    std::set<Id> subject_ids;
    for (const auto& [id, g] : groups) subject_ids.insert(g.matiere_id);
    const auto subjects = db::select_by_ids<models::Matiere>(s, subject_ids);
    for (auto& e : entries) {
        // Looked up before the entry is moved from on the next line; the reference points into
        // subjects, so the move leaves it valid.
        const auto& subject = subjects.at(groups.at(e.enrolment.groupe_id).matiere_id);
        out.parts.push_back({std::move(e), i18n::label(subject.libelle_fr, subject.libelle_ar)});
    }
    return out;
}

}  // namespace darsova::services::assessments::reads
