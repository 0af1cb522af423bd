// next_code searches the highest number length by length, through an index on (length, code) where
// the table has one. Codes of mixed lengths and leading zeros must give the same number with and
// without that index.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/services/common.h"

namespace darsova::services::common {
namespace {

struct Case {
    const char* name;
    std::vector<const char*> codes;
    int width;
    // Also supplies the prefix to ask for: the part before its first hyphen.
    const char* expected;
};

// The highest number must win, not the longest code: EL-10 beats the longer EL-0009, giving 11.
// The width is only a minimum for padding, so V-100 at width 2 leads to V-101.
const Case kCases[] = {
    {"same length", {"EL-000041", "EL-000007"}, 6, "EL-000042"},
    {"one more digit", {"V-98", "V-99", "V-100"}, 2, "V-101"},
    {"past the width", {"EL-999999", "EL-1000000", "EL-1000005"}, 6, "EL-1000006"},
    {"longer with leading zeros is smaller", {"EL-0000099", "EL-000150"}, 6, "EL-000151"},
    {"longer with leading zeros is larger", {"EL-0001000", "EL-999"}, 6, "EL-001001"},
    {"many leading zeros", {"EL-000050", "EL-00000000000000000000077"}, 6, "EL-000078"},
    {"short beats zero-padded", {"EL-0009", "EL-10"}, 6, "EL-000011"},
    {"longest code not a number", {"EL-000010", "EL-ABCDEFG", "EL-12345X7"}, 6, "EL-000011"},
    {"no number at all", {"EL-12A", "EL-9Z9", "EL-"}, 6, "EL-000001"},
    {"other prefixes of other lengths", {"ELX-9999999", "EL-000003", "E-99999999"}, 6, "EL-000004"},
};

// The parameter says whether the table gets the (length, code) index; both runs must give the same
// answers.
class NextCodeLengths : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // A fatal failure here also keeps the test body from running with a null session.
        ASSERT_TRUE(dir_.isValid());
        auto engine = std::shared_ptr<db::Engine>(db::make_engine("sqlite:///" + dir_.filePath("codes.db")));
        s_ = std::make_unique<db::Session>(engine, true);
        s_->exec("CREATE TABLE ITEMS (id INTEGER PRIMARY KEY, code VARCHAR(40) UNIQUE)");
        if (GetParam()) s_->exec("CREATE INDEX ix_items_code_length ON ITEMS (length(code), code)");
    }

    // Declared before the session because members are destroyed in reverse order: the session goes
    // first, then the directory holding its database file.
    QTemporaryDir dir_;
    std::unique_ptr<db::Session> s_;
};

TEST_P(NextCodeLengths, HighestNumberWhateverTheLengths) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // All cases share one table, so a leftover EL-1000005 would raise the answer of later
        // cases.
        s_->exec("DELETE FROM ITEMS");
        for (const char* code : c.codes) s_->exec("INSERT INTO ITEMS (code) VALUES (?)", code);
        const QString prefix = QString::fromUtf8(c.expected).section(u'-', 0, 0);
        EXPECT_EQ(next_code(*s_, "ITEMS", prefix, c.width), QString::fromUtf8(c.expected));
    }
}

// Bool() yields false and true, so the whole case table runs once without the index and once with
// it.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutLengthIndex, NextCodeLengths, ::testing::Bool());

}  // namespace
}  // namespace darsova::services::common
