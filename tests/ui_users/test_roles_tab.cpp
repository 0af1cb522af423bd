// The roles tab: the counts it shows, the administrator's locked role, and switching a role.
#include <gtest/gtest.h>

#include "darsova/database/access_catalogue.h"
#include "darsova/database/models.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/users/role_dialog.h"
#include "darsova/ui/modules/users/roles_tab.h"
#include "roles_view.h"
#include "support/actors.h"
#include "users_support.h"

namespace darsova::testing::users_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::users::RolesTab;

class RolesTabTest : public UsersScreenTest {
  protected:
    static QStringList row_of(const RolesTab& tab, const QString& code) {
        for (const auto& r : roles_view(tab).table->rows_for_export().second)
            if (r.value(0) == code) return r;
        return {};
    }
};

// Each role with its permission count and every account holding it, disabled ones included.
TEST_F(RolesTabTest, ShowsWhatEachRoleGrantsAndWhoHoldsIt) {
    ScriptedPrompts prompts;
    const Id a = add_user(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("PEDAGOGIE"));
    add_user(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("PEDAGOGIE"));
    write([&](db::Session& s) { services::security::set_user_active(s, admin, a, false); });
    auto ctx = context(every_permission());
    RolesTab tab(ctx);
    const auto v = roles_view(tab);
    tab.refresh();
    const auto perms = role_codes(role_id(QStringLiteral("PEDAGOGIE"))).size();
    const auto& seeded = db::DEFAULT_ROLES().back();  // PEDAGOGIE
    ASSERT_EQ(seeded.code, QStringLiteral("PEDAGOGIE"));
    EXPECT_EQ(row_of(tab, "PEDAGOGIE"), (QStringList{"PEDAGOGIE", seeded.libelle_fr, seeded.libelle_ar,
                                                     QString::number(perms), "2", i18n::tr("common.yes")}));
    QStringList codes;
    for (const auto& r : v.table->rows_for_export().second) codes << r[0];
    EXPECT_EQ(codes, (QStringList{"ADMIN", "COMPTABILITE", "DIRECTION", "PEDAGOGIE", "SECRETARIAT"}));
}

// The administrator's role opens no dialog, by the button or a double-click, and cannot be
// switched; without the managing right a double-click opens nothing and says nothing.
TEST_F(RolesTabTest, TheAdministratorsRoleIsLocked) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RolesTab tab(ctx);
    const auto v = roles_view(tab);
    tab.refresh();
    bool opened = false;
    when_modal([&](QWidget* w) {
        opened = true;
        static_cast<QDialog*>(w)->reject();
    });
    v.table->select_id(role_id(QStringLiteral("ADMIN")));
    v.btn_edit->click();
    emit v.table->view()->doubleClicked(v.table->view()->currentIndex());
    v.btn_toggle->click();
    settle();
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList(2, i18n::tr("errors.admin_role_locked")));
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.admin_role_locked")});

    ScriptedPrompts quiet;
    auto reader = context(every_permission_but({"utilisateurs.gerer"}));
    RolesTab limited(reader);
    const auto lv = roles_view(limited);
    limited.refresh();
    for (auto* b : {lv.btn_new, lv.btn_edit, lv.btn_toggle}) EXPECT_FALSE(b->isEnabled());
    lv.table->select_id(role_id(QStringLiteral("SECRETARIAT")));
    emit lv.table->view()->doubleClicked(lv.table->view()->currentIndex());
    settle();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(quiet.calls().empty());
}

// Switching off a role an active account holds is refused; one held only by a disabled account
// goes off and comes back on at once, the same row staying selected.
TEST_F(RolesTabTest, SwitchesARoleNobodyActiveHolds) {
    const Id a = add_user(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("PEDAGOGIE"));
    auto ctx = context(every_permission());
    RolesTab tab(ctx);
    const auto v = roles_view(tab);
    tab.refresh();
    const Id role = role_id(QStringLiteral("PEDAGOGIE"));
    {
        ScriptedPrompts prompts;
        v.table->select_id(role);
        v.btn_toggle->click();
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.role_in_use")});
    }
    write([&](db::Session& s) { services::security::set_user_active(s, admin, a, false); });
    for (const char* shown : {"common.no", "common.yes"}) {
        ScriptedPrompts prompts;
        v.table->select_id(role);
        v.btn_toggle->click();
        EXPECT_TRUE(prompts.calls().empty());
        EXPECT_EQ(row_of(tab, "PEDAGOGIE").value(5), i18n::tr(shown));
        EXPECT_EQ(v.table->selected_id().toLongLong(), role);
    }
}

}  // namespace
}  // namespace darsova::testing::users_ui
