/*
 * Keeps each identifier in its item's user data and the tick in the check state, so the two
 * readers work from the widget alone.
 */
#include "darsova/ui/modules/teachers/check_list.h"

namespace darsova::ui::teachers {

QListWidget* check_list(const std::vector<std::pair<QString, std::int64_t>>& items,
                        const std::set<std::int64_t>& checked) {
    auto* list = new QListWidget;
    for (const auto& [text, id] : items) {
        // Passing the list as parent appends the item to it and hands it the ownership.
        auto* item = new QListWidgetItem(text, list);
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(id));
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(checked.count(id) ? Qt::Checked : Qt::Unchecked);
    }
    return list;
}

std::vector<std::int64_t> checked_ids(const QListWidget* w) {
    std::vector<std::int64_t> out;
    for (int i = 0; i < w->count(); ++i) {
        const QListWidgetItem* item = w->item(i);
        if (item->checkState() == Qt::Checked) out.push_back(item->data(Qt::UserRole).toLongLong());
    }
    return out;
}

// The set sorts the identifiers and merges duplicates, so list order is lost here, unlike in
// checked_ids().
std::set<std::int64_t> listed_ids(const QListWidget* w) {
    std::set<std::int64_t> out;
    for (int i = 0; i < w->count(); ++i) out.insert(w->item(i)->data(Qt::UserRole).toLongLong());
    return out;
}

}  // namespace darsova::ui::teachers
