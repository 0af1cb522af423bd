#pragma once
// The width of the combos that list a whole centre (hundreds of groups or teachers): as wide as their
// longest entries, without measuring every entry each time the list is filled.
class QComboBox;

namespace darsova::ui::attendance {

// Stops the combo from sizing itself over all its entries; size_to_entries then gives its width.
void measure_by_longest(QComboBox* combo);

// Makes the combo at least as wide as its few longest entries (by length) need, and at least `floor`
// pixels: what sizing over every entry gives, since the widest texts are among the longest ones.
void size_to_entries(QComboBox* combo, int floor);

}  // namespace darsova::ui::attendance
