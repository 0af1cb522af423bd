/*
 * Lays out a one-student form from three reads: the student's file head, the registration with its
 * groups and totals, and the parents. Sections are added to the story in the order they print, and
 * the finished story is moved into the callback that write_document receives. The amounts come
 * from the registration read; this code formats them and does no sums.
 */
#include "darsova/reports/registration_form_report.h"

#include <utility>
#include <vector>

#include "darsova/database/models/students.h"
#include "darsova/foundation/date_text.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/list_document_parts.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/registrations/form_reads.h"
#include "darsova/services/students/reads.h"

namespace darsova::reports::registration_form_report {

using i18n::tr;
using list_document_parts::placeholder_row;
using list_document_parts::section_title;
using list_document_parts::vspace;
using pdf_base::Row;

QString registration_form_pdf(db::Session& s, std::int64_t eleve_id, std::optional<std::int64_t> annee_id,
                              const QString& path, const services::Actor& actor) {
    actor.require(perm::DOCUMENTS_VOIR);
    // Read first because the later reads and the audit record take their identifier from the
    // student found here.
    const auto head = services::students::reads::file_head(s, eleve_id);
    const auto& e = head.eleve;

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.registration_form"));

    // Year, level, date, groups, total and fee all come from this single result, so they describe
    // the same choice of year.
    const auto form = services::registrations::reads::registration_form(s, e.id, annee_id);
    // Optional details that are absent become empty strings, so the list of labels is the same for
    // every student.
    story.push_back(pdf_base::kv_table({
        {tr("students.code"), e.code},
        {tr("students.last_name"), e.nom},
        {tr("students.first_name"), e.prenom},
        {tr("students.birthdate"), date_text(e.date_naissance)},
        {tr("students.phone"), e.telephone.value_or(QString())},
        {tr("students.address"), e.adresse.value_or(QString())},
        {tr("students.district"), head.district},
        {tr("students.school"), e.etablissement_origine.value_or(QString())},
        {tr("registrations.year"), form.year},
        {tr("registrations.level"), form.level},
        {tr("common.date"), date_text(form.date)},
    }));

    story.push_back(section_title(tr("students.tab_parents")));
    std::vector<Row> parent_rows;
    // The stored relation completes a "relation." translation key. The last cell says yes for a
    // parent marked as financial and stays blank for the others, rather than printing a no.
    for (const auto& p : services::students::reads::file_parents(s, e.id))
        parent_rows.push_back({p.name, tr("relation." + p.relation), p.phone.value_or(QString()),
                               p.financial ? tr("common.yes") : QString()});
    // The count must follow the four headings of the table below; the same holds for the five of
    // the groups table.
    if (parent_rows.empty()) parent_rows.push_back(placeholder_row(4));
    story.push_back(pdf_base::portrait_table(
        i18n::tr_all({"parents.name", "parents.relation", "parents.phone", "parents.financial"}),
        parent_rows));

    story.push_back(section_title(tr("students.tab_groups")));
    std::vector<Row> group_rows;
    // Fee and reduction go in separate columns as they are; the reduction is not taken off the fee
    // here.
    for (const auto& g : form.groups)
        group_rows.push_back({g.subject, g.group, date_text(g.start), pdf_base::pdf_amount(g.fee),
                              pdf_base::pdf_amount(g.reduction)});
    if (group_rows.empty()) group_rows.push_back(placeholder_row(5));
    story.push_back(pdf_base::portrait_table(
        i18n::tr_all({"groups.subject", "groups.name", "common.start", "groups.fee", "wizard.reduction"}),
        group_rows));

    story.push_back(vspace(3));
    // The total is the one the read supplies, not a sum of the rows above, so changing which rows
    // print would not change it.
    story.push_back(pdf_base::total_box(tr("wizard.monthly_label"), pdf_base::pdf_amount(form.total)));
    // An absent, zero or negative fee prints no line at all. When the line is printed, U+2066
    // opens the left-to-right isolate and U+2069 closes it, so the two characters must stay around
    // the amount as a pair.
    if (form.registration_fee && form.registration_fee->sign() > 0) {
        // The amount and its symbol read as one left-to-right piece after an Arabic label; the
        // frame alone would isolate only the digits and leave the symbol on their other side.
        const QString fee = pdf_base::esc(tr("pedagogy.registration_fee") + QStringLiteral(" : ")) +
                            QChar(0x2066) + pdf_base::esc(pdf_base::pdf_amount(*form.registration_fee)) +
                            QChar(0x2069);
        story.push_back(std::make_unique<pdf_base::Paragraph>(fee, pdf_base::styles().normal));
    }
    story.push_back(vspace(6));
    story.push_back(std::make_unique<pdf_base::Paragraph>(
        pdf_base::esc(tr("reports.registration_commitment")), pdf_base::styles().small));
    story.push_back(vspace(10));
    // Cells holding nothing but line breaks, to leave height for signing by hand. Both signature
    // columns use the same text and so match.
    const QString box = QStringLiteral("\n\n\n");
    story.push_back(pdf_base::portrait_table(i18n::tr_all({"reports.parent_signature", "reports.signature"}),
                                             {{box, box}}));

    // The record carries the student's identifier, not one of the registration, and is tagged with
    // this document's own name to tell it from other prints about a student.
    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story), false); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("ELEVES"), e.id,
                    Json{{"document", "formulaire_inscription"}}});
    return path;
}

}  // namespace darsova::reports::registration_form_report
