// The users tab: the list, the managing buttons, a new password for another user, one's own
// password after the current one, and enabling or disabling an account.
#include <gtest/gtest.h>

#include "darsova/database/models/admin.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/users/users_tab.h"
#include "support/actors.h"
#include "users_support.h"
#include "users_view.h"

namespace darsova::testing::users_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::users::UsersTab;
namespace sec = services::security;

// Clicks the tab's real buttons while ScriptedPrompts supplies the answers and records what was
// asked or said, then compares the table with the stored accounts. Answers are queued before the
// click, in the order the prompts will ask for them. The table starts empty, so a test that needs
// rows calls refresh() first and selects by account id. Changing one's own password finishes in
// the background, so those tests wait before they check anything.
class UsersTabTest : public UsersScreenTest {
  protected:
    static std::vector<QStringList> shown(const UsersTab& tab) {
        return users_view(tab).table->rows_for_export().second;
    }
    // Finds the row by its second column, the sign-in name; the others are full name, role, status
    // and last sign-in. value(1) gives an empty text on a short row instead of failing, and an
    // unknown name gives an empty list, so a missing account shows up as a failed comparison.
    static QStringList row_of(const UsersTab& tab, const QString& username) {
        for (const auto& r : shown(tab))
            if (r.value(1) == username) return r;
        return {};
    }
    QString stored_hash(Id user) {
        return read([&](db::Session& s) { return db::get<models::Utilisateur>(s, user).mot_de_passe_hash; });
    }
};

TEST_F(UsersTabTest, ListsEveryAccountByFullName) {
    ScriptedPrompts prompts;
    const Id zineb =
        add_user(QStringLiteral("Zineb Alaoui"), QStringLiteral("zineb"), QStringLiteral("COMPTABILITE"));
    add_user(QStringLiteral("Amine Bennani"), QStringLiteral("amine"), QStringLiteral("SECRETARIAT"));
    write([&](db::Session& s) {
        auto u = db::get<models::Utilisateur>(s, zineb);
        u.actif = false;
        // Single digits and odd seconds make the format visible: 08:05:09 on 4 March must read
        // "04/03/2026 08:05", padded, day first and without the seconds.
        u.derniere_connexion = QDateTime(QDate(2026, 3, 4), QTime(8, 5, 9));
        db::update(s, u);
    });
    auto ctx = context(every_permission());
    UsersTab tab(ctx);
    EXPECT_TRUE(shown(tab).empty());  // built without reading
    tab.refresh();
    const auto rows = shown(tab);
    QStringList names;
    for (const auto& r : rows) names << r[0];
    // The list also holds the accounts made by SetUp and context(), so it is compared with a
    // sorted copy of itself and not with fixed names. QString's operator< goes by character code,
    // not by language rules; a test name with an accented first letter would sort after Z here.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(row_of(tab, "amine"), (QStringList{"Amine Bennani", "amine", QString::fromUtf8("Secrétariat"),
                                                 i18n::tr("status.ACTIF"), ""}));
    EXPECT_EQ(row_of(tab, "zineb"), (QStringList{"Zineb Alaoui", "zineb", QString::fromUtf8("Comptabilité"),
                                                 i18n::tr("users.disabled"), "04/03/2026 08:05"}));
}

// Without "utilisateurs.gerer" the four managing buttons are disabled; one's own password stays.
// With no row selected the row actions do nothing and say nothing.
TEST_F(UsersTabTest, ButtonsFollowTheRightAndRowActionsNeedARow) {
    ScriptedPrompts prompts;
    auto reader = context(every_permission_but({"utilisateurs.gerer"}));
    UsersTab limited(reader);
    const auto lv = users_view(limited);
    for (auto* b : {lv.btn_new, lv.btn_edit, lv.btn_reset, lv.btn_toggle})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(lv.btn_own->isEnabled());

    auto ctx = context(every_permission());
    UsersTab tab(ctx);
    const auto v = users_view(tab);
    tab.refresh();
    // Clears the current row after the refresh, whatever the refresh selected, so that the three
    // clicks meet a table without a selection.
    v.table->view()->setCurrentIndex({});
    for (auto* b : {v.btn_edit, v.btn_reset, v.btn_toggle}) b->click();
    EXPECT_TRUE(prompts.calls().empty());
}

