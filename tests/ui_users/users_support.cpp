/*
 * Prepares each test's database and gives the tests short ways to write and read it. SetUp leaves
 * an administrator in admin, and add_user acts in that name, so it works only after SetUp. Each
 * helper opens a session of its own through read or write, and the tests see what is stored, not
 * what a screen holds.
 */
#include "users_support.h"

#include "darsova/database/models/admin.h"
#include "support/actors.h"

namespace darsova::testing::users_ui {

namespace {

namespace sec = services::security;

// Runs during static initialisation, so no test has to ask for the application; nothing reads the
// variable afterwards.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_users");

}  // namespace

void UsersScreenTest::SetUp() {
    with_curriculum_ = false;
    DatabaseTest::SetUp();
    // Comes before any account is made here, so their passwords are hashed at the low count.
    sec::set_hash_iterations_for_tests(1000);
    admin = write([](db::Session& s) { return administrator(s); });
}

void UsersScreenTest::TearDown() {
    sec::set_hash_iterations_for_tests(0);
    DatabaseTest::TearDown();
}

ui::components::AppContext UsersScreenTest::context(const std::set<QString>& permissions) {
    return {write([&](db::Session& s) { return numbered_actor(s, permissions); }), std::nullopt};
}

Id UsersScreenTest::add_user(const QString& full_name, const QString& username, const QString& role_code) {
    return write([&](db::Session& s) {
        return sec::create_user(s, admin, full_name, username, PASSWORD, role_code).id;
    });
}

services::Actor UsersScreenTest::actor_of(Id user_id) {
    return read([&](db::Session& s) { return signed_in(s, user_id); });
}

Id UsersScreenTest::role_id(const QString& code) {
    // The code must belong to a stored role, because the result is dereferenced.
    return read(
        [&](db::Session& s) { return *s.scalar<long long>("SELECT id FROM ROLES WHERE code = ?", code); });
}

std::set<QString> UsersScreenTest::role_codes(Id role) {
    const auto codes = read([&](db::Session& s) { return sec::role_permission_codes(s, role); });
    return {codes.begin(), codes.end()};
}

long long UsersScreenTest::count(const char* sql, Id id) {
    // The SQL takes one placeholder. No row and a null value both come back as 0.
    return read([&](db::Session& s) { return s.scalar<long long>(sql, id).value_or(0); });
}

void UsersScreenTest::journal(const QDateTime& when, const QString& user, const QString& action,
                              const QString& entity, const std::optional<QString>& details) {
    write([&](db::Session& s) {
        models::JournalAudit j;
        j.horodatage = when;
        // An empty user leaves the column unset instead of storing an empty name.
        if (!user.isEmpty()) j.nom_utilisateur = user;
        j.action = action;
        j.entite = entity;
        j.details = details;
        db::insert(s, j);
    });
}

}  // namespace darsova::testing::users_ui
