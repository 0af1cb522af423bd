#pragma once
// The permissions of a role as a tree of boxes: one item per area of the catalogue, in catalogue
// order, holding one item per code. An area's box shows its codes' state (ticked, partly ticked,
// unticked) and ticks or unticks them all. A code the actor does not hold is shown but cannot be
// changed, since nobody gives what they do not hold: it keeps the state the role has.
#include <QString>
#include <QTreeWidget>
#include <functional>
#include <set>
#include <vector>

namespace darsova::ui::users {

class PermissionTree : public QTreeWidget {
    Q_OBJECT
  public:
    // `may_change(code)` tells whether the actor may tick or untick that code.
    PermissionTree(const std::set<QString>& ticked, const std::function<bool(const QString&)>& may_change,
                   QWidget* parent = nullptr);

    // The ticked codes in catalogue order; area items never count.
    std::vector<QString> checked() const;
    // The item of a code, or null.
    QTreeWidgetItem* code_item(const QString& code) const;

  private:
    void on_changed(QTreeWidgetItem* item);
    // The area's box from its codes' boxes.
    void show_area_state(QTreeWidgetItem* area);

    bool syncing_ = false;
};

}  // namespace darsova::ui::users
