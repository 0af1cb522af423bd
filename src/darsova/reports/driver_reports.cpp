/*
 * Builds two PDF documents about drivers: the sheet of one driver and the list of current alerts.
 * Each public function checks the actor's right, reads its data through the session, fills a story
 * with a header and tables, then gives write_document a callback that renders the story to a
 * temporary path. The helpers in the unnamed namespace shape records into table rows and put
 * placeholder content where there is nothing to show.
 */
#include "darsova/reports/driver_reports.h"

#include <vector>

#include "darsova/database/models/transport.h"
#include "darsova/foundation/date_text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/drivers/alerts.h"
#include "darsova/services/drivers/contracts.h"
#include "darsova/services/drivers/permits.h"
#include "darsova/services/drivers/reads.h"

namespace darsova::reports::driver_reports {

namespace {

using i18n::tr;
using i18n::Value;
using pdf_base::Row;
namespace ds = services::drivers;

// Marks a whole record that is missing, in its first cell; a single optional field without a value
// is left empty instead.
const QString DASH = QStringLiteral("\u2014");
const QString SENSITIVE = perm::CHAUFFEURS_DONNEES_SENSIBLES;

// The text of a key made of a prefix and a stored code ("drivers.contract_CDI").
QString coded(const char* prefix, const QString& code) {
    return tr(QString::fromLatin1(prefix) + code);
}

// Takes a translation key, not ready text.
pdf_base::ElementPtr heading(const char* key) {
    return std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr(key)), pdf_base::styles().h2);
}

std::vector<std::pair<Value, Value>> licence_block(db::Session& s, std::int64_t driver_id) {
    const auto p = ds::active_permit(s, driver_id);
    // Without an active permit the block keeps the same six labels in the same order, so a label
    // added to one list belongs in the other too.
    if (!p)
        return {{tr("drivers.permit_number"), DASH},  {tr("drivers.categories"), QString()},
                {tr("drivers.issued"), QString()},    {tr("drivers.expires"), QString()},
                {tr("drivers.authority"), QString()}, {tr("drivers.verified_on"), QString()}};
    return {{tr("drivers.permit_number"), p->numero},
            {tr("drivers.categories"), ds::permit_category_codes(s, p->id)},
            {tr("drivers.issued"), date_text(p->date_delivrance)},
            {tr("drivers.expires"), date_text(p->date_expiration)},
            {tr("drivers.authority"), p->autorite.value_or(QString())},
            {tr("drivers.verified_on"), date_text(p->date_verification)}};
}

// The contracts tab's list read the other way round: the earliest start first.
std::vector<Row> contract_rows(db::Session& s, const services::Actor& actor, std::int64_t driver_id) {
    std::vector<Row> rows;
    const auto contracts = ds::reads::file_contracts(s, actor, driver_id);
    // Nothing is sorted here: the order rests entirely on file_contracts. Contracts returned as
    // 2024, 2022, 2019 are printed as 2019, 2022, 2024.
    for (auto it = contracts.rbegin(); it != contracts.rend(); ++it) {
        const auto& c = *it;
        rows.push_back({coded("drivers.contract_", c.type_contrat), c.reference.value_or(QString()),
                        date_text(c.date_debut), date_text(c.date_fin)});
    }
    // Four cells, to match the four column headers that driver_sheet_pdf gives the table.
    if (rows.empty()) rows.push_back({DASH, QString(), QString(), QString()});
    return rows;
}

}  // namespace

QString driver_sheet_pdf(db::Session& s, std::int64_t driver_id, const QString& path,
                         const services::Actor& actor) {
    // Comes before the first read, so a refusal does not depend on whether the driver exists.
    actor.require(SENSITIVE);
    // The driver as the form loads it, with the district named whatever its state.
    const auto record = ds::reads::driver_record(s, driver_id, /*with_pay=*/false);
    // A reference into record, which therefore has to stay alive until the end of the function.
    const auto& d = record.driver;
    const QString district = record.district ? record.district->label : QString();

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.driver_sheet"));
    story.push_back(pdf_base::kv_table({
        {tr("students.code"), d.code},
        {tr("parents.name"), d.nom_complet()},
        {tr("parents.cin"), d.cin},
        {tr("students.birthdate"), date_text(d.date_naissance)},
        {tr("students.phone"), d.telephone},
        {tr("parents.phone2"), d.telephone2.value_or(QString())},
        {tr("students.address"), d.adresse.value_or(QString())},
        {tr("students.district"), district},
        {tr("drivers.hired"), date_text(d.date_recrutement)},
        {tr("common.status"), tr("status." + d.statut)},
        {tr("drivers.emergency_contact"), d.contact_urgence.value_or(QString())},
    }));
    story.push_back(heading("drivers.tab_permit"));
    story.push_back(pdf_base::kv_table(licence_block(s, d.id)));
    story.push_back(heading("drivers.tab_contracts"));
    story.push_back(pdf_base::data_table(
        {tr("drivers.contract_type"), tr("finance.reference"), tr("common.start"), tr("common.end")},
        contract_rows(s, actor, d.id)));

    // The callback captures locals by reference and moves the story out, so it must run before
    // this function returns and no more than once. The story holds move-only elements and cannot
    // simply be copied for a second run.
    write_document(
        s, actor, path, [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
        {QStringLiteral("IMPRESSION"), QStringLiteral("CHAUFFEURS"), d.id, Json{{"document", "fiche"}}});
    return path;
}

QString alerts_pdf(db::Session& s, const QString& path, const services::Actor& actor) {
    actor.require(SENSITIVE);
    std::vector<Row> rows;
    // The day count is tested for presence, not for value: an alert due in 0 days prints "0", and
    // one without a count leaves the cell empty.
    for (const auto& a : ds::driver_alerts(s))
        rows.push_back({coded("transport.alert_", a.kind), a.driver, date_text(a.due),
                        a.days ? QString::number(*a.days) : QString()});
    // An empty list says so in words in its first column, and the other three cells fill up the
    // row.
    if (rows.empty()) rows.push_back({tr("transport.no_alert"), QString(), QString(), QString()});

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.driver_alerts"));
    story.push_back(pdf_base::data_table({tr("transport.alert_type"), tr("transport.driver"),
                                          tr("transport.due_date"), tr("transport.days_left")},
                                         rows));
    write_document(
        s, actor, path, [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
        {QStringLiteral("IMPRESSION"), QStringLiteral("CHAUFFEURS"), Value(), Json{{"document", "alertes"}}});
    return path;
}

}  // namespace darsova::reports::driver_reports
