#include "darsova/reports/registration_form_report.h"

#include <utility>
#include <vector>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/date_text.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/list_document_parts.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/registrations/enrolments.h"

namespace darsova::reports::registration_form_report {

using i18n::tr;
using list_document_parts::placeholder_row;
using list_document_parts::section_title;
using list_document_parts::vspace;
using pdf_base::Row;

QString registration_form_pdf(db::Session& s, std::int64_t eleve_id, std::optional<std::int64_t> annee_id,
                              const QString& path, const services::Actor& actor) {
    actor.require(perm::DOCUMENTS_VOIR);
    const auto e = db::find<models::Eleve>(s, eleve_id);
    if (!e) throw NotFound(QStringLiteral("ELEVES"), eleve_id);

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.registration_form"));

    std::optional<models::InscriptionAnnuelle> reg;
    std::optional<models::AnneeScolaire> year;
    QString level;
    if (annee_id && *annee_id != 0) {
        reg = db::select_one<models::InscriptionAnnuelle>(s, "WHERE eleve_id = ? AND annee_id = ?", e->id,
                                                          *annee_id);
        if (reg) {
            year = db::find<models::AnneeScolaire>(s, reg->annee_id);
            if (const auto n = db::find<models::Niveau>(s, reg->niveau_id))
                level = i18n::label(n->libelle_fr, n->libelle_ar);
        }
    }
    QString district;
    if (e->quartier_id)
        if (const auto q = db::find<models::Quartier>(s, *e->quartier_id))
            district = i18n::label(q->nom_fr, q->nom_ar);

    story.push_back(pdf_base::kv_table({
        {tr("students.code"), e->code},
        {tr("students.last_name"), e->nom},
        {tr("students.first_name"), e->prenom},
        {tr("students.birthdate"), date_text(e->date_naissance)},
        {tr("students.phone"), e->telephone.value_or(QString())},
        {tr("students.address"), e->adresse.value_or(QString())},
        {tr("students.district"), district},
        {tr("students.school"), e->etablissement_origine.value_or(QString())},
        {tr("registrations.year"), year ? year->libelle : QString()},
        {tr("registrations.level"), level},
        {tr("common.date"), reg ? date_text(reg->date_inscription) : QString()},
    }));

    story.push_back(section_title(tr("students.tab_parents")));
    const auto links = db::select<models::EleveParent>(s, "WHERE eleve_id = ? ORDER BY id", e->id);
    std::vector<std::int64_t> parent_ids;
    for (const auto& l : links) parent_ids.push_back(l.parent_id);
    const auto parents = db::select_by_ids<models::Parent>(s, parent_ids);
    std::vector<Row> parent_rows;
    for (const auto& l : links) {
        const auto p = parents.find(l.parent_id);
        if (p == parents.end()) continue;
        parent_rows.push_back({p->second.nom_complet(), tr("relation." + l.type_relation),
                               p->second.telephone.value_or(QString()),
                               l.responsable_financier ? tr("common.yes") : QString()});
    }
    if (parent_rows.empty()) parent_rows.push_back(placeholder_row(4));
    story.push_back(pdf_base::portrait_table(
        i18n::tr_all({"parents.name", "parents.relation", "parents.phone", "parents.financial"}),
        parent_rows));

    std::vector<models::InscriptionGroupe> enrolments;
    for (auto& g : services::registrations::student_enrollments(s, e->id, /*active_only=*/true))
        if (!reg || g.inscription_annuelle_id == reg->id) enrolments.push_back(std::move(g));
    std::vector<std::int64_t> group_ids;
    for (const auto& g : enrolments) group_ids.push_back(g.groupe_id);
    const auto groups = db::select_by_ids<models::GroupeScolaire>(s, group_ids);
    std::vector<std::int64_t> subject_ids;
    for (const auto& [id, g] : groups) subject_ids.push_back(g.matiere_id);
    const auto subjects = db::select_by_ids<models::Matiere>(s, subject_ids);

    story.push_back(section_title(tr("students.tab_groups")));
    Decimal total;
    std::vector<Row> group_rows;
    for (const auto& g : enrolments) {
        QString subject;
        if (const auto grp = groups.find(g.groupe_id); grp != groups.end())
            if (const auto m = subjects.find(grp->second.matiere_id); m != subjects.end())
                subject = i18n::label(m->second.libelle_fr, m->second.libelle_ar);
        group_rows.push_back({subject, g.nom_groupe_inscription, date_text(g.date_debut),
                              pdf_base::pdf_amount(g.tarif_mensuel),
                              pdf_base::pdf_amount(g.reduction_mensuelle)});
        total = total + (g.tarif_mensuel - g.reduction_mensuelle);
    }
    if (group_rows.empty()) group_rows.push_back(placeholder_row(5));
    story.push_back(pdf_base::portrait_table(
        i18n::tr_all({"groups.subject", "groups.name", "common.start", "groups.fee", "wizard.reduction"}),
        group_rows));

    story.push_back(vspace(3));
    story.push_back(pdf_base::total_box(tr("wizard.monthly_label"), pdf_base::pdf_amount(total)));
    if (reg && year && year->frais_inscription > Decimal(0)) {
        // The amount and its symbol read as one left-to-right piece after an Arabic label; the
        // frame alone would isolate only the digits and leave the symbol on their other side.
        const QString fee = pdf_base::esc(tr("pedagogy.registration_fee") + QStringLiteral(" : ")) +
                            QChar(0x2066) + pdf_base::esc(pdf_base::pdf_amount(year->frais_inscription)) +
                            QChar(0x2069);
        story.push_back(std::make_unique<pdf_base::Paragraph>(fee, pdf_base::styles().normal));
    }
    story.push_back(vspace(6));
    story.push_back(std::make_unique<pdf_base::Paragraph>(
        pdf_base::esc(tr("reports.registration_commitment")), pdf_base::styles().small));
    story.push_back(vspace(10));
    const QString box = QStringLiteral("\n\n\n");
    story.push_back(pdf_base::portrait_table(i18n::tr_all({"reports.parent_signature", "reports.signature"}),
                                             {{box, box}}));

    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story), false); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("ELEVES"), e->id,
                    Json{{"document", "formulaire_inscription"}}});
    return path;
}

}  // namespace darsova::reports::registration_form_report
