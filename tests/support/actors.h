#pragma once
// The acting users of the tests, built in one place. A write checks the actor against its stored
// account and role (Actor::require), so the actors that write are stored users; the snapshot
// kinds below serve the screens and checks that never reach a write session.
#include <QString>
#include <cstdint>
#include <set>

#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::testing {

// Every permission code of the catalogue, and the same less some.
std::set<QString> every_permission();
std::set<QString> every_permission_but(const std::set<QString>& left_out);

// A stored user of a role of its own ("R<n>", user "user<n>") that grants exactly these codes:
// the live check of a write sees what the snapshot holds.
services::Actor actor_with(db::Session& s, const std::set<QString>& permissions);

// A stored user (so that journal rows can point to it) of the role "ADMIN", acting with exactly
// these permissions (its role holds them all, so the live check passes for any of them).
services::Actor make_actor(db::Session& s, const std::set<QString>& permissions,
                           const QString& username = QStringLiteral("testeur"));

// make_actor under the next free name "user<n>", for the tests that sign several users in.
services::Actor numbered_actor(db::Session& s, const std::set<QString>& permissions);

// A stored user of the role "ADMIN" acting as an administrator: every code, and the role that the
// administrator-only checks ask for.
services::Actor administrator(db::Session& s, const QString& username = QStringLiteral("admin_test"));

// The acting user of a stored account, as a sign-in builds it (its role's codes).
services::Actor signed_in(db::Session& s, std::int64_t user_id);

// The same acting user holding only these codes: its account and role are unchanged, so the live
// check of a write still sees what the role grants.
services::Actor with_only(services::Actor who, std::set<QString> permissions);

// A snapshot of no stored account (identifier 1, role "TEST") holding exactly these codes; for
// screens built without a write.
services::Actor unstored_actor(const std::set<QString>& permissions,
                               const QString& full_name = QStringLiteral("Amina Berrada"),
                               const QString& username = QStringLiteral("amina"));

// An actor holding no right at all, of no account.
inline services::Actor without_rights() {
    return services::Actor{};
}

}  // namespace darsova::testing
