#pragma once
// Which indicators the dashboard shows as cards, in which section and colour, which are amounts
// and which call for attention when they are not zero.
#include <QString>
#include <vector>

namespace darsova::ui::dashboard {

struct Section {
    const char* title_key;
    const char* color;
    std::vector<const char*> keys;  // in card order
};

// Pedagogy, finance, transport: 26 cards, no key in two sections.
const std::vector<Section>& SECTIONS();
// The section the page hides when the centre runs no transport.
inline constexpr const char* TRANSPORT_SECTION = "dashboard.section_transport";

// Keys shown as an amount in the active currency.
bool is_money_kpi(const QString& key);
// Keys shown in the danger colour when not zero (all counts).
bool is_warn_kpi(const QString& key);

}  // namespace darsova::ui::dashboard
