/*
 * Gathers what the settings page's tabs show by forwarding to the settings store and to the
 * payment mode table, with no write and no permission check.
 */
#include "darsova/services/settings/settings_reads.h"

#include "darsova/database/base.h"
#include "darsova/services/settings/settings.h"

namespace darsova::services::settings::reads {

namespace settings = services::settings;

CentreSettings centre_settings(db::Session& s) {
    CentreSettings out;
    out.info = settings::centre_info(s);
    // The default covers a missing row or null value only: an empty stored text comes back empty.
    out.language = settings::get(s, QString::fromLatin1(settings::LANGUAGE_KEY), QStringLiteral("fr"));
    out.transport = settings::transport_choice(s);
    out.staff = settings::staff_presence(s);
    out.paper = settings::paper_format(s);
    return out;
}

std::vector<models::ModePaiement> payment_modes(db::Session& s) {
    return db::select<models::ModePaiement>(s, "ORDER BY code");
}

models::ModePaiement payment_mode(db::Session& s, std::int64_t id) {
    return db::get<models::ModePaiement>(s, id);
}

}  // namespace darsova::services::settings::reads
