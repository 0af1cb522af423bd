// The guides (docs/pages.md, docs/layout.md) teach by naming the code: every qualified name they
// quote (students::reads::student_rows) names scopes and a name the code declares, every file they
// quote (app_events.h) and every unit (attendance/search_tab) exists. A name left behind by a move
// or a rename fails here instead of sending the next reader to look for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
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
// struct or enum is given (each part of a nested namespace, and an alias), every file path, and
// where each name is declared: the scopes around it, so that a quoted students::reads::x must be
// declared in a scope students::reads, not only somewhere.
struct Code {
    std::set<std::string> identifiers;
    std::set<std::string> scopes;
    std::vector<std::string> paths;  // relative to the root, "/" between parts
    std::map<std::string, std::set<std::vector<std::string>>> declared_in;
    std::map<std::string, std::set<std::vector<std::string>>> aliases;  // namespace ps = a::b;
};

// The text of a source with comments, string and character literals and directives left out, as
// its identifiers and the punctuation between them.
std::vector<std::string> code_tokens(const std::string& text) {
    std::vector<std::string> tokens;
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    bool line_start = true;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            line_start = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (line_start && c == '#') {
            while (i < text.size() && (text[i] != '\n' || at(i - 1) == '\\')) ++i;
        } else if (c == '/' && at(i + 1) == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && at(i + 1) == '*') {
            const auto end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
        } else if (c == 'R' && at(i + 1) == '"' && (i == 0 || !identifier_char(text[i - 1]))) {
            const auto open = text.find('(', i);
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const auto end = text.find(close, open);
            i = end == std::string::npos ? text.size() : end + close.size();
        } else if (c == '"' ||
                   (c == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\') ++i;
            ++i;
        } else if (identifier_char(c)) {
            std::size_t end = i;
            while (end < text.size() && identifier_char(text[end])) ++end;
            tokens.push_back(text.substr(i, end - i));
            i = end;
        } else {
            const bool scope = c == ':' && at(i + 1) == ':';
            tokens.emplace_back(scope ? "::" : std::string(1, c));
            i += scope ? 2 : 1;
        }
        if (c != '\n' && !std::isspace(static_cast<unsigned char>(c))) line_start = false;
    }
    return tokens;
}

bool is_identifier(const std::string& t) {
    return !t.empty() && identifier_char(t[0]) && !std::isdigit(static_cast<unsigned char>(t[0]));
}

