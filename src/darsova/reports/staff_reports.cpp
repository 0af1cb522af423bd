/*
 * Writes the sheet of one staff member and supplies two small text helpers, one of which the staff
 * payslip also uses for its category label. The sheet is a single list of label and value pairs
 * whose length depends on whether the actor may see pay.
 */
#include "darsova/reports/staff_reports.h"

#include <utility>
#include <vector>

#include "darsova/database/base.h"
#include "darsova/database/models.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/date_text.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/staff/reads.h"
#include "darsova/services/staff/staff.h"

namespace darsova::reports::staff_reports {

using i18n::tr;
using i18n::Value;

// Returns a translation key, not a text, so the caller still has to pass it through tr. A category
// outside the three salary codes gets the general "staff.type" key instead of failing.
QString staff_type_key(const QString& categorie) {
    if (categorie == expense_category::SAL_SECURITE) return QStringLiteral("staff.type_security");
    if (categorie == expense_category::SAL_NETTOYAGE) return QStringLiteral("staff.type_cleaning");
    if (categorie == expense_category::SAL_ADMIN) return QStringLiteral("staff.type_admin");
    return QStringLiteral("staff.type");
}

// Keeps an unknown amount apart from zero: no value gives a dash, while zero is formatted as an
// amount.
QString amount_cell(const std::optional<Total>& v) {
    if (!v) return QStringLiteral("\u2014");
    return pdf_base::pdf_amount(*v);
}

QString staff_sheet_pdf(db::Session& s, std::int64_t staff_id, const QString& path,
                        const services::Actor& actor) {
    actor.require(perm::DOCUMENTS_VOIR);
    const auto p = services::staff::get_staff(s, staff_id);
    // The identity number and the salary are pay data: printed only for who may see staff pay.
    const bool pay = services::staff::reads::sees_pay(actor);

    pdf_base::Story story = pdf_base::header_flowables(s, tr("staff.sheet_title"));
    // Pairs print in the order they are added. That is why the pay check is made twice below, once
    // for the identity number and once for the salary, instead of grouping the two.
    std::vector<std::pair<Value, Value>> rows{{tr("students.code"), p.code},
                                              {tr("staff.name"), p.nom_complet()}};
    if (pay) rows.emplace_back(tr("parents.cin"), p.cin.value_or(QString()));
    rows.emplace_back(tr("students.phone"), p.telephone.value_or(QString()));
    if (pay) rows.emplace_back(tr("staff.salary"), amount_cell(p.salaire_mensuel));
    // From here on the rows are added for every actor who passed the permission check.
    rows.emplace_back(tr("staff.start_date"), date_text(p.date_debut));
    rows.emplace_back(tr("common.status"), tr("status." + p.statut));
    rows.emplace_back(tr("students.info"), p.observations.value_or(QString()));
    story.push_back(pdf_base::kv_table(rows));

    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("PERSONNEL_SALARIE"), p.id,
                    Json{{"document", "fiche_personnel"}}});
    return path;
}

}  // namespace darsova::reports::staff_reports
