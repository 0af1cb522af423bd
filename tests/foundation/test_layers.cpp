// Each layer may include only its own headers and those of the layers below it:
// foundation, i18n and config -> io (file formats) -> database -> services -> reports -> ui -> the
// program's entry. Inside the services, each unit lives in its module's folder; no two pages
// include each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/planted_tree.h"

namespace fs = std::filesystem;

namespace {

// The layer of a path relative to src/darsova ("services/finance/payments.h", "config.h").
std::optional<int> layer_of(const std::string& rel) {
    // A higher number is a higher layer. Folders with the same number may include one another, so
    // foundation, i18n and the top-level config files, all 0, form one layer.
    static const std::map<std::string, int> folders = {{"foundation", 0}, {"i18n", 0},     {"io", 1},
                                                       {"database", 2},   {"services", 3}, {"reports", 4},
                                                       {"ui", 5}};
    // These are files directly under the root, known by their name without the extension, so
    // config.h and config.cpp share one entry.
    static const std::map<std::string, int> top_files = {{"config", 0}, {"selftest", 6}, {"main", 6}};
    const auto slash = rel.find('/');
    if (slash != std::string::npos) {
        // Only the first folder decides: "services/finance/payments.h" is looked up as "services"
        // and gives 3, however deep the file lies.
        const auto it = folders.find(rel.substr(0, slash));
        if (it == folders.end()) return std::nullopt;
        return it->second;
    }
    // The name is cut at its first dot, so "main.cpp" gives "main" and 6; a name without a dot is
    // looked up whole.
    const auto it = top_files.find(rel.substr(0, rel.find('.')));
    if (it == top_files.end()) return std::nullopt;
    return it->second;
}

// One finding of upward_includes. `file` is relative to the scanned root; `included` is the path
// after "darsova/", or a note in parentheses when the file itself has no layer.
struct Violation {
    std::string file;
    std::string included;
};

// Reads each .h and .cpp file under `root` line by line and compares its layer with that of each
// project header it includes. Findings within one file follow its lines, but the order of files is
// that of the directory walk, which is unspecified, so a caller may rely on positions only when
// one file has all the findings.
std::vector<Violation> upward_includes(const fs::path& root) {
    // The capture leaves out "darsova/", which puts an included path in the same form as a path
    // relative to the root, so layer_of serves for both. Includes in angle brackets, or in quotes
    // without that prefix, are not looked at.
    static const std::regex include_line(R"re(^\s*#\s*include\s*"darsova/([^"]+)")re");
    std::vector<Violation> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        // generic_string gives forward slashes on every platform, which layer_of needs to find the
        // first folder.
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        const auto own = layer_of(rel);
        // Without a layer of its own the file has nothing to compare with, so it is reported once
        // and its includes are not read. A new folder must therefore be entered in layer_of.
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
            // The same layer passes, and an unknown target counts as a violation. For example
            // database/engine.cpp (2) including a services header (3) is reported, while a
            // services file including a database header is not.
            if (!target || *target > *own) out.push_back({rel, m[1].str()});
        }
    }
    return out;
}

// The services by module: one folder per module, named as the namespace its headers open
// (darsova::services::<module>, readers in <module>::reads), and at the root only what every
// module shares.
const std::set<std::string>& service_modules() {
    // misplaced_services compares folder names with this list exactly, so a new module folder is
    // reported until its name is added here.
    static const std::set<std::string> modules = {
        "assessments", "attendance",    "backup",      "dashboard", "documents",  "driver_pay",
        "drivers",     "expenses",      "finance",     "import",    "pay_ledger", "payroll",
        "pedagogy",    "registrations", "security",    "settings",  "staff",      "staff_pay",
        "statistics",  "students",      "teacher_pay", "transport"};
    return modules;
}
const std::set<std::string>& shared_service_units() {
    // These are names without extension, so one entry admits both the header and the source file
    // of a unit.
    static const std::set<std::string> shared = {"choice",        "common", "currency",
                                                 "folded_needle", "money",  "naming"};
    return shared;
}

// What under `services` is out of place: a unit at the root that is not a shared one, a folder
// that is no module, a header of a module that opens another namespace of the services and not
// the module's own.
std::vector<std::string> misplaced_services(const fs::path& services) {
    // Captures the part right after "services::", so both "finance" and "finance::reads" give
    // "finance". The line must start with the namespace and have one space before the brace; the
    // bare "namespace darsova::services {" does not match.
    static const std::regex opens(R"re(^namespace darsova::services::(\w+)[\w:]* \{)re");
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(services)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory()) {
            // An unknown folder gives a single finding and its headers are skipped, as there is no
            // module name to hold them to.
            if (!service_modules().count(name)) {
                out.push_back(name + "/ is no module");
                continue;
            }
            // Headers are checked at any depth below the module's folder; source files are not.
            for (const auto& unit : fs::recursive_directory_iterator(entry.path())) {
                if (unit.path().extension() != ".h") continue;
                std::ifstream in(unit.path());
                std::string line;
                std::smatch m;
                bool opens_any = false, own = false;
                // One opening of the module's own namespace is enough, whatever else the header
                // opens before it, so reading stops there.
                while (!own && std::getline(in, line)) {
                    if (!std::regex_search(line, m, opens)) continue;
                    opens_any = true;
                    own = m[1].str() == name;
                }
                // A header that only gathers its module's headers opens no namespace at all.
                if (opens_any && !own)
                    out.push_back(fs::relative(unit.path(), services).generic_string() + " is outside " +
                                  name);
            }
        } else if (!shared_service_units().count(entry.path().stem().string())) {
            out.push_back(name + " belongs in a module");
        }
    }
    // Directory order is unspecified; sorting lets the tests compare the whole list with a fixed
    // one.
    std::sort(out.begin(), out.end());
    return out;
}

