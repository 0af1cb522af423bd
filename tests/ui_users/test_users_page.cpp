// The users page: its tabs follow the actor's rights, and only the tab in front is read.
#include <gtest/gtest.h>

#include <QTabWidget>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/users/audit_tab.h"
#include "darsova/ui/modules/users/roles_tab.h"
#include "darsova/ui/modules/users/users_page.h"
#include "darsova/ui/modules/users/users_tab.h"
#include "roles_view.h"
#include "support/actors.h"
#include "support/statement_count.h"
#include "users_support.h"
#include "users_view.h"

namespace darsova::testing::users_ui {
namespace {

using ui::components::LazyTab;
using ui::components::ScriptedPrompts;
using ui::users::UsersPage;

// Builds the whole page, moves its tab bar by index and looks at what each tab has built or shows.
// The tabs are LazyTab wrappers, so built() tells whether the content exists, while the exported
// rows tell whether it was read again. The order of moves matters: a row added while another tab
// is in front makes the users tab stale, and only coming back to it shows the difference.
class UsersPageTest : public UsersScreenTest {
  protected:
    static QTabWidget* tabs(const UsersPage& page) { return child<QTabWidget>(page, "users_tabs"); }
    static LazyTab* tab(const UsersPage& page, const char* name) { return child<LazyTab>(page, name); }
    static QStringList titles(const UsersPage& page) {
        QStringList out;
        for (int i = 0; i < tabs(page)->count(); ++i) out << tabs(page)->tabText(i);
        return out;
    }
};

TEST_F(UsersPageTest, TheAuditTabExistsOnlyForThoseWhoMayReadTheJournal) {
    ScriptedPrompts prompts;
    auto without = context(every_permission_but({"audit.voir"}));
    UsersPage page(without);
    EXPECT_EQ(titles(page), i18n::tr_all({"users.tab_users", "users.tab_roles"}));
    EXPECT_EQ(page.audit(), nullptr);
    page.refresh();
    // Index 1 is the last tab for this actor. Both tabs have now been in front, so an AuditTab
    // built by either step would be found.
    tabs(page)->setCurrentIndex(1);
    EXPECT_FALSE(page.findChild<ui::users::AuditTab*>());

    auto with = context(every_permission());
    UsersPage full(with);
    EXPECT_EQ(titles(full), i18n::tr_all({"users.tab_users", "users.tab_roles", "users.tab_audit"}));
    EXPECT_TRUE(prompts.calls().empty());
}

// Building reads nothing; a refresh reads the tab in front, and bringing another tab forward reads
// that one only, the others keeping what they showed.
TEST_F(UsersPageTest, OnlyTheTabInFrontIsRead) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    std::unique_ptr<UsersPage> page;
    // The page is declared outside the lambda so that it outlives the count, which covers the
    // construction alone.
    EXPECT_EQ(statements_run([&] { page = std::make_unique<UsersPage>(ctx); }), 0);
    EXPECT_FALSE(tab(*page, "users_tab_roles")->built());
    page->refresh();
    EXPECT_FALSE(users_view(*page->users()).table->rows_for_export().second.empty());
    EXPECT_FALSE(tab(*page, "users_tab_roles")->built());
    EXPECT_FALSE(tab(*page, "users_tab_audit")->built());

    tabs(*page)->setCurrentIndex(1);
    EXPECT_FALSE(roles_view(*page->roles()).table->rows_for_export().second.empty());
    add_user(QStringLiteral("Nouvelle"), QStringLiteral("nouvelle"), QStringLiteral("SECRETARIAT"));
    // Taken after the insertion but from the table as it stands, so it is still the old number.
    // With n rows shown here, the audit tab in front leaves n, and the return to index 0 gives n +
    // 1.
    const auto before = users_view(*page->users()).table->rows_for_export().second.size();
    tabs(*page)->setCurrentIndex(2);
    EXPECT_TRUE(tab(*page, "users_tab_audit")->built());
    EXPECT_EQ(users_view(*page->users()).table->rows_for_export().second.size(), before);
    tabs(*page)->setCurrentIndex(0);
    EXPECT_EQ(users_view(*page->users()).table->rows_for_export().second.size(), before + 1);
    EXPECT_TRUE(prompts.calls().empty());
}

}  // namespace
}  // namespace darsova::testing::users_ui
