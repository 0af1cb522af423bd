/*
 * Gathers what a student's registration form shows: the year, level and date of the registration,
 * then the active group enrolments with their subject and monthly net total. The annual
 * registration is looked up first because it decides which enrolments are kept. Groups and
 * subjects are then loaded in two batches, since a subject is only known through its group.
 */
#include "darsova/services/registrations/form_reads.h"

#include <set>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/registrations/enrolments.h"

namespace darsova::services::registrations::reads {

RegistrationForm registration_form(db::Session& s, Id eleve_id, std::optional<Id> annee_id) {
    RegistrationForm out;
    std::optional<models::InscriptionAnnuelle> reg;
    // None and 0 both mean no year: the date, year, level and registration fee then keep their
    // defaults.
    if (annee_id && *annee_id != 0) {
        reg = db::select_one<models::InscriptionAnnuelle>(s, "WHERE eleve_id = ? AND annee_id = ?", eleve_id,
                                                          *annee_id);
        if (reg) {
            out.date = reg->date_inscription;
            if (const auto year = db::find<models::AnneeScolaire>(s, reg->annee_id)) {
                out.year = year->libelle;
                out.registration_fee = year->frais_inscription;
            }
            if (const auto n = db::find<models::Niveau>(s, reg->niveau_id))
                out.level = i18n::label(n->libelle_fr, n->libelle_ar);
        }
    }

    std::vector<models::InscriptionGroupe> enrolments;
    // With a registration, only its own enrolments are kept; when none was found, the student's
    // active enrolments of every year are listed.
    for (auto& g : student_enrollments(s, eleve_id, /*active_only=*/true))
        if (!reg || g.inscription_annuelle_id == reg->id) enrolments.push_back(std::move(g));
    std::set<Id> group_ids;
    for (const auto& g : enrolments) group_ids.insert(g.groupe_id);
    const auto groups = db::select_by_ids<models::GroupeScolaire>(s, group_ids);
    std::set<Id> subject_ids;
    for (const auto& [id, g] : groups) subject_ids.insert(g.matiere_id);
    const auto subjects = db::select_by_ids<models::Matiere>(s, subject_ids);
    for (const auto& g : enrolments) {
        // Stays empty when the group or its subject is not found; the line is still shown and
        // counted.
        QString subject;
        if (const auto grp = groups.find(g.groupe_id); grp != groups.end())
            if (const auto m = subjects.find(grp->second.matiere_id); m != subjects.end())
                subject = i18n::label(m->second.libelle_fr, m->second.libelle_ar);
        out.groups.push_back(
            {subject, g.nom_groupe_inscription, g.date_debut, g.tarif_mensuel, g.reduction_mensuelle});
        // 3000 less 500 adds 2500. The registration fee is not included.
        out.total += g.tarif_mensuel - g.reduction_mensuelle;
    }
    return out;
}

}  // namespace darsova::services::registrations::reads
