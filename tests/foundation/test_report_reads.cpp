// Documents are drawn from what the services read: no file under reports/ runs a statement, holds
// the text of one, includes the statement layer or fetches stored rows through the mapper. Every
// read is a service reader, shared with the screens where they show the same thing, so a list
// printed and the list shown cannot drift apart, and a reader's statement count is tested once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/planted_tree.h"
#include "support/source_lines.h"

namespace fs = std::filesystem;

namespace {

using darsova::testing::LineFinding;

// What a document must not hold, line by line.
const std::vector<std::regex>& forbidden() {
    static const std::vector<std::regex> patterns = {
        std::regex(
            R"re(#\s*include\s*"darsova/database/(sql_value|sqlite_handle|text_pool|sql_functions)\.h")re"),
        std::regex(R"re(\bdb::(Statement|prepare_bound|SqlValue|to_sql)\b)re"),
        std::regex(
            R"re(\bdb::(get|find|select|select_bound|select_by_ids|select_one|insert|update|update_columns|remove)\s*<)re"),
        std::regex(R"re(\bdb::(insert|update|update_columns|remove)\s*\()re"),
        std::regex(R"re(\bMapper\s*<)re"),
        std::regex(R"re(#\s*include\s*"darsova/database/mapper_writes\.h"|\bDARSOVA_MAPPER_WRITES\b)re"),
        std::regex(R"re((\.|->)\s*(scalar|each|exec|prepare|one)\s*(<[^>]*>)?\s*\()re"),
        std::regex(R"re("[^"]*\b(SELECT|INSERT INTO|UPDATE|DELETE FROM|GROUP BY|JOIN|PRAGMA)\b)re"),
    };
    return patterns;
}

std::vector<LineFinding> statements_in(const fs::path& root) {
    return darsova::testing::lines_matching(root, forbidden());
}

}  // namespace

TEST(ReportReads, DocumentsRunNoStatementOfTheirOwn) {
    const fs::path root = fs::path(DARSOVA_SOURCE_DIR) / "src" / "darsova" / "reports";
    ASSERT_TRUE(fs::is_directory(root));
    const std::string found = darsova::testing::listed(statements_in(root));
    EXPECT_TRUE(found.empty()) << found;
}

TEST(ReportReads, TheCheckCatchesEachKindOfStatementAndMapperRead) {
    using darsova::testing::PlantedTree;
    PlantedTree tree("report_reads_kinds");
    const std::vector<std::string> bad = {
        "#include \"darsova/database/sql_value.h\"",
        "auto st = db::prepare_bound(s, sql, args);",
        "s.each(\"PRAGMA x\", [&](const db::Statement& row) {});",
        "auto st = session.prepare(text);",
        "const auto n = s.scalar<long long>(text);",
        "const char* sql = \"SELECT cle FROM PARAMETRES\";",
        "sql += \" JOIN \\\"NIVEAUX\\\" n ON n.id = g.niveau_id\";",
        "const auto g = db::get<models::GroupeScolaire>(s, group_id);",
        "const auto students = db::select_by_ids<m::Eleve>(s, ids);",
        "for (const auto& c : db::select<models::CategorieDepense>(s, \"\"))",
        "const auto e = db::find <models::Eleve>(s, id);",
        "auto rows = db::Mapper<models::Eleve>::select_bound(s, tail, args);",
        "db::insert(s, row);",
        "db::update_columns(s, row, {\"chemin\"});",
        "#include \"darsova/database/mapper_writes.h\"",
        "#define DARSOVA_MAPPER_WRITES",
    };
    const std::vector<std::string> good = {
        "#include \"darsova/database/base.h\"",
        "const auto rows = services::teachers::list_teachers(s, status);",
        "const auto group = pedagogy::reads::group(s, group_id);",
        "pdf_base::build(temporary, std::move(story));",
        "rows.push_back({tr(\"students.select_row\"), one});",
    };
    for (std::size_t i = 0; i < bad.size(); ++i)
        tree.plant("reports/bad" + std::to_string(i) + ".cpp", bad[i] + "\n");
    for (const auto& g : good) tree.plant("reports/good.cpp", g + "\n");
    const auto found = statements_in(tree.sources() / "reports");
    EXPECT_EQ(found.size(), bad.size());
    EXPECT_TRUE(
        std::none_of(found.begin(), found.end(), [](const LineFinding& f) { return f.file == "good.cpp"; }));
}

// Over a clean tree shaped as the program's, the statement planted in a folder below reports/ is
// the one reported.
TEST(ReportReads, TheCheckFindsTheStatementPlantedBelowTheFolder) {
    using darsova::testing::PlantedTree;
    {
        PlantedTree clean("report_reads_clean");
        EXPECT_TRUE(statements_in(clean.sources() / "reports").empty());
    }
    PlantedTree tree("report_reads");
    tree.plant("reports/lists/teacher_list_reports.cpp",
               "s.each(\"SELECT enseignant_id, COUNT(*) FROM \\\"GROUPES_SCOLAIRES\\\"\", count);\n");
    const auto found = statements_in(tree.sources() / "reports");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "lists/teacher_list_reports.cpp");
}
