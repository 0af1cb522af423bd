// The cash desk's payer search: a name typed as "family given" (or the other way round, or cut
// short) finds the payer, every word in the family or the given name; a word found nowhere finds
// nothing. The parents found are those the SQL comparison finds, in name order, namesakes in the
// order they were saved.
#include <gtest/gtest.h>

#include <string>

#include "darsova/database/base.h"
#include "darsova/foundation/text.h"
#include "darsova/services/students/reads.h"
#include "darsova/services/students/students.h"
#include "test_student_fixture.h"

namespace darsova::testing::students {
namespace {

namespace stu_reads = services::students::reads;
namespace stu = services::students;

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

// The parents of `text` as the LIKE comparison finds them: each column containing the folded text,
// ASCII letters folded by LIKE itself and any other text by its full fold; for several words, each
// word in the family or the given name. Wildcards typed stay wildcards.
std::vector<Id> like_reference(db::Session& s, const QString& text, int limit) {
    std::vector<db::SqlValue> args;
    const auto like = [&](const char* column, const QString& part) {
        args.push_back(QStringLiteral("%") + text::fold_case(part) + QStringLiteral("%"));
        const std::string p = "?" + std::to_string(args.size());
        return std::string("(") + column + " LIKE " + p + " OR dv_fold_beyond_ascii(" + column + ") LIKE " +
               p + ")";
    };
    const QString trimmed = text.trimmed();
    std::string sql = "SELECT id FROM \"PARENTS\" WHERE actif = 1";
    if (!trimmed.isEmpty()) {
        sql += " AND (" + like("nom", trimmed) + " OR " + like("prenom", trimmed) + " OR " +
               like("telephone", trimmed) + " OR " + like("cin", trimmed) + " OR " + like("code", trimmed);
        const QStringList words = trimmed.simplified().split(QLatin1Char(' '));
        if (words.size() > 1) {
            std::string all;
            for (const QString& w : words)
                all += (all.empty() ? "(" : " AND (") + like("nom", w) + " OR " + like("prenom", w) + ")";
            sql += " OR (" + all + ")";
        }
        sql += ")";
    }
    sql += " ORDER BY nom, prenom, id LIMIT " + std::to_string(limit);
    std::vector<Id> out;
    auto st = db::prepare_bound(s, sql, args);
    while (st.step()) out.push_back(st.column_int64(0));
    return out;
}

TEST_F(PayerSearchTest, ParentsAreFoundAsTheLikeComparisonFindsThem) {
    const Id first = create_parent(parent("Tazi", "Omar", "0611223344", "AB1234"));
    const Id namesake = create_parent(parent("Tazi", "Omar", "0655667788"));
    const Id amal = create_parent(parent("Tazi", "Amal", "0699887766"));
    const Id errami = create_parent(parent("Érrami", "Ömer", "0622 33 44 55", "CD_55"));
    const Id weiss = create_parent(parent("Weiß", "Jörg", "0633445566"));
    const Id arabic = create_parent(parent("بناني", "سارة", "0644556677"));
    const Id gone = create_parent(parent("Tazi", "Ancien", "0600000000"));
    write([&](db::Session& s) { s.exec("UPDATE \"PARENTS\" SET actif = 0 WHERE id = ?", gone); });
    write([&](db::Session& s) { s.exec("UPDATE \"PARENTS\" SET telephone = NULL WHERE id = ?", amal); });

    const QString texts[] = {
        "t",      "TAZI", "tazi om", "om TAZ", "ömer",  "ÉRR",  "err", "WEISS",          "weiß",
        "ss",     "بنا",  "سارة",    "0611",   "33 44", "ab12", "pa-", "Tazi Amal Omar", "zz",
        "ancien", "%",    "t_zi",    "ta%i",   "cd_5",  "_"};
    for (const int limit : {50, 2}) {
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString() + " / " + std::to_string(limit));
            const auto expected = read([&](db::Session& s) { return like_reference(s, text, limit); });
            const auto found = read([&](db::Session& s) { return stu::search_parents(s, text, limit); });
            std::vector<Id> ids;
            for (const auto& p : found) ids.push_back(p.id);
            EXPECT_EQ(ids, expected);
            // The cash desk lists the same parents, each as code, name and telephone.
            const auto choices =
                read([&](db::Session& s) { return stu_reads::payer_choices(s, "P", text, limit); });
            ASSERT_EQ(choices.size(), found.size());
            for (std::size_t i = 0; i < found.size(); ++i) {
                EXPECT_EQ(choices[i].id, found[i].id);
                EXPECT_EQ(choices[i].label, found[i].code + QStringLiteral(" \u2014 ") +
                                                found[i].nom_complet() + QStringLiteral(" (") +
                                                found[i].telephone.value_or(QString()) + QLatin1Char(')'));
            }
        }
    }
    // Namesakes in the order they were saved; the cut keeps the first by name.
    const auto tazi = read([&](db::Session& s) { return stu_reads::payer_choices(s, "P", "tazi", 50); });
    ASSERT_EQ(tazi.size(), 3u);
    EXPECT_EQ((std::vector<Id>{tazi[0].id, tazi[1].id, tazi[2].id}),
              (std::vector<Id>{amal, first, namesake}));
    EXPECT_EQ(read([&](db::Session& s) { return stu_reads::payer_choices(s, "P", "tazi", 2); }).size(), 2u);
    // Wildcards typed are still read as wildcards: "t_zi" finds every Tazi, "cd_5" the CIN.
    EXPECT_EQ(read([&](db::Session& s) { return stu::search_parents(s, "t_zi", 50); }).size(), 3u);
    EXPECT_EQ(read([&](db::Session& s) { return stu::search_parents(s, "ÉRR", 50); }).front().id, errami);
    EXPECT_EQ(read([&](db::Session& s) { return stu::search_parents(s, "WEISS", 50); }).front().id, weiss);
    EXPECT_EQ(read([&](db::Session& s) { return stu::search_parents(s, "بنا", 50); }).front().id, arabic);
}

}  // namespace
}  // namespace darsova::testing::students
