// A typed text holding LIKE wildcards found in a stored value exactly where SQLite's own
// comparison of the parent search finds it: `value LIKE p OR dv_fold_beyond_ascii(value) LIKE p`,
// p being "%" + the folded text + "%".
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "darsova/foundation/text.h"
#include "darsova/services/students/like_needle.h"
#include "support/test_database.h"

namespace darsova::testing::students {
namespace {

using services::students::LikeNeedle;

class LikeNeedleTest : public DatabaseTest {};

TEST_F(LikeNeedleTest, FindsWhatSqliteLikeFinds) {
    struct Case {
        std::optional<const char*> stored;
        const char* typed;
        bool found;
    };
    const Case cases[] = {
        {"Tazi", "t_zi", true},
        {"Tazi", "T%I", true},
        {"Tazi", "i%t", false},  // the pieces in their order
        {"Tazi", "_____", false},
        {"Tazi", "____", true},
        {"Tazi", "%", true},
        {"", "%", true},
        {std::nullopt, "%", false},  // no value: found by nothing
        {"CD_55", "cd\\_5", false},  // no escape character: the backslash is a letter
        {"a\\b", "a\\_", true},
        {"Érrami", "_rr", true},  // one character, whatever its length in bytes
        {"Érrami", "é%i", true},  // the value folded
        {"xßy", "x_y", true},     // the value as it is: "ß" is one character
        {"xßy", "x__y", true},    // folded: "ss" is two
        {"Weiß", "WE_SS", true},
        {"Weiß", "we_ß", true},
        {"بناني", "ب_ا", true},
        {"بناني", "ب_ن", false},
        {"İstanbul", "i_s", true},  // "İ" folds to "i" and a combining dot
        {"0622 33 44", "22_33", true},
        {"ab%cd", "b%%c", true},
        {"abc", "a%b%c%", true},
        {"abc", "a%c%b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored.value_or("NULL")) + " / " + c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        LikeNeedle needle(typed);
        EXPECT_EQ(needle.found_in(c.stored ? std::optional<std::string_view>(*c.stored) : std::nullopt),
                  c.found);
        const auto sqlite = read([&](db::Session& s) {
            const QString p = QStringLiteral("%") + text::fold_case(typed) + QStringLiteral("%");
            const db::SqlValue value = c.stored ? db::SqlValue(QString::fromUtf8(*c.stored)) : db::SqlValue();
            return s.scalar<long long>("SELECT coalesce(?1 LIKE ?2 OR dv_fold_beyond_ascii(?1) LIKE ?2, 0)",
                                       value, p);
        });
        EXPECT_EQ(sqlite.value_or(-1), c.found ? 1 : 0);
    }
}

}  // namespace
}  // namespace darsova::testing::students
