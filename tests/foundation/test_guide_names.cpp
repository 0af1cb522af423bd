// The guides (docs/pages.md, docs/layout.md) teach by naming the code: every qualified name they
// quote (students::reads::student_rows) names scopes and a name the code declares, every file they
// quote (app_events.h) and every unit (attendance/search_tab) exists. A name left behind by a move
// or a rename fails here instead of sending the next reader to look for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/findings.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool identifier_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// What the code under a tree declares and holds: every identifier, every name a namespace, class,
// struct or enum is given (each part of a nested namespace, and an alias), and every file path.
struct Code {
    std::set<std::string> identifiers;
    std::set<std::string> scopes;
    std::vector<std::string> paths;  // relative to the root, "/" between parts
};

void add_source(const std::string& text, Code& code) {
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < text.size();) {
        if (!identifier_char(text[i])) {
            if (text.compare(i, 2, "::") == 0) tokens.emplace_back("::");
            i += text.compare(i, 2, "::") == 0 ? 2 : 1;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && identifier_char(text[end])) ++end;
        tokens.push_back(text.substr(i, end - i));
        code.identifiers.insert(tokens.back());
        i = end;
    }
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t == "namespace") {
            for (std::size_t j = i + 1; j < tokens.size(); j += 2) {
                code.scopes.insert(tokens[j]);
                if (j + 1 >= tokens.size() || tokens[j + 1] != "::") break;
            }
        } else if (t == "class" || t == "struct" || t == "enum") {
            const std::size_t at = i + 1 < tokens.size() && tokens[i + 1] == "class" ? i + 2 : i + 1;
            if (at < tokens.size()) code.scopes.insert(tokens[at]);
        }
    }
}

Code code_under(const fs::path& root) {
    Code code;
    for (const char* top : {"src", "tests", "bench", "docs", "scripts", "resources", "packaging", "cmake"}) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file()) continue;
            code.paths.push_back(fs::relative(entry.path(), root).generic_string());
            const auto ext = entry.path().extension();
            if (ext == ".h" || ext == ".cpp") add_source(read_all(entry.path()), code);
        }
    }
    return code;
}

bool some_path_ends_with(const Code& code, const std::string& tail) {
    return std::any_of(code.paths.begin(), code.paths.end(), [&](const std::string& p) {
        return p == tail ||
               (p.size() > tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0 &&
                p[p.size() - tail.size() - 1] == '/');
    });
}

// The quotes of a guide: its inline code and its code blocks.
std::vector<std::string> quotes(const std::string& guide) {
    std::vector<std::string> out;
    static const std::regex block(R"re(```[a-z]*\n([\s\S]*?)```)re");
    std::string rest;
    std::size_t last = 0;
    for (auto it = std::sregex_iterator(guide.begin(), guide.end(), block); it != std::sregex_iterator();
         ++it) {
        out.push_back((*it)[1].str());
        rest += guide.substr(last, static_cast<std::size_t>(it->position()) - last);
        last = static_cast<std::size_t>(it->position() + it->length());
    }
    rest += guide.substr(last);
    static const std::regex inline_code(R"re(`([^`\n]+)`)re");
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), inline_code); it != std::sregex_iterator();
         ++it)
        out.push_back((*it)[1].str());
    return out;
}

// What a guide quotes that the code does not hold, one line each.
std::vector<std::string> stale_names(const std::string& guide, const Code& code) {
    // Names of the libraries the program builds on, not its own.
    static const std::set<std::string> foreign = {"std",     "Qt",          "QMetaObject",
                                                  "QDialog", "QHeaderView", "QSizePolicy",
                                                  "QLayout", "QFormLayout", "QAbstractItemView"};
    static const std::regex qualified(R"re((?:^|[^\w:<])((?:[A-Za-z_]\w*::)+[A-Za-z_]\w*))re");
    static const std::regex file(R"re((?:^|[^\w/.<>])([\w/]+\.(?:h|cpp)))re");
    static const std::regex unit(R"re(^(\w+)/(\w+)$)re");
    std::vector<std::string> out;
    for (const auto& q : quotes(guide)) {
        for (auto it = std::sregex_iterator(q.begin(), q.end(), qualified); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1].str();
            std::vector<std::string> parts;
            for (std::size_t from = 0;;) {
                const auto at = name.find("::", from);
                parts.push_back(name.substr(from, at == std::string::npos ? std::string::npos : at - from));
                if (at == std::string::npos) break;
                from = at + 2;
            }
            if (foreign.count(parts.front())) continue;
            const bool scopes = std::all_of(parts.begin(), parts.end() - 1,
                                            [&](const std::string& p) { return code.scopes.count(p) > 0; });
            if (!scopes || !code.identifiers.count(parts.back())) out.push_back(name);
        }
        for (auto it = std::sregex_iterator(q.begin(), q.end(), file); it != std::sregex_iterator(); ++it)
            if (!some_path_ends_with(code, (*it)[1].str())) out.push_back((*it)[1].str());
        std::smatch m;
        if (std::regex_match(q, m, unit) && !some_path_ends_with(code, q + ".cpp") &&
            !some_path_ends_with(code, q + ".h"))
            out.push_back(q);
    }
    return out;
}

using darsova::testing::one_per_line;

}  // namespace

TEST(GuideNames, EveryNameTheGuidesQuoteExists) {
    const fs::path root = DARSOVA_SOURCE_DIR;
    const Code code = code_under(root);
    ASSERT_TRUE(code.scopes.count("reads"));
    for (const char* guide : {"docs/pages.md", "docs/layout.md"}) {
        ASSERT_TRUE(fs::exists(root / guide)) << guide;
        const auto stale = stale_names(read_all(root / guide), code);
        EXPECT_TRUE(stale.empty()) << guide << ":\n" << one_per_line(stale);
    }
}

// A guide quoting names from before a move is caught, name by name; what the code holds is not.
TEST(GuideNames, TheCheckFindsEachStaleName) {
    Code code;
    add_source(
        "namespace darsova::services::students::reads {\n"
        "std::vector<Row> student_rows(db::Session& s);\n}\n"
        "namespace ps = services::pedagogy;\nclass FormState { void loaded(); };\n",
        code);
    code.paths = {"src/darsova/ui/components/app_events.h",
                  "src/darsova/ui/modules/students/students_page.cpp"};
    const std::string guide =
        "Read with `students::reads::student_rows` and `FormState::loaded` (`app_events.h`),\n"
        "as `students/students_page` does; not `student_service::student_rows`, `reads::student_list`,\n"
        "`registrations/registration_wizard` or `form_state.h`; `Qt::MatchContains` is Qt's.\n"
        "```cpp\nconst auto rows = student_service::student_rows(s, filter);\nps::x;\n```\n";
    EXPECT_EQ(stale_names(guide, code),
              (std::vector<std::string>{"student_service::student_rows", "ps::x",
                                        "student_service::student_rows", "reads::student_list",
                                        "registrations/registration_wizard", "form_state.h"}));
}
