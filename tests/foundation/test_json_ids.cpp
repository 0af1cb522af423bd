/*
 * Checks that json_ids writes a list of integer identifiers as one compact JSON array, by exact
 * text for the edge cases and by parsing the text back for an ordinary list.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "darsova/foundation/json.h"

namespace darsova {
namespace {

TEST(JsonIds, OneArrayTextInTheGivenOrder) {
    const struct {
        const char* what;
        std::vector<long long> ids;
        const char* expected;
    } cases[] = {
        {"none", {}, "[]"},
        {"one", {7}, "[7]"},
        {"order kept, repeats kept", {12, 3, 12}, "[12,3,12]"},
        {"zero and negative", {0, -5}, "[0,-5]"},
        {"widest identifiers",
         {std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()},
         "[9223372036854775807,-9223372036854775808]"},
    };
    for (const auto& c : cases) EXPECT_EQ(json_ids(c.ids), QString::fromLatin1(c.expected)) << c.what;
    // Read back as JSON, the same numbers.
    const std::vector<long long> ids{1, 22, 333};
    // Comparing parsed values shows that a JSON reader gets numbers, not strings, in the same
    // order.
    EXPECT_EQ(Json::parse(json_ids(ids).toStdString()), Json(ids));
}

}  // namespace
}  // namespace darsova
