// The folding functions every connection carries, as the searches call them.
#include <gtest/gtest.h>

#include <optional>

#include "darsova/database/engine.h"
#include "support/test_database.h"

namespace darsova {
namespace {

class SqlFunctionsTest : public testing::BareEngineTest {};

TEST_F(SqlFunctionsTest, TheFoldBeyondAsciiGivesNullForAsciiAndTheFullFoldOtherwise) {
    struct Case {
        const char* value_sql;
        std::optional<QString> folded;
    };
    const Case cases[] = {
        {"NULL", std::nullopt},
        {"''", std::nullopt},
        {"'Bennani EL-0001'", std::nullopt},  // LIKE already folds these letters
        {"'a\tb~'", std::nullopt},            // control characters and "~" are still ASCII
        {"42", std::nullopt},                 // read as the text "42"
        {"'ÉLODIE-Martin'", QStringLiteral("élodie-martin")},
        {"'Straße'", QStringLiteral("strasse")},
        {"'بناني'", QStringLiteral("بناني")},
    };
    db::session_scope(db::Read, [&](db::Session& s) {
        for (const auto& c : cases) {
            EXPECT_EQ(s.scalar<QString>(std::string("SELECT dv_fold_beyond_ascii(") + c.value_sql + ")"),
                      c.folded)
                << c.value_sql;
            // Beyond ASCII it is dv_fold itself.
            if (c.folded) {
                EXPECT_EQ(s.scalar<QString>(std::string("SELECT dv_fold(") + c.value_sql + ")"), c.folded);
            }
        }
    });
}

}  // namespace
}  // namespace darsova
