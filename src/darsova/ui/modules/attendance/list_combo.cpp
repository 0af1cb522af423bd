#include "darsova/ui/modules/attendance/list_combo.h"

#include <QComboBox>
#include <QFontMetrics>
#include <algorithm>
#include <vector>

namespace darsova::ui::attendance {

namespace {

// Entries measured: a proportional font may draw a slightly shorter text wider, never a much shorter one.
constexpr int MEASURED = 8;

}  // namespace

void measure_by_longest(QComboBox* combo) {
    // No minimum length either: the size hint is then the frame, padding and arrow alone.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(0);
}

void size_to_entries(QComboBox* combo, int floor) {
    std::vector<int> rows(static_cast<std::size_t>(combo->count()));
    for (int i = 0; i < combo->count(); ++i) rows[static_cast<std::size_t>(i)] = i;
    const auto longest = rows.begin() + std::min<std::ptrdiff_t>(MEASURED, std::ssize(rows));
    std::partial_sort(rows.begin(), longest, rows.end(),
                      [&](int a, int b) { return combo->itemText(a).size() > combo->itemText(b).size(); });
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (auto it = rows.begin(); it != longest; ++it)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(*it)));
    combo->setMinimumWidth(std::max(floor, combo->sizeHint().width() + widest));
}

}  // namespace darsova::ui::attendance
