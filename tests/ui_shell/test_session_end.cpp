// A window whose account is disabled while it is open: its next write is refused, says why, and
// the window ends its session (closing what was open over it) as a logout does.
#include <gtest/gtest.h>

#include <QDialog>

#include "darsova/database/models.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/main_window.h"
#include "shell_support.h"
#include "support/actors.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;

class DisabledAccountWindow : public ShellDatabaseTest {
  protected:
    void SetUp() override {
        ShellDatabaseTest::SetUp();
        services::security::set_hash_iterations_for_tests(1000);
        const auto id =
            add_user(QStringLiteral("amina"), QStringLiteral("bonjour-123"), QStringLiteral("DIRECTION"));
        actor = write([&](db::Session& s) { return signed_in(s, id); });
        window = std::make_unique<ui::MainWindow>(ui::components::AppContext{actor, std::nullopt},
                                                  ui::PageFactories{});
        window->show();
    }
    void TearDown() override {
        window.reset();
        services::security::set_hash_iterations_for_tests(0);
        ShellDatabaseTest::TearDown();
    }
    // A write of the window's user that needs no permission: the display language.
    std::optional<bool> write_language(QWidget* parent) {
        return ui::components::run_service(parent, [&](db::Session& s) {
            services::settings::set_language(s, window->ctx.actor, QStringLiteral("fr"));
        });
    }

    // The number of logout requests the window makes from now on.
    const int& count_logouts() {
        QObject::connect(window.get(), &ui::MainWindow::logout_requested, [this] { ++logouts_; });
        return logouts_;
    }

    services::Actor actor;
    std::unique_ptr<ui::MainWindow> window;
    int logouts_ = 0;
};

TEST_F(DisabledAccountWindow, AWriteOfADisabledAccountEndsTheWindowsSession) {
    ScriptedPrompts prompts;
    const int& logouts = count_logouts();
    QDialog form(window.get());
    form.open();

    EXPECT_TRUE(write_language(&form));  // still active: the write goes through
    settle();
    EXPECT_EQ(logouts, 0);

    write(
        [](db::Session& s) { s.exec("UPDATE UTILISATEURS SET actif = 0 WHERE nom_utilisateur = 'amina'"); });
    EXPECT_FALSE(write_language(&form));
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.session_ended")});
    settle();
    EXPECT_EQ(logouts, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'LANGUE'"), 1);
}

// Another refusal, a code withdrawn from the role, leaves the session open.
TEST_F(DisabledAccountWindow, AWithdrawnCodeIsRefusedAndTheSessionGoesOn) {
    ScriptedPrompts prompts;
    const int& logouts = count_logouts();
    write([](db::Session& s) {
        s.exec(
            "DELETE FROM ROLE_PERMISSIONS WHERE role_id = (SELECT id FROM ROLES WHERE code = 'DIRECTION') "
            "AND permission_id = (SELECT id FROM PERMISSIONS WHERE code = 'parametres.gerer')");
    });
    const auto saved = ui::components::run_service(window.get(), [&](db::Session& s) {
        services::settings::save_numbering(s, window->ctx.actor, QStringLiteral("REC"));
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              QStringList{PermissionDenied(QStringLiteral("parametres.gerer")).message()});
    settle();
    EXPECT_EQ(logouts, 0);
}

}  // namespace
}  // namespace darsova::testing
