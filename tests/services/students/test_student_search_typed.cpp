// The students search run again and again (the students page's Enter, the wizard's keystrokes):
// every search of a walk kept between them finds exactly what the same search on its own finds,
// whether it narrows the text before (a letter typed), widens it, changes a filter, cuts at the
// limit among namesakes, or follows a student or parent saved, renamed or removed in the meantime.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "darsova/services/students/student_search.h"
#include "test_student_fixture.h"

namespace darsova::testing::students {
namespace {

class StudentSearchTypedTest : public RecordsTest {
  protected:
    std::vector<Id> ids_of(const std::vector<stu::ListedStudent>& found) {
        std::vector<Id> ids;
        for (const auto& e : found) ids.push_back(e.id);
        return ids;
    }
    void link(Id eleve, Id parent) {
        write([&](db::Session& s) { stu::link_parent(s, actor, eleve, parent, "PERE"); });
    }
};

TEST_F(StudentSearchTypedTest, EachSearchFindsWhatItFindsAlone) {
    const Id salam = district("Hay Salam", "حي السلام");
    for (const char* nom : {"Tazi", "Bennani", "Benali", "Tazi", "Ben Tazi", "Alaoui", "Tazin", "Btazi"}) {
        auto data = student(nom, "Omar", "M");
        if (QString(nom).startsWith('B')) data.quartier_id = std::optional<Id>(salam);
        create(data);
    }
    auto ines = student("Élodie", "Inès");
    ines.telephone = std::optional<QString>(QStringLiteral("0611 22 33 44"));
    create(ines);
    const Id zineb = create(student("Benzi", "Zineb"));
    link(zineb, create_parent(parent("Benzi", "Karim", "0699 88 77 66", "BZ123")));
    const Id gone = create(student("Tazi", "Ancien", "M"));
    write([&](db::Session& s) { stu::set_student_status(s, actor, gone, true); });

    const auto search = [](const char* text, int limit,
                           std::optional<QString> status = QStringLiteral("ACTIF"),
                           std::optional<Id> district = std::nullopt) {
        return stu::StudentSearch{.text = text, .status = status, .quartier_id = district, .limit = limit};
    };
    for (const int limit : {50, 3, 1}) {
        const std::vector<std::vector<stu::StudentSearch>> typings = {
            {search("t", limit), search("ta", limit), search("taz", limit), search("tazi", limit),
             search("tazi ", limit), search("tazi o", limit), search("tazi om", limit)},
            {search("b", limit), search("be", limit), search("ben", limit), search("ben t", limit),
             search("ben", limit), search("b", limit)},  // erased again
            {search("z", limit), search("zi", limit), search("zi%", limit),
             search("zi%o", limit)},  // wildcards
            {search("ta", limit), search("taz", limit, std::nullopt), search("tazi", limit, std::nullopt),
             search("tazi", limit, QStringLiteral("ARCHIVE")), search("tazi", limit)},  // another status
            {search("b", limit), search("be", limit, QStringLiteral("ACTIF"), salam), search("ben", limit)},
            {search("b", limit), search("bz", limit), search("bz1", limit),
             search("99 8", limit)},  // the CIN
            {search("é", limit), search("él", limit), search("ÉLO", limit), search("0611", limit),
             search("0611 22", limit)},
            {search("", limit), search("o", limit), search("om", limit), search("oma", limit)},
        };
        for (const auto& typing : typings) {
            stu::StudentWalk walk;
            for (const auto& step : typing) {
                SCOPED_TRACE(step.text.toStdString() + " / " + std::to_string(limit) + " / " +
                             step.status.value_or("*").toStdString());
                const auto typed = read([&](db::Session& s) { return walk.find(s, step); });
                const auto alone = read([&](db::Session& s) { return stu::list_students(s, step); });
                EXPECT_EQ(ids_of(typed), ids_of(alone));
                ASSERT_EQ(typed.size(), alone.size());
                for (std::size_t i = 0; i < typed.size(); ++i) {
                    EXPECT_EQ(typed[i].nom, alone[i].nom);
                    EXPECT_EQ(typed[i].telephone, alone[i].telephone);
                    EXPECT_EQ(typed[i].quartier_id, alone[i].quartier_id);
                }
            }
        }
    }
}

// Namesakes come in the order they were saved, also where a limit cuts between them and the next
// letter goes on past the cut.
TEST_F(StudentSearchTypedTest, NamesakesKeepTheirOrderAcrossTheLimit) {
    std::vector<Id> saved;
    for (int i = 0; i < 4; ++i) saved.push_back(create(student("Alaoui", "Omar", "M")));
    stu::StudentWalk walk;
    const auto find = [&](const char* text, int limit) {
        return ids_of(read([&](db::Session& s) { return walk.find(s, {.text = text, .limit = limit}); }));
    };
    EXPECT_EQ(find("a", 2), (std::vector<Id>{saved[0], saved[1]}));
    EXPECT_EQ(find("al", 2), (std::vector<Id>{saved[0], saved[1]}));
    EXPECT_EQ(find("al", 3), (std::vector<Id>{saved[0], saved[1], saved[2]}));
    EXPECT_EQ(find("ala", 3), (std::vector<Id>{saved[0], saved[1], saved[2]}));
    EXPECT_EQ(find("alao", 10), saved);
}

// A student or a parent saved, renamed, archived or removed between two searches is seen at the
// next one, however the text goes on.
TEST_F(StudentSearchTypedTest, WritesBetweenSearchesAreSeen) {
    const Id first = create(student("Tazi", "Omar", "M"));
    stu::StudentWalk walk;
    const auto find = [&](const char* text) {
        return ids_of(read([&](db::Session& s) { return walk.find(s, {.text = text, .limit = 50}); }));
    };
    EXPECT_EQ(find("ta"), std::vector<Id>{first});
    const Id second = create(student("Tazi", "Amal"));
    EXPECT_EQ(find("taz"), (std::vector<Id>{second, first}));
    write([&](db::Session& s) { stu::set_student_status(s, actor, second, true); });
    EXPECT_EQ(find("tazi"), std::vector<Id>{first});
    write([&](db::Session& s) { stu::set_student_status(s, actor, second, false); });
    write([&](db::Session& s) { stu::delete_student(s, actor, second); });
    EXPECT_EQ(find("tazi "), std::vector<Id>{first});
    const Id father = create_parent(parent("Alami", "Karim", "0611 22 33 44", "ZX998877"));
    link(first, father);
    EXPECT_EQ(find("zx9"), std::vector<Id>{first});  // by the father's CIN
    write([&](db::Session& s) {
        auto data = parent("Alami", "Karim", "0611 22 33 44", QStringLiteral("AB000000"));
        stu::update_parent(s, actor, father, data);
    });
    EXPECT_EQ(find("zx99"), std::vector<Id>{});
    EXPECT_EQ(find("o"), std::vector<Id>{first});
    write([&](db::Session& s) {
        auto data = student("Alami", "Omar", "M");
        stu::update_student(s, actor, first, data);
    });
    EXPECT_EQ(find("om"), std::vector<Id>{first});
    EXPECT_EQ(find("omar tazi"), std::vector<Id>{});
}

// A search whose session had begun its transaction before another connection committed reads the
// rows of before the commit: the next search must not go on from them.
TEST_F(StudentSearchTypedTest, ASearchInAnOlderSnapshotIsNotGoneOnFrom) {
    const Id omar = create(student("Tazi", "Omar", "M"));
    stu::StudentWalk walk;
    const auto before = read([&](db::Session& s) {
        s.scalar<long long>("SELECT COUNT(*) FROM \"ELEVES\"");  // the snapshot is taken here
        std::thread([&] {
            db::session_scope(db::Write, [&](db::Session& w) {
                w.exec("UPDATE \"ELEVES\" SET nom = 'Alami' WHERE id = ?", omar);
            });
        }).join();
        return ids_of(walk.find(s, {.text = "t", .limit = 50}));
    });
    EXPECT_EQ(before, std::vector<Id>{omar});  // the older snapshot still holds Tazi
    EXPECT_EQ(ids_of(read([&](db::Session& s) { return walk.find(s, {.text = "ta", .limit = 50}); })),
              std::vector<Id>{});
}

}  // namespace
}  // namespace darsova::testing::students
