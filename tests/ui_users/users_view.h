#pragma once
// The accounts tab's and the account dialog's widgets, found by name (they keep them to
// themselves); a name they do not carry fails the test (MissingChild).
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/users/user_dialog.h"
#include "darsova/ui/modules/users/users_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct UsersTabView {
    explicit UsersTabView(const ui::users::UsersTab& tab)
        : table(child<ui::components::DataTable>(tab, "users_table")),
          btn_new(child<QPushButton>(tab, "users_new")),
          btn_edit(child<QPushButton>(tab, "users_edit")),
          btn_reset(child<QPushButton>(tab, "users_reset")),
          btn_toggle(child<QPushButton>(tab, "users_toggle")),
          btn_own(child<QPushButton>(tab, "users_own_password")) {}
    ui::components::DataTable* table;
    QPushButton* btn_new;
    QPushButton* btn_edit;
    QPushButton* btn_reset;
    QPushButton* btn_toggle;
    QPushButton* btn_own;
};
inline UsersTabView users_view(const ui::users::UsersTab& tab) {
    return UsersTabView(tab);
}

// The password fields exist only for a new account: null when the dialog has none.
struct UserDialogView {
    explicit UserDialogView(const ui::users::UserDialog& dlg)
        : name(child<QLineEdit>(dlg, "user_full_name")),
          username(child<QLineEdit>(dlg, "user_username")),
          role(child<QComboBox>(dlg, "user_role")),
          pw1(password(dlg, "user_password")),
          pw2(password(dlg, "user_password_again")) {}
    QLineEdit* name;
    QLineEdit* username;
    QComboBox* role;
    QLineEdit* pw1;
    QLineEdit* pw2;

  private:
    static QLineEdit* password(const ui::users::UserDialog& dlg, const char* field) {
        const bool none =
            ui::components::children_named<QLineEdit>(dlg, QString::fromLatin1(field)).isEmpty();
        return none ? nullptr : child<QLineEdit>(dlg, field);
    }
};
inline UserDialogView user_view(const ui::users::UserDialog& dlg) {
    return UserDialogView(dlg);
}

}  // namespace darsova::testing
