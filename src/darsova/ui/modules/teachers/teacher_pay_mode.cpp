#include "darsova/ui/modules/teachers/teacher_pay_mode.h"

#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"

namespace darsova::ui::teachers {

namespace {

const QString MODE_KEY = QStringLiteral("teachers.pay_");
const QString VALUE_KEY = QStringLiteral("teachers.pay_value_");

}  // namespace

QString pay_mode_text(const QString& mode) {
    return i18n::tr(MODE_KEY + mode);
}

QString pay_value_caption(const QString& mode) {
    return i18n::tr(VALUE_KEY + mode);
}

std::map<std::int64_t, QString> pay_modes_in_force(db::Session& s, const QDate& day) {
    const auto [first, last] = services::common::month_bounds(services::common::month_key(day));
    std::map<std::int64_t, QString> out;
    // Oldest start first, so the latest start of each teacher is the one kept.
    s.each(
        "SELECT enseignant_id, mode FROM \"CONVENTIONS_REMUNERATION_ENSEIGNANTS\" "
        "WHERE date_debut <= ? AND (date_fin IS NULL OR date_fin >= ?) ORDER BY enseignant_id, date_debut, "
        "id",
        [&](const db::Statement& st) { out[st.column_int64(0)] = st.column_text(1); }, last, first);
    return out;
}

}  // namespace darsova::ui::teachers