// The pairs of folders under `folders` (relative to `root`) that include each other: a module
// that needs part of another one which needs it back has that part in the wrong place.
std::vector<std::string> mutual_includes(const fs::path& root, const std::string& folders) {
    // Has the same form as the pattern in upward_includes, so the captured path starts at the root
    // and module_of can take it as it does a file's path.
    static const std::regex include_line(R"re(^\s*#\s*include\s*"darsova/([^"]+)")re");
    const std::string prefix = folders + "/";
    // Gives the first folder below `folders`, or an empty string for a path elsewhere or a file
    // lying directly in it. With "ui/modules", "ui/modules/students/page.cpp" gives "students" and
    // "ui/components/widgets.h" gives "".
    const auto module_of = [&](const std::string& rel) -> std::string {
        if (rel.compare(0, prefix.size(), prefix) != 0) return {};
        const auto slash = rel.find('/', prefix.size());
        return slash == std::string::npos ? std::string() : rel.substr(prefix.size(), slash - prefix.size());
    };
    // Each edge goes from the including folder to the included one; the set drops repeats, however
    // many files draw the same edge.
    std::set<std::pair<std::string, std::string>> edges;
    const fs::path top = root / folders;
    // A missing folder yields no pairs, where the directory iterator would throw.
    if (!fs::is_directory(top)) return {};
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        if (!entry.is_regular_file()) continue;
        // The path is taken relative to `root`, not `top`, because module_of expects the prefix to
        // be there.
        const auto from = module_of(fs::relative(entry.path(), root).generic_string());
        if (from.empty()) continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include_line)) continue;
            const auto to = module_of(m[1].str());
            if (!to.empty() && to != from) edges.insert({from, to});
        }
    }
    std::vector<std::string> out;
    // Both directions are in the set when two folders include each other; `from < to` keeps one of
    // them, so a pair is listed once, with its names in order. Only direct pairs are found: a loop
    // through three folders adds nothing here.
    for (const auto& [from, to] : edges)
        if (from < to && edges.count({to, from})) out.push_back(from + " <-> " + to);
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
    // Stops with a plain failure if the source directory is wrong, before the directory walk can
    // throw.
    ASSERT_TRUE(fs::is_directory(root));
    const auto violations = upward_includes(root);
    EXPECT_TRUE(violations.empty()) << describe(violations);
}

TEST(Layers, TheCheckCatchesAnUpwardInclude) {
    const fs::path root = fs::temp_directory_path() / "darsova_layers_probe";
    // Clears what an interrupted earlier run may have left, since a stray file would add findings.
    fs::remove_all(root);
    fs::create_directories(root / "database");
    fs::create_directories(root / "services");
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the scan reads it.
    std::ofstream(root / "database" / "engine.cpp")
        << "#include \"darsova/services/security/access_control.h\"\n";
    std::ofstream(root / "services" / "ok.cpp") << "#include \"darsova/database/engine.h\"\n"
                                                << "#include \"darsova/foundation/decimal.h\"\n";
    const auto violations = upward_includes(root);
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // leave the folder behind.
    fs::remove_all(root);
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].file, "database/engine.cpp");
    EXPECT_EQ(violations[0].included, "services/security/access_control.h");
}

// The io folder is layer 1: its foundation include passes, its database and services includes are
// both reported, and the service that includes io points down and is not.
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
    // Positions are dependable here because both findings come from reader.cpp, in the order of
    // its lines.
    EXPECT_EQ(violations[0].included, "database/engine.h");
    EXPECT_EQ(violations[1].included, "services/import/student_import.h");
}

TEST(Layers, EveryServiceLivesInItsModule) {
    const auto misplaced = misplaced_services(fs::path(DARSOVA_SOURCE_DIR) / "src" / "darsova" / "services");
    std::string text;
    for (const auto& m : misplaced) text += m + "\n";
    EXPECT_TRUE(misplaced.empty()) << text;
}

