#include "darsova/ui/modules/teachers/teacher_pay_mode.h"

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/teacher_pay_conventions.h"

namespace darsova::ui::teachers {

namespace {

const QString MODE_KEY = QStringLiteral("teachers.pay_");
const QString VALUE_KEY = QStringLiteral("teachers.pay_value_");

}  // namespace

namespace tp = services::teacher_payroll_service;

std::optional<PayInForce> current_pay(db::Session& s, std::int64_t teacher_id,
                                      const std::optional<QDate>& day) {
    const QString mois = services::common::month_key(day.value_or(clock::today()));
    const auto conv = tp::convention_for_month(s, teacher_id, mois);
    if (!conv) return std::nullopt;
    if (conv->mode == QLatin1String("POURCENTAGE"))
        return PayInForce{conv->mode, conv->taux_pourcentage.value_or(Decimal(0)), conv->date_debut};
    if (conv->mode == QLatin1String("HEURE"))
        return PayInForce{conv->mode, conv->tarif_horaire.value_or(Decimal(0)), conv->date_debut};
    // Monthly: the salary governing the month, shown with the convention's own start.
    const auto salary = tp::salary_for_month(s, teacher_id, mois);
    return PayInForce{conv->mode, salary ? salary->salaire_mensuel : Decimal(0), conv->date_debut};
}

void save_pay_mode(db::Session& s, const services::Actor& actor, std::int64_t teacher_id, const QString& mode,
                   const Decimal& value, const QDate& start) {
    tp::ConventionOptions options;
    if (mode == QLatin1String("POURCENTAGE")) {
        options.rate = value;
        tp::save_convention(s, actor, teacher_id, mode, start, options);
        return;
    }
    if (mode == QLatin1String("HEURE")) {
        options.hourly = value;
        tp::save_convention(s, actor, teacher_id, mode, start, options);
        return;
    }
    const auto conv = tp::convention_for_month(s, teacher_id, services::common::month_key(start));
    if (!conv || conv->mode != QLatin1String("MENSUEL") || conv->date_debut > start)
        tp::save_convention(s, actor, teacher_id, mode, start);
    tp::set_monthly_salary(s, actor, teacher_id, value, start);
}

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
