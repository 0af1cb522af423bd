// The account dialog: its two shapes, what a creation and an edit send, and the refusals that
// leave it open with what was typed.
#include <gtest/gtest.h>

#include <QFormLayout>

#include "darsova/database/models/admin.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/users/user_dialog.h"
#include "support/actors.h"
#include "users_support.h"
#include "users_view.h"

namespace darsova::testing::users_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::users::UserDialog;

// Each test opens the account dialog, types into the widgets that user_view finds, calls save()
// and checks the outcome twice: in the dialog's result and in the database row. Warnings land in a
// ScriptedPrompts that stands before the dialog, so they can be compared as a list of texts. A
// refused save leaves the result other than Accepted, and the same dialog can then be corrected
// and saved again. After an accepted creation, saved_user() gives the id with which the row is
// read back.
class UserDialogTest : public UsersScreenTest {};

TEST_F(UserDialogTest, ANewAccountIsCreatedActiveWithTheChosenRole) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    UserDialog dlg(ctx);
    const auto v = user_view(dlg);
    EXPECT_EQ(dlg.windowTitle(), i18n::tr("users.new"));
    ASSERT_NE(v.pw1, nullptr);
    EXPECT_TRUE(v.username->isEnabled());
    // The preselected role is the last of the five entries checked below, so the dialog must pick
    // it by its code and not by leaving the list at its first entry.
    EXPECT_EQ(v.role->currentData().toString(), QStringLiteral("SECRETARIAT"));
    QStringList codes;
    for (int i = 0; i < v.role->count(); ++i) codes << v.role->itemData(i).toString();
    EXPECT_EQ(codes, (QStringList{"ADMIN", "COMPTABILITE", "DIRECTION", "PEDAGOGIE", "SECRETARIAT"}));

    v.name->setText(QStringLiteral("Nadia Chraibi"));
    // The spaces are typed on purpose: the row is later expected to hold "nadia", so the name has
    // to be trimmed on its way to the database.
    v.username->setText(QStringLiteral("  nadia "));
    v.role->setCurrentIndex(v.role->findData(QStringLiteral("PEDAGOGIE")));
    v.pw1->setText(QStringLiteral("motdepasse1"));
    v.pw2->setText(QStringLiteral("motdepasse2"));
    dlg.save();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.password_mismatch")});
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.saved_user());

    // Only the second password is typed again. This save can succeed only if the name, the role
    // and the first password survived the refusal.
    v.pw2->setText(QStringLiteral("motdepasse1"));
    dlg.save();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // Has to stop the test when empty, because the next statement dereferences the id.
    ASSERT_TRUE(dlg.saved_user());
    const auto u = read([&](db::Session& s) { return db::get<models::Utilisateur>(s, *dlg.saved_user()); });
    EXPECT_EQ(u.nom_utilisateur, QStringLiteral("nadia"));
    EXPECT_TRUE(u.actif);
    EXPECT_EQ(u.role_id, role_id(QStringLiteral("PEDAGOGIE")));
}

// Refusals of the service come once, as warnings, and leave the dialog open with its content.
TEST_F(UserDialogTest, RefusedCreationsKeepTheDialogOpen) {
    add_user(QStringLiteral("Nadia Chraibi"), QStringLiteral("nadia"), QStringLiteral("SECRETARIAT"));
    struct Case {
        const char* name;
        const char* username;
        const char* password;
        QString warning;
    };
    // The first case breaks two rules, a blank name and a five-letter password, yet expects the
    // name's warning alone. The third collides with the account added above once trimmed, and its
    // message carries the trimmed "nadia". "court77" shows that seven characters are still too
    // short.
    const Case cases[] = {
        {"   ", "karim", "court",
         i18n::tr("errors.field_required", {{QStringLiteral("field"), i18n::tr("users.full_name")}})},
        {"Karim", "  ", "motdepasse1",
         i18n::tr("errors.field_required", {{QStringLiteral("field"), i18n::tr("users.username")}})},
        {"Karim", " nadia ", "motdepasse1",
         i18n::tr("errors.username_taken", {{QStringLiteral("username"), QStringLiteral("nadia")}})},
        {"Karim", "karim", "court77", i18n::tr("errors.password_too_short")},
        {"Karim", "karim", "", i18n::tr("errors.password_too_short")},
    };
    auto ctx = context(every_permission());
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        UserDialog dlg(ctx);
        const auto v = user_view(dlg);
        v.name->setText(QString::fromUtf8(c.name));
        v.username->setText(QString::fromUtf8(c.username));
        v.pw1->setText(QString::fromUtf8(c.password));
        v.pw2->setText(QString::fromUtf8(c.password));
        dlg.save();
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{c.warning}) << c.username;
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        // The field is compared with the raw text, so " nadia " must still have its spaces:
        // trimming may not write back into the widget.
        EXPECT_EQ(v.username->text(), QString::fromUtf8(c.username));
    }
    // count() binds one id, so "id > ?" with 0 gives it a placeholder to fill while matching the
    // positive ids.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UTILISATEURS WHERE nom_utilisateur = 'karim' AND id > ?", 0), 0);
}

// An edit shows the account with its own role, keeps the sign-in name and the password, and
// changes the full name and the role.
TEST_F(UserDialogTest, AnEditChangesOnlyTheNameAndTheRole) {
    ScriptedPrompts prompts;
    const Id nadia =
        add_user(QStringLiteral("Nadia Chraibi"), QStringLiteral("nadia"), QStringLiteral("COMPTABILITE"));
    const QString hash =
        read([&](db::Session& s) { return db::get<models::Utilisateur>(s, nadia).mot_de_passe_hash; });
    auto ctx = context(every_permission());
    UserDialog dlg(ctx, nadia);
    const auto v = user_view(dlg);
    EXPECT_EQ(dlg.windowTitle(), i18n::tr("users.edit"));
    EXPECT_EQ(v.pw1, nullptr);
    // This search takes no object name, so it would also catch a password field that is called
    // something else, which the null pw1 cannot show.
    EXPECT_EQ(dlg.findChildren<QLineEdit*>().size(), 2);
    EXPECT_FALSE(v.username->isEnabled());
    EXPECT_EQ(v.username->text(), QStringLiteral("nadia"));
    EXPECT_EQ(v.role->currentData().toString(), QStringLiteral("COMPTABILITE"));
    v.name->setText(QStringLiteral("Nadia Chraibi-Alami"));
    v.role->setCurrentIndex(v.role->findData(QStringLiteral("DIRECTION")));
    dlg.save();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const auto u = read([&](db::Session& s) { return db::get<models::Utilisateur>(s, nadia); });
    EXPECT_EQ(u.nom_complet, QStringLiteral("Nadia Chraibi-Alami"));
    EXPECT_EQ(u.nom_utilisateur, QStringLiteral("nadia"));
    EXPECT_EQ(u.mot_de_passe_hash, hash);
    EXPECT_EQ(u.role_id, role_id(QStringLiteral("DIRECTION")));
}

}  // namespace
}  // namespace darsova::testing::users_ui
