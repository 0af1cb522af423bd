#pragma once
// A bootstrapped database with a first administrator, and helpers to make users, actors and to
// read the audit journal. Hashes use a low iteration count (verification honours the stored one).
#include <sqlite3.h>

#include <QString>
#include <cstdint>
#include <set>
#include <vector>

#include "darsova/database/models/admin.h"
#include "darsova/foundation/errors.h"
#include "darsova/services/security/access_control.h"
#include "support/actors.h"
#include "support/test_database.h"

namespace darsova::testing {

inline constexpr int TEST_HASH_ITERATIONS = 1000;
inline const QString ADMIN_PASSWORD = QStringLiteral("admin-pass-1");

class AccessTest : public DatabaseTest {
  protected:
    void SetUp() override {
        services::security::set_hash_iterations_for_tests(TEST_HASH_ITERATIONS);
        DatabaseTest::SetUp();
        admin = write([](db::Session& s) {
            const auto u = services::security::create_user(s, nullptr, QStringLiteral("Admin Principal"),
                                                           QStringLiteral("admin"), ADMIN_PASSWORD,
                                                           QStringLiteral("ADMIN"));
            return testing::signed_in(s, u.id);
        });
    }
    void TearDown() override {
        services::security::set_key_derivation_observer_for_tests(nullptr);
        DatabaseTest::TearDown();
        services::security::set_hash_iterations_for_tests(0);
    }

    // Whether another connection can take the database's write lock at once right now.
    bool write_lock_free() const {
        sqlite3* other = nullptr;
        const QByteArray path = data_->db_path().toUtf8();
        if (sqlite3_open_v2(path.constData(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(other);
            ADD_FAILURE() << "cannot open the test database";
            return false;
        }
        sqlite3_busy_timeout(other, 0);
        const bool free = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (free) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        return free;
    }

    // A new account of the role, created by the administrator; returns its identifier.
    std::int64_t make_user(const QString& username, const QString& role_code,
                           const QString& password = QStringLiteral("password-123")) {
        return write([&](db::Session& s) {
            return services::security::create_user(s, admin, username + QStringLiteral(" Full"), username,
                                                   password, role_code)
                .id;
        });
    }

    services::Actor actor_of(std::int64_t user_id) {
        return write([&](db::Session& s) { return testing::signed_in(s, user_id); });
    }

    // The administrator's identity with only the given permissions (the journal needs a real user).
    services::Actor admin_with(std::set<QString> permissions) const {
        return testing::with_only(admin, std::move(permissions));
    }

    models::Utilisateur user(std::int64_t id) {
        return read([&](db::Session& s) { return db::get<models::Utilisateur>(s, id); });
    }

    std::vector<models::JournalAudit> journal(const QString& action) {
        return read([&](db::Session& s) {
            return db::select<models::JournalAudit>(s, "WHERE action = ? ORDER BY id", action);
        });
    }

    long long count(const std::string& table, const std::string& where = {}) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT COUNT(*) FROM \"" + table + "\" " + where);
        });
    }

    services::Actor admin;
};

// Runs fn and returns the business error it raised (fails the test when it raises none).
template <class Fn>
darsova::BusinessError business_error(Fn&& fn) {
    try {
        fn();
    } catch (const darsova::BusinessError& e) {
        return e;
    }
    ADD_FAILURE() << "no business error raised";
    return darsova::BusinessError(QStringLiteral("<none>"));
}

}  // namespace darsova::testing
