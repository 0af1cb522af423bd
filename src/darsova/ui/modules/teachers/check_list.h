#pragma once
// The tick lists of the teacher form (subjects, levels): one checkable item per entry, carrying
// the entry's identifier, never selectable, so a click only ticks.
#include <QListWidget>
#include <QString>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace darsova::ui::teachers {

// A new list with one item per (text, identifier), in order, ticked when its identifier is in
// `checked`.
QListWidget* check_list(const std::vector<std::pair<QString, std::int64_t>>& items,
                        const std::set<std::int64_t>& checked);
// The identifiers of the ticked items, in list order.
std::vector<std::int64_t> checked_ids(const QListWidget* w);
// The identifiers of every item, ticked or not: what the list can show.
std::set<std::int64_t> listed_ids(const QListWidget* w);

}  // namespace darsova::ui::teachers
