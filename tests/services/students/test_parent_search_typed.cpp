// The payer search typed letter by letter: every text of a typing finds exactly the parents that
// the same text searched on its own finds, whether it narrows the text before (a letter typed),
// widens it (a letter erased), cuts at the limit, or follows a parent saved in the meantime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "darsova/services/students/parent_search.h"
#include "test_student_fixture.h"

namespace darsova::testing::students {
namespace {

class ParentSearchTypedTest : public RecordsTest {};

std::vector<Id> ids_of(const std::vector<stu::ParentFound>& found) {
    std::vector<Id> ids;
    for (const auto& p : found) ids.push_back(p.id);
    return ids;
}

TEST_F(ParentSearchTypedTest, EachKeystrokeFindsWhatTheTextAloneFinds) {
    for (const char* nom : {"Tazi", "Bennani", "Benali", "Tazi", "Ben Tazi", "Alaoui", "Tazin", "Btazi"})
        create_parent(parent(nom, "Omar", "0611223344"));
    create_parent(parent("Benzi", "Yasmina", "0622334455", "BZ123"));
    const Id gone = create_parent(parent("Tazi", "Ancien", "0600000000"));
    write([&](db::Session& s) { s.exec("UPDATE \"PARENTS\" SET actif = 0 WHERE id = ?", gone); });

    const std::vector<std::vector<QString>> typings = {
        {"t", "ta", "taz", "tazi", "tazi ", "tazi o", "tazi om"},
        {"b", "be", "ben", "ben ", "ben t", "ben ta", "ben t", "ben", "be"},  // erased again
        {"z", "zi", "zi%", "zi%o", "zi"},                                     // a wildcard walks afresh
        {"o", "om", "oma", "omar", "oma", "b", "bz", "bz1"},
        {"0", "06", "061", "0611", "  0611  ", "x", "xy"},
    };
    for (const int limit : {50, 3, 1}) {
        for (const auto& typing : typings) {
            stu::ParentSearch search;
            for (const QString& text : typing) {
                SCOPED_TRACE(text.toStdString() + " / " + std::to_string(limit));
                const auto typed = read([&](db::Session& s) { return search.find(s, text, limit); });
                const auto alone = read([&](db::Session& s) { return stu::parents_holding(s, text, limit); });
                EXPECT_EQ(ids_of(typed), ids_of(alone));
                ASSERT_EQ(typed.size(), alone.size());
                for (std::size_t i = 0; i < typed.size(); ++i) {
                    EXPECT_EQ(typed[i].nom, alone[i].nom);
                    EXPECT_EQ(typed[i].telephone, alone[i].telephone);
                    EXPECT_EQ(typed[i].cin, alone[i].cin);
                }
            }
        }
    }
}

// A parent saved, renamed or set aside between two keystrokes is seen at the next one.
TEST_F(ParentSearchTypedTest, WritesBetweenKeystrokesAreSeen) {
    const Id first = create_parent(parent("Tazi", "Omar", "0611223344"));
    stu::ParentSearch search;
    const auto find = [&](const char* text) {
        return ids_of(read([&](db::Session& s) { return search.find(s, text, 50); }));
    };
    EXPECT_EQ(find("ta"), std::vector<Id>{first});
    const Id second = create_parent(parent("Tazi", "Amal", "0699887766"));
    EXPECT_EQ(find("taz"), (std::vector<Id>{second, first}));
    write([&](db::Session& s) { s.exec("UPDATE \"PARENTS\" SET actif = 0 WHERE id = ?", second); });
    EXPECT_EQ(find("tazi"), std::vector<Id>{first});
    write([&](db::Session& s) { s.exec("UPDATE \"PARENTS\" SET nom = 'Alami' WHERE id = ?", first); });
    EXPECT_EQ(find("tazi "), std::vector<Id>{});
}

}  // namespace
}  // namespace darsova::testing::students
