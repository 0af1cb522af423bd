/*
 * Gives the settings screen tests their common ground: the offscreen application is installed
 * during static initialisation, then each test gets a database with an administrator, and helpers
 * to open a screen under chosen permissions or to reach the tables directly.
 */
#include "settings_support.h"

#include "support/actors.h"

namespace darsova::testing::settings_ui {

namespace {

[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_settings");

}  // namespace

void SettingsScreenTest::SetUp() {
    // Set ahead of the base SetUp; the administrator comes after it, since creating one needs the
    // database.
    with_curriculum_ = false;
    DatabaseTest::SetUp();
    admin =
        write([](db::Session& s) { return make_actor(s, every_permission(), QStringLiteral("admin_test")); });
}

ui::components::AppContext SettingsScreenTest::context(const std::set<QString>& permissions) {
    return {write([&](db::Session& s) { return numbered_actor(s, permissions); }), std::nullopt};
}

ui::components::AppContext SettingsScreenTest::viewer() {
    return context({QStringLiteral("parametres.voir")});
}

void SettingsScreenTest::exec(const char* sql) {
    write([&](db::Session& s) { s.exec(sql); });
}

QString SettingsScreenTest::setting(const QString& key) {
    return read([&](db::Session& s) {
        // A missing key reads as an empty string, like an empty value.
        return s.scalar<QString>("SELECT valeur FROM PARAMETRES WHERE cle = ?", key).value_or(QString());
    });
}

}  // namespace darsova::testing::settings_ui
