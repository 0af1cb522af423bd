// A short namespace alias is read by what it means elsewhere: `ped::` in one file and `ped::` in
// the next must be the same module, or a reader moving between files calls the wrong one. So each
// alias name stands for one namespace across the sources, the tests and the benchmarks, and each
// namespace has at most one alias.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/findings.h"
#include "support/planted_tree.h"

namespace fs = std::filesystem;

namespace {

// Where each alias and each aliased namespace is declared: name -> target -> files.
struct Aliases {
    std::map<std::string, std::map<std::string, std::set<std::string>>> by_name;
    std::map<std::string, std::map<std::string, std::set<std::string>>> by_target;
};

// The namespace an alias names, the same however it is spelled from where it stands.
std::string normalised(std::string target) {
    const std::string root = "darsova::";
    if (target.rfind(root, 0) == 0) target.erase(0, root.size());
    return target;
}

Aliases aliases_under(const fs::path& root) {
    // Declarations start their line; one quoted in a test's fixture text does not.
    static const std::regex declaration(R"re(^\s*namespace\s+(\w+)\s*=\s*([\w:]+)\s*;)re");
    Aliases found;
    for (const char* top : {"src", "tests", "bench"}) {
        const fs::path dir = root / top;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            const auto ext = entry.path().extension();
            if (ext != ".h" && ext != ".cpp") continue;
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line)) {
                if (!std::regex_search(line, m, declaration)) continue;
                const std::string target = normalised(m[2].str());
                found.by_name[m[1].str()][target].insert(rel);
                found.by_target[target][m[1].str()].insert(rel);
            }
        }
    }
    return found;
}

// "ps: services::finance (a.cpp), services::pedagogy (b.cpp)" for every key with two meanings.
std::vector<std::string> ambiguous(
    const std::map<std::string, std::map<std::string, std::set<std::string>>>& m) {
    std::vector<std::string> out;
    for (const auto& [key, meanings] : m) {
        if (meanings.size() < 2) continue;
        std::string text = key + ":";
        for (const auto& [meaning, files] : meanings) text += " " + meaning + " (" + *files.begin() + ")";
        out.push_back(text);
    }
    return out;
}

using darsova::testing::one_per_line;

}  // namespace

TEST(NamespaceAliases, EachAliasMeansOneNamespace) {
    const auto found = aliases_under(DARSOVA_SOURCE_DIR);
    ASSERT_TRUE(found.by_name.count("ped")) << "the scan found none of the known aliases";
    const auto names = ambiguous(found.by_name);
    EXPECT_TRUE(names.empty()) << one_per_line(names);
}

TEST(NamespaceAliases, EachNamespaceHasOneAlias) {
    const auto targets = ambiguous(aliases_under(DARSOVA_SOURCE_DIR).by_target);
    EXPECT_TRUE(targets.empty()) << one_per_line(targets);
}

// Over a clean tree the scan reports nothing; an alias planted deep in a module folder with a
// second meaning, and a second alias of a module, are each reported, as they are in the tests'
// folders, and a declaration quoted inside a string is not one.
TEST(NamespaceAliases, TheScanFindsWhatIsPlantedAnywhereInTheTree) {
    using darsova::testing::PlantedTree;
    {
        PlantedTree clean("aliases_clean");
        const auto found = aliases_under(clean.root());
        EXPECT_TRUE(ambiguous(found.by_name).empty());
        EXPECT_TRUE(ambiguous(found.by_target).empty());
    }
    PlantedTree tree("aliases_planted");
    tree.plant("services/finance/payments.cpp", "namespace ped = services::pedagogy;\n");
    tree.plant("services/students/reads.cpp", "namespace ped = darsova::services::finance;\n");
    tree.plant("ui/modules/students/students_page.cpp",
               "namespace darsova::ui {\n    namespace fin = services::finance;\n}\n"
               "const char* quoted = \"namespace ped = services::students;\";\n");
    fs::create_directories(tree.root() / "tests" / "services" / "finance");
    std::ofstream(tree.root() / "tests" / "services" / "finance" / "test_x.cpp")
        << "namespace ps = services::pedagogy;\n";
    const auto found = aliases_under(tree.root());
    EXPECT_EQ(ambiguous(found.by_name),
              std::vector<std::string>{"ped: services::finance (src/darsova/services/students/reads.cpp) "
                                       "services::pedagogy (src/darsova/services/finance/payments.cpp)"});
    EXPECT_EQ(ambiguous(found.by_target),
              (std::vector<std::string>{
                  "services::finance: fin (src/darsova/ui/modules/students/students_page.cpp) ped "
                  "(src/darsova/services/students/reads.cpp)",
                  "services::pedagogy: ped (src/darsova/services/finance/payments.cpp) ps "
                  "(tests/services/finance/test_x.cpp)"}));
}
