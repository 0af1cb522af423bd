// Each layer may include only its own headers and those of the layers below it:
// foundation, i18n and config -> io (file formats) -> database -> services -> reports -> ui -> the
// program's entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The layer of a path relative to src/darsova ("services/finance/payments.h", "config.h").
std::optional<int> layer_of(const std::string& rel) {
    static const std::map<std::string, int> folders = {{"foundation", 0}, {"i18n", 0},     {"io", 1},
                                                       {"database", 2},   {"services", 3}, {"reports", 4},
                                                       {"ui", 5}};
    static const std::map<std::string, int> top_files = {{"config", 0}, {"selftest", 6}, {"main", 6}};
    const auto slash = rel.find('/');
    if (slash != std::string::npos) {
        const auto it = folders.find(rel.substr(0, slash));
        if (it == folders.end()) return std::nullopt;
        return it->second;
    }
    const auto it = top_files.find(rel.substr(0, rel.find('.')));
    if (it == top_files.end()) return std::nullopt;
    return it->second;
}

struct Violation {
    std::string file;
    std::string included;
};

std::vector<Violation> upward_includes(const fs::path& root) {
    static const std::regex include_line(R"re(^\s*#\s*include\s*"darsova/([^"]+)")re");
    std::vector<Violation> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        const auto own = layer_of(rel);
        if (!own) {
            out.push_back({rel, "(file outside every layer)"});
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include_line)) continue;
            const auto target = layer_of(m[1].str());
            if (!target || *target > *own) out.push_back({rel, m[1].str()});
        }
    }
    return out;
}

std::string describe(const std::vector<Violation>& v) {
    std::string text;
    for (const auto& x : v) text += x.file + " includes " + x.included + "\n";
    return text;
}

}  // namespace

TEST(Layers, NoIncludePointsUpTheLayers) {
    const fs::path root = fs::path(DARSOVA_SOURCE_DIR) / "src" / "darsova";
    ASSERT_TRUE(fs::is_directory(root));
    const auto violations = upward_includes(root);
    EXPECT_TRUE(violations.empty()) << describe(violations);
}

TEST(Layers, TheCheckCatchesAnUpwardInclude) {
    const fs::path root = fs::temp_directory_path() / "darsova_layers_probe";
    fs::remove_all(root);
    fs::create_directories(root / "database");
    fs::create_directories(root / "services");
    std::ofstream(root / "database" / "engine.cpp")
        << "#include \"darsova/services/security/access_control.h\"\n";
    std::ofstream(root / "services" / "ok.cpp") << "#include \"darsova/database/engine.h\"\n"
                                                << "#include \"darsova/foundation/decimal.h\"\n";
    const auto violations = upward_includes(root);
    fs::remove_all(root);
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].file, "database/engine.cpp");
    EXPECT_EQ(violations[0].included, "services/security/access_control.h");
}

TEST(Layers, FileFormatsKnowNeitherTheDatabaseNorTheServices) {
    const fs::path root = fs::temp_directory_path() / "darsova_layers_io_probe";
    fs::remove_all(root);
    fs::create_directories(root / "io");
    fs::create_directories(root / "services");
    std::ofstream(root / "io" / "reader.cpp") << "#include \"darsova/foundation/errors.h\"\n"
                                              << "#include \"darsova/database/engine.h\"\n"
                                              << "#include \"darsova/services/import/student_import.h\"\n";
    std::ofstream(root / "services" / "import.cpp") << "#include \"darsova/io/zip_archive.h\"\n";
    const auto violations = upward_includes(root);
    fs::remove_all(root);
    ASSERT_EQ(violations.size(), 2u) << describe(violations);
    EXPECT_EQ(violations[0].included, "database/engine.h");
    EXPECT_EQ(violations[1].included, "services/import/student_import.h");
}
