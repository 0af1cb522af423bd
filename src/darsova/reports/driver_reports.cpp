#include "darsova/reports/driver_reports.h"

#include <vector>

#include "darsova/database/base.h"
#include "darsova/database/models/students.h"
#include "darsova/database/models/transport.h"
#include "darsova/foundation/date_text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/drivers/alerts.h"
#include "darsova/services/drivers/contracts.h"
#include "darsova/services/drivers/permits.h"

namespace darsova::reports::driver_reports {

namespace {

using i18n::tr;
using i18n::Value;
using pdf_base::Row;
namespace m = models;
namespace ds = services::drivers;

const QString DASH = QStringLiteral("\u2014");
const QString SENSITIVE = perm::CHAUFFEURS_DONNEES_SENSIBLES;

// The text of a key made of a prefix and a stored code ("drivers.contract_CDI").
QString coded(const char* prefix, const QString& code) {
    return tr(QString::fromLatin1(prefix) + code);
}

pdf_base::ElementPtr heading(const char* key) {
    return std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr(key)), pdf_base::styles().h2);
}

std::vector<std::pair<Value, Value>> licence_block(db::Session& s, std::int64_t driver_id) {
    const auto p = ds::active_permit(s, driver_id);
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

std::vector<Row> contract_rows(db::Session& s, std::int64_t driver_id) {
    std::vector<Row> rows;
    for (const auto& c :
         db::select<m::ContratChauffeur>(s, "WHERE chauffeur_id = ? ORDER BY date_debut, id", driver_id))
        rows.push_back({coded("drivers.contract_", c.type_contrat), c.reference.value_or(QString()),
                        date_text(c.date_debut), date_text(c.date_fin)});
    if (rows.empty()) rows.push_back({DASH, QString(), QString(), QString()});
    return rows;
}

}  // namespace

QString driver_sheet_pdf(db::Session& s, std::int64_t driver_id, const QString& path,
                         const services::Actor& actor) {
    actor.require(SENSITIVE);
    const auto d = ds::get_driver(s, driver_id);

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.driver_sheet"));
    QString district;
    if (d.quartier_id)
        if (const auto q = db::find<m::Quartier>(s, *d.quartier_id))
            district = i18n::label(q->nom_fr, q->nom_ar);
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
        contract_rows(s, d.id)));

    write_document(
        s, actor, path, [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
        {QStringLiteral("IMPRESSION"), QStringLiteral("CHAUFFEURS"), d.id, Json{{"document", "fiche"}}});
    return path;
}

QString alerts_pdf(db::Session& s, const QString& path, const services::Actor& actor) {
    actor.require(SENSITIVE);
    std::vector<Row> rows;
    for (const auto& a : ds::driver_alerts(s))
        rows.push_back({coded("transport.alert_", a.kind), a.driver, date_text(a.due),
                        a.days ? QString::number(*a.days) : QString()});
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
