#pragma once
// The account dialog: full name, user name (only for a new account) and role, and for a new
// account its password typed twice. One service call saves it.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/services/security/user_reads.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::users {

// The roles as combo entries: the label in the interface language, the code as data.
std::vector<components::ComboItem> roles_items(
    const std::vector<services::security::reads::RoleChoice>& roles);

class UserDialog : public QDialog {
    Q_OBJECT
  public:
    UserDialog(components::AppContext& ctx, std::optional<std::int64_t> user_id = std::nullopt,
               QWidget* parent = nullptr);
    void save();
    // After a successful save: the account saved (the new one after a creation).
    std::optional<std::int64_t> saved_user() const { return user_id; }

  private:
    // Tests find the widgets by their names.
    components::AppContext& ctx;
    std::optional<std::int64_t> user_id;
    QLineEdit* name = nullptr;      // "user_full_name"
    QLineEdit* username = nullptr;  // "user_username"
    QComboBox* role = nullptr;      // "user_role"
    QLineEdit* pw1 = nullptr;       // "user_password", only for a new account
    QLineEdit* pw2 = nullptr;       // "user_password_again"
    components::FormState state;
};

}  // namespace darsova::ui::users
