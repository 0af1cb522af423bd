// The service modules include one another one way only: a module that needs part of another which
// needs it back, directly or around a longer loop, has that part in the wrong place, and it moves
// beside the module that reads it. The shared root of the services (money, choices, codes, the
// display currency) sits under every module and so includes none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/findings.h"
#include "support/planted_tree.h"

namespace fs = std::filesystem;

namespace {

// What the services' includes draw: the modules each module includes, and the includes of a
// module from a file at the root.
struct ModuleGraph {
    std::map<std::string, std::set<std::string>> edges;
    std::vector<std::string> root_reaching_up;
};

// The module of a path under services/ ("finance/reads.h" -> "finance"); "" for a root file.
std::string module_of(const std::string& rel) {
    const auto slash = rel.find('/');
    return slash == std::string::npos ? std::string() : rel.substr(0, slash);
}

ModuleGraph module_graph(const fs::path& services) {
    static const std::regex include_line(R"re(^\s*#\s*include\s*"darsova/services/([^"]+)")re");
    ModuleGraph g;
    for (const auto& entry : fs::recursive_directory_iterator(services)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string rel = fs::relative(entry.path(), services).generic_string();
        const std::string from = module_of(rel);
        if (!from.empty()) g.edges[from];
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string to = module_of(m[1].str());
            if (to.empty() || to == from) continue;
            if (from.empty())
                g.root_reaching_up.push_back(rel + " includes " + m[1].str());
            else
                g.edges[from].insert(to);
        }
    }
    std::sort(g.root_reaching_up.begin(), g.root_reaching_up.end());
    return g;
}

// The groups of modules that reach one another through their includes (the strongly connected
// parts of more than one module, Tarjan's walk), each as its sorted names joined by " <-> ".
std::vector<std::string> include_cycles(const ModuleGraph& g) {
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> on_stack;
    std::vector<std::string> out;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        on_stack.insert(v);
        const auto it = g.edges.find(v);
        if (it != g.edges.end())
            for (const auto& w : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (on_stack.count(w)) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
        if (low[v] != index[v]) return;
        std::vector<std::string> part;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            on_stack.erase(w);
            part.push_back(w);
        } while (w != v);
        if (part.size() < 2) return;
        std::sort(part.begin(), part.end());
        std::string text = part[0];
        for (std::size_t i = 1; i < part.size(); ++i) text += " <-> " + part[i];
        out.push_back(text);
    };
    for (const auto& [module, _] : g.edges)
        if (!index.count(module)) visit(module);
    std::sort(out.begin(), out.end());
    return out;
}

using darsova::testing::one_per_line;

const fs::path& services_dir() {
    static const fs::path dir = fs::path(DARSOVA_SOURCE_DIR) / "src" / "darsova" / "services";
    return dir;
}

}  // namespace

TEST(ModuleCycles, NoTwoServiceModulesIncludeEachOther) {
    ASSERT_TRUE(fs::is_directory(services_dir()));
    const auto cycles = include_cycles(module_graph(services_dir()));
    EXPECT_TRUE(cycles.empty()) << one_per_line(cycles);
}

TEST(ModuleCycles, TheSharedRootIncludesNoModule) {
    const auto up = module_graph(services_dir()).root_reaching_up;
    EXPECT_TRUE(up.empty()) << one_per_line(up);
}

TEST(ModuleCycles, TheScanFindsLoopsOfAnyLengthAndARootReachingUp) {
    const fs::path root = fs::temp_directory_path() / "darsova_module_cycles_probe";
    fs::remove_all(root);
    for (const char* module : {"students", "finance", "registrations", "transport", "pedagogy", "settings"})
        fs::create_directories(root / module);
    const auto write = [&](const char* file, std::vector<const char*> includes) {
        std::ofstream out(root / file);
        for (const char* inc : includes) out << "#include \"darsova/services/" << inc << "\"\n";
    };
    // Around three modules.
    write("students/reads.cpp", {"registrations/enrolments.h", "students/students.h", "money.h"});
    write("registrations/enrolments.cpp", {"transport/groups.h"});
    write("transport/groups.cpp", {"students/students.h"});
    // Two modules, each through a header of the other.
    write("finance/reads.h", {"pedagogy/groups.h"});
    write("pedagogy/groups.cpp", {"finance/billing.h"});
    // One way only: no loop.
    write("settings/settings.cpp", {"students/students.h", "finance/payments.h"});
    // The root: a shared header is fine, a module is not.
    write("common.cpp", {"money.h", "common.h"});
    write("currency.cpp", {"money.h", "settings/settings.h"});
    const auto g = module_graph(root);
    const auto cycles = include_cycles(g);
    fs::remove_all(root);
    const std::vector<std::string> expected = {"finance <-> pedagogy",
                                               "registrations <-> students <-> transport"};
    EXPECT_EQ(cycles, expected);
    EXPECT_EQ(g.root_reaching_up, std::vector<std::string>{"currency.cpp includes settings/settings.h"});
}

// Over a clean tree shaped as the program's (finance reads the students), the loop planted in a
// module folder is the one reported.
TEST(ModuleCycles, TheScanFindsTheLoopPlantedInAModuleFolder) {
    using darsova::testing::PlantedTree;
    {
        PlantedTree clean("cycles_clean");
        const auto g = module_graph(clean.sources() / "services");
        EXPECT_TRUE(include_cycles(g).empty()) << one_per_line(include_cycles(g));
        EXPECT_TRUE(g.root_reaching_up.empty());
        EXPECT_TRUE(g.edges.at("finance").count("students"));
    }
    PlantedTree tree("cycles_loop");
    tree.plant("services/students/reads.cpp", "#include \"darsova/services/finance/payments.h\"\n");
    tree.plant("services/money.h", "#include \"darsova/services/students/reads.h\"\n");
    const auto g = module_graph(tree.sources() / "services");
    EXPECT_EQ(include_cycles(g), std::vector<std::string>{"finance <-> students"});
    EXPECT_EQ(g.root_reaching_up, std::vector<std::string>{"money.h includes students/reads.h"});
}