// The new password of another user: a cancel at either prompt, two different texts or an empty
// text call no service; a short one is refused; a good one is stored, said, and the list reloads
// with the same row selected.
TEST_F(UsersTabTest, ResetsAnotherUsersPassword) {
    const Id amine =
        add_user(QStringLiteral("Amine Bennani"), QStringLiteral("amine"), QStringLiteral("SECRETARIAT"));
    auto ctx = context(every_permission());
    UsersTab tab(ctx);
    const auto v = users_view(tab);
    tab.refresh();
    // answers are the replies in the order the prompts appear, with nullopt for a cancel.
    // prompts_shown is how many text prompts must have appeared, so a cancel at the first one
    // gives 1.
    struct Case {
        std::vector<std::optional<QString>> answers;
        int prompts_shown;
        QStringList warnings;
        bool stored;
    };
    const QStringList mismatch{i18n::tr("errors.password_mismatch")};
    // The fourth case has two equal empty texts: both prompts appear, yet no warning follows. That
    // differs from the account dialog, where an empty password is refused as too short.
    const Case cases[] = {
        {{std::nullopt}, 1, {}, false},
        {{QStringLiteral("nouveau-123"), std::nullopt}, 2, {}, false},
        {{QStringLiteral("nouveau-123"), QStringLiteral("nouveau-124")}, 2, mismatch, false},
        {{QString(), QString()}, 2, {}, false},
        {{QStringLiteral("court77"), QStringLiteral("court77")},
         2,
         {i18n::tr("errors.password_too_short")},
         false},
        {{QStringLiteral("nouveau-123"), QStringLiteral("nouveau-123")}, 2, {}, true},
    };
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        for (const auto& a : c.answers) prompts.answer_text(a);
        v.table->select_id(amine);
        // Read again for each case, so the comparison covers this click alone and the cases do not
        // depend on their order.
        const QString before = stored_hash(amine);
        v.btn_reset->click();
        EXPECT_EQ(prompts.count(PromptKind::Text), c.prompts_shown);
        EXPECT_EQ(prompts.texts(PromptKind::Warn), c.warnings);
        EXPECT_EQ(stored_hash(amine) != before, c.stored);
        EXPECT_EQ(prompts.texts(PromptKind::Info),
                  c.stored ? QStringList{i18n::tr("users.password_changed")} : QStringList{});
        if (c.stored) {
            EXPECT_TRUE(sec::verify_password(QStringLiteral("nouveau-123"), stored_hash(amine)));
            // Checked by id, since the list has been reloaded since select_id and a row position
            // would prove nothing.
            EXPECT_EQ(v.table->selected_id().toLongLong(), amine);
        }
    }
}

// One's own password: the current one first. A wrong one is refused and counted towards the lock,
// with a journal record, and nothing changes; the right one changes only the actor's own account,
// whatever row is selected.
TEST_F(UsersTabTest, OwnPasswordNeedsTheCurrentOne) {
    const Id me =
        add_user(QStringLiteral("Sara Idrissi"), QStringLiteral("sara"), QStringLiteral("SECRETARIAT"));
    const Id other =
        add_user(QStringLiteral("Amine Bennani"), QStringLiteral("amine"), QStringLiteral("SECRETARIAT"));
    // Built by hand because context() acts through an account of its own, while this test needs
    // the actor to be the account whose password is known to be PASSWORD.
    ui::components::AppContext ctx{actor_of(me), std::nullopt};
    UsersTab tab(ctx);
    const auto v = users_view(tab);
    tab.refresh();
    v.table->select_id(other);
    const QString mine = stored_hash(me);
    const QString theirs = stored_hash(other);
    {
        ScriptedPrompts prompts;
        prompts.answer_text(QStringLiteral("pas-le-bon"))
            .answer_text(QStringLiteral("nouveau-123"))
            .answer_text(QStringLiteral("nouveau-123"));
        v.btn_own->click();
        // Without this wait the checks below could run before the warning was shown or the failed
        // attempt stored.
        ui::components::wait_for_background();
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.current_password_wrong")});
        EXPECT_EQ(prompts.count(PromptKind::Info), 0);
        EXPECT_EQ(stored_hash(me), mine);
        // The account is new, so the counter goes from 0 to 1. The attempt is stored although the
        // password change itself is refused.
        EXPECT_EQ(count("SELECT tentatives_echec FROM UTILISATEURS WHERE id = ?", me), 1);
        EXPECT_EQ(
            count("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'CONNEXION_ECHEC' AND entite_id = ?",
                  me),
            1);
    }
    {
        ScriptedPrompts prompts;
        prompts.answer_text(PASSWORD)
            .answer_text(QStringLiteral("nouveau-123"))
            .answer_text(QStringLiteral("nouveau-123"));
        v.btn_own->click();
        ui::components::wait_for_background();
        EXPECT_EQ(prompts.count(PromptKind::Warn), 0)
            << prompts.texts(PromptKind::Warn).join(" | ").toStdString();
        EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("users.password_changed")});
        EXPECT_TRUE(sec::verify_password(QStringLiteral("nouveau-123"), stored_hash(me)));
        EXPECT_EQ(stored_hash(other), theirs);
    }
    {
        // A cancelled current-password prompt asks nothing more.
        ScriptedPrompts prompts;
        // Just one answer is queued, and the count of 1 shows that the prompts for the new
        // password did not follow.
        prompts.answer_text(std::nullopt);
        v.btn_own->click();
        EXPECT_EQ(prompts.count(PromptKind::Text), 1);
        EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
    }
}

