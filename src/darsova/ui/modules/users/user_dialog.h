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

    components::AppContext& ctx;
    // After a successful save: the account saved (the new one after a creation).
    std::optional<std::int64_t> user_id;
    QLineEdit* name = nullptr;
    QLineEdit* username = nullptr;
    QComboBox* role = nullptr;
    QLineEdit* pw1 = nullptr;  // only for a new account
    QLineEdit* pw2 = nullptr;
    components::FormState state;
};

}  // namespace darsova::ui::users