// Walks a source's tokens with the scopes around each: a namespace or a class opens a named scope,
// any other brace (a function's body, an initializer) a block whose names are not declarations.
void add_source(const std::string& text, Code& code) {
    const auto tokens = code_tokens(text);
    for (const auto& t : tokens)
        if (is_identifier(t)) code.identifiers.insert(t);
    struct Frame {
        std::vector<std::string> names;  // the scope parts this brace opens; none for a block
        bool block = false;
    };
    std::vector<Frame> frames;
    std::vector<std::string> pending;  // the scope the next brace opens
    bool opens_scope = false;          // the next brace opens a namespace, a class or an enum
    int parens = 0;
    const auto context = [&] {
        std::vector<std::string> out;
        for (const auto& f : frames) out.insert(out.end(), f.names.begin(), f.names.end());
        return out;
    };
    const auto in_block = [&] {
        return std::any_of(frames.begin(), frames.end(), [](const Frame& f) { return f.block; });
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t == "template" && i + 1 < tokens.size() && tokens[i + 1] == "<") {
            int depth = 0;  // a parameter list declares nothing the guides quote
            for (++i; i < tokens.size(); ++i) {
                if (tokens[i] == "<") ++depth;
                if (tokens[i] == ">" && --depth == 0) break;
            }
            continue;
        }
        if (t == "namespace") {
            std::vector<std::string> parts;
            std::size_t j = i + 1;
            for (; j < tokens.size() && is_identifier(tokens[j]); j += 2) {
                parts.push_back(tokens[j]);
                code.scopes.insert(tokens[j]);
                if (j + 1 >= tokens.size() || tokens[j + 1] != "::") break;
            }
            if (parts.size() == 1 && j + 1 < tokens.size() && tokens[j + 1] == "=") {
                std::vector<std::string> target;
                for (std::size_t k = j + 2; k < tokens.size() && tokens[k] != ";"; ++k)
                    if (is_identifier(tokens[k])) target.push_back(tokens[k]);
                code.aliases[parts[0]].insert(target);
                continue;
            }
            auto where = context();
            for (const auto& part : parts) {
                code.declared_in[part].insert(where);
                where.push_back(part);
            }
            pending = parts;
            opens_scope = true;
            i = j;
            continue;
        }
        if ((t == "class" || t == "struct" || t == "union" || t == "enum") && parens == 0) {
            std::size_t j = i + 1;
            if (t == "enum" && j < tokens.size() && (tokens[j] == "class" || tokens[j] == "struct")) ++j;
            opens_scope = true;
            pending.clear();
            if (j < tokens.size() && is_identifier(tokens[j])) {
                code.scopes.insert(tokens[j]);
                if (!in_block()) code.declared_in[tokens[j]].insert(context());
                pending = {tokens[j]};
            }
            i = j;
            continue;
        }
        if (t == "{") {
            frames.push_back(Frame{pending, !opens_scope});
            pending.clear();
            opens_scope = false;
            continue;
        }
        if (t == "}") {
            if (!frames.empty()) frames.pop_back();
            pending.clear();
            opens_scope = false;
            continue;
        }
        if (t == ";") {
            pending.clear();
            opens_scope = false;
            continue;
        }
        if (t == "(" || t == "[") ++parens;
        if ((t == ")" || t == "]") && parens > 0) --parens;
        if (!is_identifier(t)) continue;
        // A qualified name (a::b::c) declares or uses c in a::b, wherever it stands.
        std::vector<std::string> qualifier;
        std::size_t j = i;
        while (j + 2 < tokens.size() && tokens[j + 1] == "::" && is_identifier(tokens[j + 2])) {
            qualifier.push_back(tokens[j]);
            j += 2;
        }
        if (!qualifier.empty()) {
            auto where = context();
            where.insert(where.end(), qualifier.begin(), qualifier.end());
            code.declared_in[tokens[j]].insert(where);
            // "using a::b;" declares b where it stands too.
            if (i > 0 && tokens[i - 1] == "using" && !in_block())
                code.declared_in[tokens[j]].insert(context());
            i = j;
            continue;
        }
        if (i > 0 && tokens[i - 1] == "::") continue;
        if (!in_block() && parens == 0) code.declared_in[t].insert(context());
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

bool ends_with(const std::vector<std::string>& where, const std::vector<std::string>& scopes) {
    return where.size() >= scopes.size() && std::equal(scopes.rbegin(), scopes.rend(), where.rbegin());
}

// Whether the last part of a qualified name is declared in a scope named by the parts before it
// (the innermost ones, as the name is written in code), the first part read through an alias.
bool declared_where_said(const Code& code, const std::vector<std::string>& parts) {
    const auto found = code.declared_in.find(parts.back());
    if (found == code.declared_in.end()) return false;
    std::vector<std::vector<std::string>> readings = {{parts.begin(), parts.end() - 1}};
    if (const auto alias = code.aliases.find(parts.front()); alias != code.aliases.end())
        for (auto target : alias->second) {
            target.insert(target.end(), parts.begin() + 1, parts.end() - 1);
            readings.push_back(target);
        }
    return std::any_of(
        found->second.begin(), found->second.end(), [&](const std::vector<std::string>& where) {
            return std::any_of(readings.begin(), readings.end(), [&](const std::vector<std::string>& scopes) {
                return ends_with(where, scopes);
            });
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
            if (!declared_where_said(code, parts)) out.push_back(name);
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

// What a guide quotes that a code made of `source` and of the files `paths` does not hold.
std::vector<std::string> stale_against(const char* source, const std::string& guide,
                                       std::vector<std::string> paths = {}) {
    Code code;
    add_source(source, code);
    code.paths = std::move(paths);
    return stale_names(guide, code);
}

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
    const char* source =
        "namespace darsova::services::students::reads {\n"
        "std::vector<Row> student_rows(db::Session& s);\n}\n"
        "namespace ps = services::pedagogy;\nclass FormState { void loaded(); };\n";
    const std::string guide =
        "Read with `students::reads::student_rows` and `FormState::loaded` (`app_events.h`),\n"
        "as `students/students_page` does; not `student_service::student_rows`, `reads::student_list`,\n"
        "`registrations/registration_wizard` or `form_state.h`; `Qt::MatchContains` is Qt's.\n"
        "```cpp\nconst auto rows = student_service::student_rows(s, filter);\nps::x;\n```\n";
    EXPECT_EQ(stale_against(source, guide,
                            {"src/darsova/ui/components/app_events.h",
                             "src/darsova/ui/modules/students/students_page.cpp"}),
              (std::vector<std::string>{"student_service::student_rows", "ps::x",
                                        "student_service::student_rows", "reads::student_list",
                                        "registrations/registration_wizard", "form_state.h"}));
}

// A name quoted in the wrong scope is caught though each of its parts exists somewhere: the
// payers' reader is a student reader, and the amount field has no member collect.
TEST(GuideNames, TheCheckFindsANameQuotedInTheWrongScope) {
    const char* source =
        "namespace darsova::services::students::reads {\n"
        "std::vector<Choice> payer_choices(db::Session& s, const QString& needle);\n}\n"
        "namespace darsova::services::finance::reads {\nstd::vector<Row> payments_journal(db::Session& "
        "s);\n}\n"
        "namespace darsova::ui {\nclass AmountField : public QLineEdit {\n  public:\n"
        "    std::optional<Money> money() const;\n  private:\n    void check();\n};\n"
        "void collect(const AmountField& f) { const auto m = f.money(); }\n"
        "void AmountField::check() { const int collect_later = 0; }\n}\n"
        "namespace fr = darsova::services::finance::reads;\n";
    EXPECT_EQ(
        stale_against(
            source,
            "The cash desk reads `students::reads::payer_choices` and `finance::reads::payments_journal`,\n"
            "`fr::payments_journal`, `AmountField::money` and `AmountField::check`; not\n"
            "`finance::reads::payer_choices`, `fr::payer_choices`, `AmountField::collect` or "
            "`students::reads::payments_journal`.\n"),
        (std::vector<std::string>{"finance::reads::payer_choices", "fr::payer_choices",
                                  "AmountField::collect", "students::reads::payments_journal"}));
}
