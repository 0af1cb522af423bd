#pragma once
// The roles tab's and the role dialog's widgets, found by name (they keep them to themselves); a
// name they do not carry fails the test (MissingChild).
#include <QLineEdit>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/users/permission_tree.h"
#include "darsova/ui/modules/users/role_dialog.h"
#include "darsova/ui/modules/users/roles_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct RolesTabView {
    explicit RolesTabView(const ui::users::RolesTab& tab)
        : table(child<ui::components::DataTable>(tab, "roles_table")),
          btn_new(child<QPushButton>(tab, "roles_new")),
          btn_edit(child<QPushButton>(tab, "roles_edit")),
          btn_toggle(child<QPushButton>(tab, "roles_toggle")) {}
    ui::components::DataTable* table;
    QPushButton* btn_new;
    QPushButton* btn_edit;
    QPushButton* btn_toggle;
};
inline RolesTabView roles_view(const ui::users::RolesTab& tab) {
    return RolesTabView(tab);
}

struct RoleDialogView {
    explicit RoleDialogView(const ui::users::RoleDialog& dlg)
        : code(child<QLineEdit>(dlg, "role_code")),
          fr(child<QLineEdit>(dlg, "role_label_fr")),
          ar(child<QLineEdit>(dlg, "role_label_ar")),
          tree(child<ui::users::PermissionTree>(dlg, "perm_tree")) {}
    QLineEdit* code;
    QLineEdit* fr;
    QLineEdit* ar;
    ui::users::PermissionTree* tree;
};
inline RoleDialogView role_view(const ui::users::RoleDialog& dlg) {
    return RoleDialogView(dlg);
}

}  // namespace darsova::testing
