#include "darsova/ui/modules/users/permission_tree.h"

#include <map>

#include "darsova/database/access_catalogue.h"
#include "darsova/i18n/translation.h"

namespace darsova::ui::users {

namespace {

constexpr int CODE_ROLE = Qt::UserRole;

bool changeable(const QTreeWidgetItem* item) {
    return item->flags().testFlag(Qt::ItemIsEnabled);
}

}  // namespace

PermissionTree::PermissionTree(const std::set<QString>& ticked,
                               const std::function<bool(const QString&)>& may_change, QWidget* parent)
    : QTreeWidget(parent) {
    setObjectName(QStringLiteral("perm_tree"));
    setColumnCount(1);
    setHeaderHidden(true);
    // An area can be changed through any of its codes the actor may change. Decided before its
    // codes are added: a code added under a disabled item is disabled with it.
    std::set<QString> open_areas;
    for (const auto& p : db::PERMISSIONS())
        if (may_change(p.code)) open_areas.insert(p.area);
    std::map<QString, QTreeWidgetItem*> areas;
    for (const auto& p : db::PERMISSIONS()) {
        auto& area = areas[p.area];
        if (!area) {
            area = new QTreeWidgetItem(this, {i18n::tr(QStringLiteral("perm_module.") + p.area)});
            Qt::ItemFlags flags = area->flags() | Qt::ItemIsUserCheckable;
            if (!open_areas.count(p.area)) flags &= ~Qt::ItemIsEnabled;
            area->setFlags(flags);
        }
        // Each code has its own label; the code itself tells apart two that read alike.
        auto* item = new QTreeWidgetItem(
            area, {i18n::tr(QStringLiteral("perm.") + p.code) + QStringLiteral("  (") + p.code + u')'});
        item->setData(0, CODE_ROLE, p.code);
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
        if (!may_change(p.code)) flags &= ~Qt::ItemIsEnabled;
        item->setFlags(flags);
        item->setCheckState(0, ticked.count(p.code) ? Qt::Checked : Qt::Unchecked);
    }
    for (int i = 0; i < topLevelItemCount(); ++i) show_area_state(topLevelItem(i));
    expandAll();
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { on_changed(item); });
}

std::vector<QString> PermissionTree::checked() const {
    std::vector<QString> out;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const auto* area = topLevelItem(i);
        for (int j = 0; j < area->childCount(); ++j) {
            const auto* item = area->child(j);
            if (item->checkState(0) == Qt::Checked) out.push_back(item->data(0, CODE_ROLE).toString());
        }
    }
    return out;
}

QTreeWidgetItem* PermissionTree::code_item(const QString& code) const {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* area = topLevelItem(i);
        for (int j = 0; j < area->childCount(); ++j)
            if (area->child(j)->data(0, CODE_ROLE).toString() == code) return area->child(j);
    }
    return nullptr;
}

void PermissionTree::on_changed(QTreeWidgetItem* item) {
    if (syncing_) return;
    syncing_ = true;
    if (item->parent()) {
        show_area_state(item->parent());
    } else {
        // Ticking an area ticks the codes the actor may change; when those are all ticked already
        // (the box showed partly ticked because of codes out of reach), the same click unticks them.
        bool all_ticked = true;
        for (int j = 0; j < item->childCount(); ++j) {
            const auto* c = item->child(j);
            if (changeable(c) && c->checkState(0) != Qt::Checked) all_ticked = false;
        }
        const Qt::CheckState target =
            item->checkState(0) == Qt::Unchecked || all_ticked ? Qt::Unchecked : Qt::Checked;
        for (int j = 0; j < item->childCount(); ++j)
            if (changeable(item->child(j))) item->child(j)->setCheckState(0, target);
        show_area_state(item);
    }
    syncing_ = false;
}

void PermissionTree::show_area_state(QTreeWidgetItem* area) {
    int ticked = 0;
    for (int j = 0; j < area->childCount(); ++j)
        if (area->child(j)->checkState(0) == Qt::Checked) ++ticked;
    const Qt::CheckState state = ticked == 0                    ? Qt::Unchecked
                                 : ticked == area->childCount() ? Qt::Checked
                                                                : Qt::PartiallyChecked;
    const bool was = syncing_;
    syncing_ = true;
    area->setCheckState(0, state);
    syncing_ = was;
}

}  // namespace darsova::ui::users
