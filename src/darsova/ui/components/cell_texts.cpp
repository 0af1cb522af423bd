/*
 * Looks each value up in the map of its kind and formats it only on a miss. The references
 * returned point into the maps, whose nodes do not move on later inserts, so they hold while the
 * object lives.
 */
#include "darsova/ui/components/cell_texts.h"

#include <cstdint>
#include <functional>

#include "darsova/ui/components/widgets.h"

namespace darsova::ui::components {

// Without the factor 31, any mantissa whose two 64-bit halves are equal would cancel to zero.
std::size_t CellTexts::AmountHash::operator()(const std::pair<Decimal::Int, int>& key) const noexcept {
    const auto bits = static_cast<unsigned __int128>(key.first);
    const std::hash<std::uint64_t> h;
    return h(static_cast<std::uint64_t>(bits)) ^ (h(static_cast<std::uint64_t>(bits >> 64)) * 31) ^
           (static_cast<std::size_t>(key.second) << 1);
}

const QString& CellTexts::money(const Decimal& amount) {
    const std::pair<Decimal::Int, int> key(amount.mantissa(), amount.scale());
    auto it = money_.find(key);
    if (it == money_.end()) it = money_.emplace(key, fmt_money(amount)).first;
    return it->second;
}

const QString& CellTexts::date(const QDate& day) {
    auto it = dates_.find(day);
    if (it == dates_.end()) it = dates_.emplace(day, fmt_date(day)).first;
    return it->second;
}

}  // namespace darsova::ui::components
