#pragma once
// The role dialog: a new role's code, the labels in French and Arabic, and the permissions the role
// grants, ticked in the tree of areas. Saving replaces the role's whole permission set with the
// ticked codes; codes the actor does not hold cannot be changed in the tree.
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::users {

class PermissionTree;

// The code as stored: upper case, only letters, digits and "_" kept («resp ped-2» -> «RESPPED2»);
// the service applies it to whatever it is given.
using services::security::normalised_role_code;

class RoleDialog : public QDialog {
    Q_OBJECT
  public:
    RoleDialog(components::AppContext& ctx, std::optional<std::int64_t> role_id = std::nullopt,
               QWidget* parent = nullptr);

    // The ticked codes, in catalogue order.
    std::vector<QString> checked() const;
    void save();

  private:
    // Tests find the widgets by their names.
    components::AppContext& ctx;
    std::optional<std::int64_t> role_id;
    QLineEdit* code = nullptr;       // "role_code"
    QLineEdit* fr = nullptr;         // "role_label_fr"
    QLineEdit* ar = nullptr;         // "role_label_ar"
    PermissionTree* tree = nullptr;  // "perm_tree"
    components::FormState state;
};

}  // namespace darsova::ui::users
