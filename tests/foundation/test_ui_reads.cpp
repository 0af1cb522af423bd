// Screens reach the database only through services: no file under ui/ includes the mapper or the
// statement layer, calls the mapper, runs a statement or holds SQL text. Their reads are service
// readers returning rows ready to show; their rules and writes are service functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/planted_tree.h"
#include "support/source_lines.h"

namespace fs = std::filesystem;

namespace {

using darsova::testing::LineFinding;

// What a screen must not hold, line by line.
const std::vector<std::regex>& forbidden() {
    static const std::vector<std::regex> patterns = {
        std::regex(R"re(#\s*include\s*"darsova/database/(base|sql_value|sqlite_handle|text_pool)\.h")re"),
        std::regex(
            R"re(\bdb::(select|select_one|select_bound|select_by_ids|prepare_bound|get|find|insert|update|update_columns|remove)\b)re"),
        std::regex(R"re(#\s*include\s*"darsova/database/mapper_writes\.h"|\bDARSOVA_MAPPER_WRITES\b)re"),
        std::regex(R"re(\bs\.(scalar|each|exec|prepare)\s*(<[^>]*>)?\s*\()re"),
        std::regex(R"re("[^"]*\b(SELECT|INSERT INTO|UPDATE|DELETE FROM|WHERE|ORDER BY|GROUP BY)\b)re"),
    };
    return patterns;
}

std::vector<LineFinding> database_use(const fs::path& root) {
    return darsova::testing::lines_matching(root, forbidden());
}

}  // namespace

TEST(UiReads, ScreensReachTheDatabaseOnlyThroughServices) {
    const fs::path root = fs::path(DARSOVA_SOURCE_DIR) / "src" / "darsova" / "ui";
    ASSERT_TRUE(fs::is_directory(root));
    const std::string found = darsova::testing::listed(database_use(root));
    EXPECT_TRUE(found.empty()) << found;
}

TEST(UiReads, TheCheckCatchesEachKindOfDatabaseUse) {
    const fs::path root = fs::temp_directory_path() / "darsova_ui_reads_probe";
    fs::remove_all(root);
    fs::create_directories(root);
    const std::vector<std::string> bad = {
        "#include \"darsova/database/base.h\"",
        "#include \"darsova/database/sqlite_handle.h\"",
        "auto e = db::get<models::Eleve>(s, id);",
        "const auto rows = db::select<models::Groupe>(s, \"WHERE statut = ?\", code);",
        "s.each(\"PRAGMA x\", [](auto&) {});",
        "const char* sql = \"SELECT id FROM ELEVES\";",
        "db::update_columns(s, due, {\"montant_paye\"});",
        "#include \"darsova/database/mapper_writes.h\"",
        "#define DARSOVA_MAPPER_WRITES",
    };
    const std::vector<std::string> good = {
        "#include \"darsova/database/engine.h\"",
        "#include \"darsova/database/models/students.h\"",
        "if (dialog.exec() != QDialog::Accepted) return;",
        "run_service(this, [&](db::Session& s) { return save(s, ctx.actor, d); });",
        "tr(\"students.select_row\");",
        "table->select_id(id);",
    };
    for (std::size_t i = 0; i < bad.size(); ++i)
        std::ofstream(root / ("bad" + std::to_string(i) + ".cpp")) << bad[i] << "\n";
    std::ofstream(root / "good.cpp") << [&] {
        std::string all;
        for (const auto& g : good) all += g + "\n";
        return all;
    }();
    const auto found = database_use(root);
    fs::remove_all(root);
    EXPECT_EQ(found.size(), bad.size());
    EXPECT_TRUE(
        std::none_of(found.begin(), found.end(), [](const LineFinding& f) { return f.file == "good.cpp"; }));
}

// Over a clean tree shaped as the program's, the read planted in a page of a module folder is the
// one reported.
TEST(UiReads, TheCheckFindsTheReadPlantedInAModuleFolder) {
    using darsova::testing::PlantedTree;
    {
        PlantedTree clean("ui_reads_clean");
        EXPECT_TRUE(database_use(clean.sources() / "ui").empty());
    }
    PlantedTree tree("ui_reads");
    tree.plant("ui/modules/students/students_page.cpp", "auto e = db::get<models::Eleve>(s, id);\n");
    const auto found = database_use(tree.sources() / "ui");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "modules/students/students_page.cpp");
}
