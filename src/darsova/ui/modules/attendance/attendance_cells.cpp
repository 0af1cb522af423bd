#include "darsova/ui/modules/attendance/attendance_cells.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace darsova::ui::attendance {

QTableWidgetItem* text_item(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

QTableWidgetItem* check_item(bool checked, bool enabled) {
    auto* item = new QTableWidgetItem;
    item->setFlags(enabled ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void check_grid(QTableView* view) {
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(36);
    view->setAlternatingRowColors(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->setMinimumHeight(150);
}

QTableWidget* check_table(const QStringList& headers, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    check_grid(table);
    return table;
}

}  // namespace darsova::ui::attendance