// The five wrong current passwords in a row lock the account like five failed sign-ins; while it
// is locked even the right one is refused.
TEST_F(UsersTabTest, GuessingTheCurrentPasswordLocksTheAccount) {
    const Id me =
        add_user(QStringLiteral("Sara Idrissi"), QStringLiteral("sara"), QStringLiteral("SECRETARIAT"));
    ui::components::AppContext ctx{actor_of(me), std::nullopt};
    UsersTab tab(ctx);
    const auto v = users_view(tab);
    // Runs one turn more than the limit. With five allowed failures, turns 0 to 4 type "devine-0"
    // to "devine-4" and turn 5 types the right password. The fifth wrong guess still gets the
    // ordinary message; the lock shows only on the turn after it.
    for (int i = 0; i <= sec::MAX_FAILED_LOGINS; ++i) {
        ScriptedPrompts prompts;
        const bool last = i == sec::MAX_FAILED_LOGINS;
        prompts.answer_text(last ? PASSWORD : QStringLiteral("devine-%1").arg(i))
            .answer_text(QStringLiteral("nouveau-123"))
            .answer_text(QStringLiteral("nouveau-123"));
        v.btn_own->click();
        ui::components::wait_for_background();
        const QString expected =
            last ? i18n::tr("errors.account_locked", {{QStringLiteral("minutes"), sec::LOCK_MINUTES}})
                 : i18n::tr("errors.current_password_wrong");
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{expected}) << i;
    }
    // The new password was queued on every turn, including the last with the right current one, so
    // this shows that none of them stored it.
    EXPECT_FALSE(sec::verify_password(QStringLiteral("nouveau-123"), read([&](db::Session& s) {
                                          return db::get<models::Utilisateur>(s, me).mot_de_passe_hash;
                                      })));
}

// The confirmation names the account and follows its stored state; a declined one changes nothing;
// disabling oneself is refused.
TEST_F(UsersTabTest, TogglesAnAccountAfterConfirmation) {
    const Id amine =
        add_user(QStringLiteral("Amine Bennani"), QStringLiteral("amine"), QStringLiteral("SECRETARIAT"));
    auto ctx = context(every_permission());
    UsersTab tab(ctx);
    const auto v = users_view(tab);
    tab.refresh();
    // The expected question carries the account's full name, not its sign-in name.
    const auto name = [](const char* key) {
        return i18n::tr(key, {{QStringLiteral("name"), QStringLiteral("Amine Bennani")}});
    };
    {
        ScriptedPrompts prompts;
        prompts.answer_confirm(false);
        v.table->select_id(amine);
        v.btn_toggle->click();
        EXPECT_EQ(prompts.texts(PromptKind::Confirm), QStringList{name("users.confirm_disable")});
        EXPECT_EQ(count("SELECT actif FROM UTILISATEURS WHERE id = ?", amine), 1);
    }
    // The two turns depend on each other: the first disables the account left active by the
    // declined question, and the second finds it disabled and must ask about enabling. Swapping
    // them would make both questions wrong.
    for (const auto& [key, status] : {std::pair{"users.confirm_disable", "users.disabled"},
                                      std::pair{"users.confirm_enable", "status.ACTIF"}}) {
        ScriptedPrompts prompts;
        prompts.answer_confirm(true);
        v.table->select_id(amine);
        v.btn_toggle->click();
        EXPECT_EQ(prompts.texts(PromptKind::Confirm), QStringList{name(key)});
        // No refresh() comes between the click and this line, so the toggle itself has to reload
        // the table.
        EXPECT_EQ(row_of(tab, "amine").value(3), i18n::tr(status));
    }
    ScriptedPrompts prompts;
    prompts.answer_confirm(true);
    // The actor is a stored account made by context() before the refresh, so it has a row of its
    // own to select.
    v.table->select_id(ctx.actor.id);
    v.btn_toggle->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.cannot_disable_self")});
    EXPECT_EQ(count("SELECT actif FROM UTILISATEURS WHERE id = ?", ctx.actor.id), 1);
}

}  // namespace
}  // namespace darsova::testing::users_ui
