// A write session learns whether its commit was the only change since a version read before it:
// any other connection's commit before it, or right after it, and a rollback leave nothing said.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "darsova/database/engine.h"
#include "darsova/database/sole_commit.h"
#include "support/test_database.h"

namespace darsova {
namespace {

using SoleCommitTest = testing::BareEngineTest;

enum class Around { Nothing, OtherCommitBefore, OtherCommitJustAfter, RolledBack, NoStatementYet };

TEST_F(SoleCommitTest, TheVersionIsGivenOnlyWhenNothingElseWasCommitted) {
    const struct {
        const char* name;
        Around around;
        bool sole;
    } cases[] = {
        {"alone", Around::Nothing, true},
        {"another_program_committed_before", Around::OtherCommitBefore, false},
        {"another_program_committed_just_after", Around::OtherCommitJustAfter, false},
        {"rolled_back", Around::RolledBack, false},
        {"asked_before_the_lock_is_held", Around::NoStatementYet, false},
    };
    auto& engine = db::get_engine();
    long long v = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::Connection other(engine.path());  // another program on the same file
        const long long seen = engine.data_version();
        if (c.around == Around::OtherCommitBefore)
            other.exec("INSERT INTO t (v) VALUES (" + std::to_string(++v) + ")");
        bool called = false;
        std::optional<long long> given;
        try {
            db::session_scope(db::Write, [&](db::Session& s) {
                const auto done = [&](std::optional<long long> version) {
                    called = true;
                    given = version;
                };
                if (c.around == Around::NoStatementYet) db::on_sole_commit(s, seen, done);
                s.exec("INSERT INTO t (v) VALUES (?)", ++v);
                if (c.around != Around::NoStatementYet) db::on_sole_commit(s, seen, done);
                // Registered later, so run first: a commit that lands between this one and the
                // version read after it.
                if (c.around == Around::OtherCommitJustAfter)
                    s.on_end(
                        [&](bool) { other.exec("INSERT INTO t (v) VALUES (" + std::to_string(++v) + ")"); });
                if (c.around == Around::RolledBack) throw std::runtime_error("refused");
            });
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(called);
        EXPECT_EQ(given.has_value(), c.sole);
        if (c.sole) {
            EXPECT_NE(*given, seen);
            EXPECT_EQ(*given, engine.data_version());  // what a reload compares with
        }
    }
}

}  // namespace
}  // namespace darsova
