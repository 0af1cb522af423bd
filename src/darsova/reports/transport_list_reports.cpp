/*
 * Turns four service reads into PDF lists of one table each through a shared writer. Each public
 * function checks its permission, reads its rows, formats them as text cells and hands them to
 * write_list with a title key, the headers, and the entity and document names for the record.
 * Cells match headers by position alone, so a column is added, moved or removed in both places.
 * Titles, headers and coded values such as statuses go through translation keys.
 */
#include "darsova/reports/transport_list_reports.h"

#include <utility>
#include <vector>

#include "darsova/foundation/date_text.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/list_document_parts.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/drivers/printed_lists.h"
#include "darsova/services/transport/printed_lists.h"

namespace darsova::reports::transport_list_reports {

using i18n::tr;
using list_document_parts::placeholder_row;
using pdf_base::Row;

namespace {

// The shared shape: header and title, one table (or its placeholder row), what follows, the file,
// then the record.
void write_list(db::Session& s, const services::Actor& actor, const QString& path, const char* title_key,
                const QStringList& headers, std::vector<Row> rows, const char* entity, const char* document,
                bool wide = false, pdf_base::Story after = {}) {
    // The same flag goes to the header here and to the page build below; changing it for one alone
    // would ask for a header and a page of different shapes.
    pdf_base::Story story = pdf_base::header_flowables(s, tr(title_key), wide);
    // The placeholder is made for the table's column count: with seven headers and no rows, it is
    // asked for seven columns.
    if (rows.empty()) rows.push_back(placeholder_row(static_cast<int>(headers.size())));
    story.push_back(pdf_base::data_table(headers, rows));
    pdf_base::extend(story, std::move(after));
    // Stays without a value unless wide is true, so build receives "no orientation given" rather
    // than an explicit false.
    std::optional<bool> landscape;
    if (wide) landscape = true;
    // The callback moves the story into build, so it can draw the document one time: a second call
    // would find the story emptied. The default Value is the record's identifier, left blank
    // because a list is not about a single entity.
    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story), landscape); },
                   {QStringLiteral("IMPRESSION"), QString::fromLatin1(entity), i18n::Value(),
                    Json{{"document", document}}});
}

// The key of a contract type's label ("drivers.contract_CDI"), built from the stored code.
QString contract_type_key(const QString& code) {
    // The code goes in exactly as stored, case included, so each contract type in use needs a
    // translation key of the same spelling.
    return QStringLiteral("drivers.contract_%1").arg(code);
}

}  // namespace

QString transport_groups_pdf(db::Session& s, const QString& path, const services::Actor& actor) {
    actor.require(perm::DOCUMENTS_VOIR);
    std::vector<Row> rows;
    // Seven cells in the order of the seven headers below. The status is translated from its
    // stored code; code, district, driver and vehicle are printed as read.
    for (const auto& g : services::transport::printed_lists::transport_groups_list(s))
        rows.push_back({g.group.code, g.district, g.driver, g.vehicle, QString::number(g.riders),
                        QString::number(g.group.capacite_maximale), tr("status." + g.group.statut)});
    write_list(s, actor, path, "reports.transport_groups",
               i18n::tr_all({"students.code", "students.district", "transport.driver", "transport.vehicle",
                             "groups.enrolled", "groups.capacity", "common.status"}),
               std::move(rows), "GROUPES_TRANSPORT", "groupes_transport");
    return path;
}

QString drivers_list_pdf(db::Session& s, const QString& path, const services::Actor& actor) {
    actor.require(perm::CHAUFFEURS_DONNEES_SENSIBLES);
    std::vector<Row> rows;
    // A missing second telephone becomes an empty string rather than a dropped cell, which keeps
    // the categories and the columns after them under their headers.
    for (const auto& [d, categories, expiry] : services::drivers::printed_lists::drivers_list(s))
        rows.push_back({d.code, d.nom_complet(), d.cin, d.telephone, d.telephone2.value_or(QString()),
                        categories, date_text(expiry), tr("status." + d.statut)});
    write_list(s, actor, path, "reports.drivers_list",
               i18n::tr_all({"students.code", "parents.name", "parents.cin", "students.phone",
                             "parents.phone2", "drivers.categories", "drivers.expires", "common.status"}),
               std::move(rows), "CHAUFFEURS", "liste_chauffeurs", /*wide=*/true);
    return path;
}

QString contracts_state_pdf(db::Session& s, const QString& path, const services::Actor& actor) {
    actor.require(perm::CHAUFFEURS_DONNEES_SENSIBLES);
    std::vector<Row> rows;
    // The test is whether a number of days exists, not what it is: 0 days left prints "0", while a
    // contract without such a number gets an empty cell.
    for (const auto& [d, c, left] : services::drivers::printed_lists::contracts_state(s))
        rows.push_back({d.nom_complet(), tr(contract_type_key(c.type_contrat)),
                        c.reference.value_or(QString()), date_text(c.date_debut), date_text(c.date_fin),
                        left ? QString::number(*left) : QString()});
    write_list(s, actor, path, "reports.contracts_state",
               i18n::tr_all({"transport.driver", "drivers.contract_type", "finance.reference", "common.start",
                             "common.end", "transport.days_left"}),
               std::move(rows), "CHAUFFEURS", "etat_contrats");
    return path;
}

QString driver_advances_pdf(db::Session& s, const QString& path, const services::Actor& actor) {
    actor.require(perm::PAIE_CHAUFFEURS_VOIR);
    std::vector<Row> rows;
    // Kept in a variable because two things come from this one read: the rows and the open total
    // under them. The total is the service's own figure, not a sum of the printed balances.
    const auto advances = services::drivers::printed_lists::driver_advances_state(s);
    for (const auto& [d, a, imputed, balance] : advances.rows)
        rows.push_back({d.nom_complet(), date_text(a.date_avance), pdf_base::pdf_amount(a.montant),
                        pdf_base::pdf_amount(imputed), pdf_base::pdf_amount(balance),
                        a.motif.value_or(QString())});
    // Built apart because write_list makes the table itself and then appends these parts, so the
    // total is printed even under a table that holds just the placeholder row.
    pdf_base::Story after;
    after.push_back(list_document_parts::vspace(3));
    after.push_back(
        pdf_base::total_flowable(tr("overview.open_advances"), pdf_base::pdf_amount(advances.open)));
    write_list(s, actor, path, "reports.driver_advances",
               i18n::tr_all({"transport.driver", "common.date", "payroll.amount", "payroll.imputed",
                             "payroll.balance", "common.reason"}),
               std::move(rows), "AVANCES_CHAUFFEURS", "etat_avances", false, std::move(after));
    return path;
}

}  // namespace darsova::reports::transport_list_reports
