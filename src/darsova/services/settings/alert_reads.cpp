/*
 * Prepares the alert settings for display: ParametreAlerte rows become DelayRow values, and the
 * attendance service lists the students from the threshold and a date range. The list and the
 * single-row read both go through to_row, so a row read alone matches its list entry.
 */
#include "darsova/services/settings/alert_reads.h"

#include "darsova/database/base.h"
#include "darsova/database/models/admin.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/settings.h"

namespace darsova::services::settings::reads {

namespace {

constexpr int kFallbackDays = 365;
// A kind is labelled through its key: the prefix followed by the code.
const QString kKindKey = QStringLiteral("settings.alert_");

// Texts are translated at the call, so rows already built keep their wording after a change of
// language.
DelayRow to_row(const models::ParametreAlerte& p) {
    return DelayRow{p.code, i18n::tr(kKindKey + p.code), p.delais_jours, p.actif,
                    i18n::tr(p.actif ? "common.yes" : "common.no")};
}

}  // namespace

std::pair<QDate, QDate> absence_period(db::Session& s, std::optional<std::int64_t> year_id) {
    // An id that matches no year falls through to the same period as no id.
    if (year_id) {
        if (const auto year = db::find<models::AnneeScolaire>(s, *year_id))
            return {year->date_debut, year->date_fin};
    }
    const QDate today = clock::today();
    return {today.addDays(-kFallbackDays), today};
}

ParentAlertsRead parent_alerts(db::Session& s, const Actor& actor, std::optional<std::int64_t> year_id) {
    ParentAlertsRead out;
    out.threshold = settings::absence_threshold(s);
    out.allowed = actor.can(perm::PARENTS_VOIR);
    // The threshold is already filled, so it is returned even to an actor without the permission.
    // A threshold of 0 gives allowed true with no alerts, which a caller can tell from a refusal.
    if (!out.allowed || out.threshold <= 0) return out;
    const auto [start, end] = absence_period(s, year_id);
    out.alerts = attendance::parent_alerts(s, out.threshold, start, end);
    return out;
}

std::vector<DelayRow> delay_rows(db::Session& s) {
    std::vector<DelayRow> out;
    for (const auto& p : db::select<models::ParametreAlerte>(s, "ORDER BY code")) out.push_back(to_row(p));
    return out;
}

std::optional<DelayRow> delay_row(db::Session& s, const QString& code) {
    const auto found = db::select<models::ParametreAlerte>(s, "WHERE code = ?", code);
    if (found.empty()) return std::nullopt;
    return to_row(found.front());
}

}  // namespace darsova::services::settings::reads
