/*
 * Turns one teaching group into a printable list and hands it over to be written and recorded. The
 * entry function checks the actor's right, reads the group, then assembles a story in print order:
 * header, identity table, gap, member table. One helper flattens the weekly sessions into a single
 * cell of text, another sorts and numbers the members with the exported name comparison. The story
 * stays in memory until write_document calls the callback that builds the PDF from it.
 */
#include "darsova/reports/group_reports.h"

#include <algorithm>
#include <array>
#include <vector>

#include "darsova/database/models/pedagogy.h"
#include "darsova/database/pending_files.h"
#include "darsova/foundation/text.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/pedagogy/group_reads.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "darsova/services/pedagogy/timetable.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::reports::group_reports {

namespace {

using i18n::tr;
using i18n::Value;
using pdf_base::Row;

// Letters without their accents, case folded: "Élodie" and "elodie" sort together.
QString sort_key(const QString& text) {
    return darsova::text::fold_case(darsova::text::without_marks(text));
}

// All sessions of the group as one text, in the order list_sessions gives them. A session on day 2
// from 08:00 to 09:30 becomes the translation of "days.2", a space and "08:00-09:30". A group
// without sessions gives an empty text.
QString timetable(db::Session& s, std::int64_t group_id) {
    std::array<QString, 8> days;
    // Slot 0 stays empty so that a stored day from 1 to 7 indexes the array directly.
    for (int n = 1; n <= 7; ++n) days[n] = tr("days." + QString::number(n));
    services::pedagogy::SessionFilter filter;
    filter.group_id = group_id;
    QStringList parts;
    for (const auto& se : services::pedagogy::list_sessions(s, filter)) {
        // A day outside 1 to 7 is printed as its number, which also keeps the index inside the
        // array.
        const QString day = se.jour >= 1 && se.jour <= 7 ? days[se.jour] : QString::number(se.jour);
        parts << day + QLatin1Char(' ') + se.heure_debut.toString(QStringLiteral("HH:mm")) +
                     QLatin1Char('-') + se.heure_fin.toString(QStringLiteral("HH:mm"));
    }
    return parts.join(i18n::list_separator());
}

std::vector<Row> member_rows(const std::vector<services::pedagogy::reads::MemberRow>& members) {
    using Member = services::pedagogy::reads::MemberRow;
    // Pointers are sorted because the members arrive as a const reference; they stay valid as long
    // as that vector does not change.
    std::vector<const Member*> listed;
    for (const auto& m : members) listed.push_back(&m);
    std::stable_sort(listed.begin(), listed.end(), [](const Member* a, const Member* b) {
        // First names decide only when the family names are identical character for character.
        // Family names that differ by an accent are already put in order by name_before.
        if (a->nom != b->nom) return name_before(a->nom, b->nom);
        return name_before(a->prenom, b->prenom);
    });
    std::vector<Row> rows;
    rows.reserve(listed.size());
    // Numbers are given after the sort, so they run 1, 2, 3 down the printed page.
    int n = 0;
    for (const auto* m : listed)
        rows.push_back({QString::number(++n), m->code, m->nom, m->prenom, m->phone.value_or(QString())});
    // The row needs five cells to match the five headers of the member table.
    if (rows.empty()) rows.push_back({QStringLiteral("\u2014"), QString(), QString(), QString(), QString()});
    return rows;
}

}  // namespace

// The exact text breaks ties between equal keys, so two different names never compare as
// equivalent. "Elodie" and "Élodie" share one key, then E (U+0045) comes before É (U+00C9).
bool name_before(const QString& a, const QString& b) {
    const int c = sort_key(a).compare(sort_key(b));
    if (c != 0) return c < 0;
    return a < b;
}

QString group_list_pdf(db::Session& s, std::int64_t group_id, const QString& path,
                       const services::Actor& actor) {
    actor.require(perm::DOCUMENTS_VOIR);
    namespace ped_reads = services::pedagogy::reads;
    const auto detail = ped_reads::group_detail(s, group_id);
    const auto& g = detail.group;
    const auto& cap = detail.capacity;
    const QString hours = timetable(s, g.id);

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.group_list"));

    const auto year = ped_reads::school_year(s, g.annee_id);
    const auto level = ped_reads::level(s, g.niveau_id);
    const auto subject = ped_reads::subject(s, g.matiere_id);
    const auto teacher = services::pedagogy::get_teacher(s, g.enseignant_id);
    // A group may have no room; its cell is then left empty and no room is read.
    const QString room = g.salle_id ? ped_reads::room(s, *g.salle_id).nom : QString();
    const std::vector<std::pair<Value, Value>> identity = {
        {tr("groups.name"), g.nom_affiche},
        {tr("registrations.year"), year.libelle},
        {tr("registrations.level"), i18n::label(level.libelle_fr, level.libelle_ar)},
        {tr("groups.subject"), i18n::label(subject.libelle_fr, subject.libelle_ar)},
        {tr("groups.teacher"), teacher.nom_complet()},
        {tr("pedagogy.room"), room},
        {tr("timetable.title"), hours},
        {tr("groups.enrolled"),
         QString::number(cap.enrolled) + QStringLiteral(" / ") + QString::number(cap.capacity)},
    };
    story.push_back(pdf_base::kv_table(identity));
    story.push_back(std::make_unique<pdf_base::Spacer>(0, 8));  // points

    story.push_back(pdf_base::data_table({QStringLiteral("#"), tr("students.code"), tr("students.last_name"),
                                          tr("students.first_name"), tr("students.phone")},
                                         member_rows(detail.members)));

    // The file is put at `path` only once its record is committed.
    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("GROUPES_SCOLAIRES"), g.id,
                    Json{{"document", "liste"}}});
    return path;
}

}  // namespace darsova::reports::group_reports