TEST(Layers, TheModuleCheckCatchesStrayUnitsAndForeignNamespaces) {
    const fs::path root = fs::temp_directory_path() / "darsova_layers_modules_probe";
    fs::remove_all(root);
    fs::create_directories(root / "finance");
    fs::create_directories(root / "helpers");
    // Passes by its name alone: the namespaces of files at the root are not examined.
    std::ofstream(root / "choice.h") << "namespace darsova::services {\n";
    // The first namespace is not under darsova::services, so the pattern ignores it, and the
    // second is the module's own; the header passes.
    std::ofstream(root / "finance" / "payments.h") << "namespace darsova::students {}\n"
                                                   << "namespace darsova::services::finance {\n";
    std::ofstream(root / "finance" / "reads.h") << "namespace darsova::services::finance::reads {\n";
    // The folder is a known module but the only services namespace opened is another one, which is
    // the fault looked for.
    std::ofstream(root / "finance" / "billing.h") << "namespace darsova::services::billing_service {\n";
    std::ofstream(root / "cash_desk.h") << "namespace darsova::services::cash_desk {\n";
    // Only the folder is reported, not this header.
    std::ofstream(root / "helpers" / "misc.h") << "namespace darsova::services::helpers {\n";
    const auto misplaced = misplaced_services(root);
    fs::remove_all(root);
    // In sorted order, as misplaced_services returns them.
    const std::vector<std::string> expected = {
        "cash_desk.h belongs in a module", "finance/billing.h is outside finance", "helpers/ is no module"};
    EXPECT_EQ(misplaced, expected);
}

TEST(Layers, NoTwoPagesIncludeEachOther) {
    const auto pairs = mutual_includes(fs::path(DARSOVA_SOURCE_DIR) / "src" / "darsova", "ui/modules");
    std::string text;
    for (const auto& p : pairs) text += p + "\n";
    EXPECT_TRUE(pairs.empty()) << text;
}

TEST(Layers, TheMutualCheckCatchesTwoPagesIncludingEachOther) {
    const fs::path root = fs::temp_directory_path() / "darsova_layers_mutual_probe";
    fs::remove_all(root);
    for (const char* page : {"students", "registrations", "expenses", "payroll"})
        fs::create_directories(root / "ui" / "modules" / page);
    std::ofstream(root / "ui" / "modules" / "students" / "page.cpp")
        << "#include \"darsova/ui/modules/registrations/wizard.h\"\n";
    std::ofstream(root / "ui" / "modules" / "registrations" / "page.cpp")
        << "#include \"darsova/ui/modules/students/file.h\"\n";
    // An include in one direction only, and one outside ui/modules; neither makes a pair.
    std::ofstream(root / "ui" / "modules" / "expenses" / "page.cpp")
        << "#include \"darsova/ui/modules/payroll/pay_tab.h\"\n"
        << "#include \"darsova/ui/components/widgets.h\"\n";
    const auto pairs = mutual_includes(root, "ui/modules");
    fs::remove_all(root);
    EXPECT_EQ(pairs, std::vector<std::string>{"registrations <-> students"});
}

// Over a clean tree shaped as the program's, each check reports the one fault planted in a module
// folder, and nothing when none is.
TEST(Layers, EachCheckFindsTheFaultPlantedInAModuleFolder) {
    using darsova::testing::PlantedTree;
    {
        // The clean tree must give nothing, or a finding in the blocks below could come from the
        // tree and not from the planted file.
        PlantedTree clean("layers_clean");
        EXPECT_TRUE(upward_includes(clean.sources()).empty()) << describe(upward_includes(clean.sources()));
        EXPECT_TRUE(misplaced_services(clean.sources() / "services").empty());
        EXPECT_TRUE(mutual_includes(clean.sources(), "ui/modules").empty());
    }
    {
        PlantedTree tree("layers_up");
        // A services file (3) including a ui header (5).
        tree.plant("services/finance/payments.cpp",
                   "#include \"darsova/ui/modules/finance/cash_desk_page.h\"\n");
        const auto violations = upward_includes(tree.sources());
        ASSERT_EQ(violations.size(), 1u) << describe(violations);
        EXPECT_EQ(violations[0].file, "services/finance/payments.cpp");
    }
    {
        PlantedTree tree("layers_module");
        tree.plant("services/finance/billing.h", "namespace darsova::services::billing_service {\n}\n");
        EXPECT_EQ(misplaced_services(tree.sources() / "services"),
                  std::vector<std::string>{"finance/billing.h is outside finance"});
    }
    {
        PlantedTree tree("layers_pages");
        // The two files include each other's folder, and the pair comes out in alphabetical order
        // whichever file is read first.
        tree.plant("ui/modules/finance/cash_desk_page.cpp",
                   "#include \"darsova/ui/modules/students/students_page.h\"\n");
        tree.plant("ui/modules/students/students_page.cpp",
                   "#include \"darsova/ui/modules/finance/cash_desk_page.h\"\n");
        EXPECT_EQ(mutual_includes(tree.sources(), "ui/modules"),
                  std::vector<std::string>{"finance <-> students"});
    }
}
