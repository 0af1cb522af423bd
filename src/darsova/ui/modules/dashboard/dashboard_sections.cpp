/*
 * Holds the dashboard's card plan as one fixed table, with two separate key lists that decide how
 * a value is shown. A key gets its place from SECTIONS and its look from kMoney or kWarn. One
 * found in neither list is a plain count, as "late_count" would be without its entry in kWarn.
 */
#include "darsova/ui/modules/dashboard/dashboard_sections.h"

#include <algorithm>
#include <array>

#include "darsova/ui/theme.h"

namespace darsova::ui::dashboard {

namespace {

template <std::size_t N>
bool among(const std::array<const char*, N>& keys, const QString& key) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == QLatin1String(k); });
}

// The size is written out: a key too many does not compile, and one too few leaves a null entry at
// the end.
constexpr std::array<const char*, 5> kMoney = {"receipts_month", "expenses_month", "outstanding",
                                               "payroll_teachers", "payroll_drivers"};
constexpr std::array<const char*, 6> kWarn = {"groups_full",     "parent_alerts",    "late_count",
                                              "permits_expired", "permits_expiring", "drivers_unpaid"};

}  // namespace

const std::vector<Section>& SECTIONS() {
    // Built at the first call and shared from then on, so references to it stay valid.
    static const std::vector<Section> sections = {
        {"dashboard.section_pedagogy",
         theme::ACCENT,
         {"students_registered", "new_registrations", "groups", "groups_full", "teachers", "sessions_today",
          "present_today", "absent_today", "absences_month", "teacher_absences_month", "parent_alerts"}},
        {"dashboard.section_finance",
         theme::SUCCESS,
         {"receipts_month", "expenses_month", "outstanding", "late_count", "payroll_teachers",
          "payroll_drivers"}},
        {TRANSPORT_SECTION,
         theme::WARNING,
         {"transport_students", "transport_groups", "vehicles", "drivers_active", "permits_expired",
          "permits_expiring", "drivers_paid", "drivers_partial", "drivers_unpaid"}},
    };
    return sections;
}

bool is_money_kpi(const QString& key) {
    return among(kMoney, key);
}

bool is_warn_kpi(const QString& key) {
    return among(kWarn, key);
}

}  // namespace darsova::ui::dashboard
