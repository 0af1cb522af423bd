#pragma once
// The roles of the centre with how many permissions each grants and how many accounts hold it;
// a new role, the selected role in the role dialog, and switching a role on or off. The
// administrator's role is locked. Built without reading: refresh() reads, on first show.
#include <QPushButton>
#include <QWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::users {

class RolesTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit RolesTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Every role, by code; a failed read is said and empties the list.
    void refresh() override;

    void new_role();
    void edit();
    void toggle();

  private:
    // Tests find the widgets by their names.
    components::AppContext& ctx;
    components::DataTable* table = nullptr;  // "roles_table", row identifier: the role's id
    QPushButton* btn_new = nullptr;          // "roles_new"
    QPushButton* btn_edit = nullptr;         // "roles_edit"
    QPushButton* btn_toggle = nullptr;       // "roles_toggle"
};

}  // namespace darsova::ui::users
