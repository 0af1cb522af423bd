// The cash desk's payer search: a name typed as "family given" (or the other way round, or cut
// short) finds the payer, every word in the family or the given name; a word found nowhere finds
// nothing.
#include <gtest/gtest.h>

#include "darsova/services/students/reads.h"
#include "test_student_fixture.h"

namespace darsova::testing::students {
namespace {

namespace stu_reads = services::students::reads;

class PayerSearchTest : public RecordsTest {};

TEST_F(PayerSearchTest, EveryWordTypedIsFoundInTheFamilyOrTheGivenName) {
    const Id yassine = create(student("Tazi", "Yassine", "M"));
    const Id yasmine = create(student("Tazi", "Yasmine"));
    const Id omar = create(student("Tazi", "Omar", "M"));
    const Id other = create(student("Yassir", "Tazi", "M"));  // the same words, the other way round
    const Id father = create_parent(parent("Tazi", "Yassine", "0611223344"));
    const Id mother = create_parent(parent("Bennani", "Yasmina", "0622334455"));

    using Ids = std::vector<Id>;
    const struct {
        const char* kind;
        QString text;
        Ids expected;
    } cases[] = {
        {"E", "Tazi Yas", {yasmine, yassine, other}},  // by family then given name
        {"E", "Yas  Tazi", {yasmine, yassine, other}},
        {"E", "tazi yassi", {yassine, other}},
        {"E", "TAZI OMAR", {omar}},
        {"E", "Tazi Nada", {}},
        {"E", "Tazi", {omar, yasmine, yassine, other}},  // one word: as the student search takes it
        {"P", "Tazi Yas", {father}},
        {"P", "yasm benn", {mother}},
        {"P", "Tazi Yasmina", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto found =
            read([&](db::Session& s) { return stu_reads::payer_choices(s, c.kind, c.text, 50); });
        Ids ids;
        for (const auto& p : found) ids.push_back(p.id);
        EXPECT_EQ(ids, c.expected);
    }
}

}  // namespace
}  // namespace darsova::testing::students
