// Amounts cross the service boundary as Money: no service or report header takes an amount as a
// loose value (i18n::Value), a floating-point number or a text, no writer takes one as a bare
// Decimal, typed text becomes Money only in the amount field and the file importers, and the amount
// field itself takes and gives amounts (its bounds too) only as Money. Every header of every module
// folder is read, as the tree is.
//
// An amount is recognised by its name: a parameter, a member or a type alias whose name holds one
// of the words the program names amounts with (montant, tarif, fee, primes, salaire, reduction,
// allocation...), each word standing alone between underscores so that "database" is no "base".
// The names are the program's own vocabulary, French and English, and every amount the services
// take is named so; a new amount named otherwise would escape, which the probe below shows the
// words are chosen to prevent for every shape the services used before.
#include <gtest/gtest.h>
#include <unistd.h>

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
#include "support/planted_tree.h"

namespace fs = std::filesystem;

namespace {

struct Finding {
    std::string file;
    std::string type;
    std::string name;
};

std::string read_all(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text without comments and string literals, which may name amounts freely.
std::string code_only(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            const auto end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
            out += ' ';
        } else if (text[i] == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            out += "\"\"";
        } else {
            out += text[i];
        }
    }
    return out;
}

// The words of an identifier ("custom_fee" -> custom, fee), lower case.
std::vector<std::string> words(const std::string& name) {
    std::vector<std::string> out(1);
    for (const char c : name) {
        if (c == '_') {
            if (!out.back().empty()) out.emplace_back();
        } else {
            out.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (out.back().empty()) out.pop_back();
    return out;
}

bool names_an_amount(const std::string& name) {
    static const std::set<std::string> whole = {
        "amount", "amounts", "montant", "montants", "tarif",   "tarifs",  "fee",    "fees",
        "frais",  "prix",    "price",   "cost",     "salaire", "salary",  "hourly", "base",
        "primes", "prime",   "retenue", "retenues", "plafond", "ceiling", "paye",   "paid",
        "reste",  "rest",    "solde",   "balance",  "excess"};
    static const std::vector<std::string> stems = {"indemn", "reduction", "allocation", "salaire"};
    for (const auto& w : words(name)) {
        if (whole.count(w)) return true;
        for (const auto& stem : stems)
            if (w.rfind(stem, 0) == 0) return true;
    }
    return false;
}

// A type that lets anything, a binary fraction or a text stand for an amount.
bool loose(const std::string& type) {
    static const std::regex token(R"re(\b(Value|double|float|QString)\b)re");
    return std::regex_search(type, token);
}

// Where an amount legitimately leaves as text: the display of amounts on screens and documents
// (charts hand their geometry's doubles over to be written; a document's total cell takes the
// amount as already written).
bool display_only(const std::string& file, const std::string& name) {
    static const std::set<std::string> files = {"currency.h", "pdf_amounts.h", "finance_reports.h"};
    return files.count(file) && name == "amount";
}

// The headers below `folder`, in every module folder, by their path relative to it.
std::vector<std::pair<std::string, std::string>> headers_below(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
        out.emplace_back(fs::relative(entry.path(), folder).generic_string(),
                         code_only(read_all(entry.path())));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Finding> loose_amounts(const fs::path& services) {
    // A parameter or member: its type (templates included), its name, then what ends it.
    static const std::regex declared(
        R"re(((?:const\s+)?[A-Za-z_][\w:]*(?:\s*<[^;(){}]*?>)?)\s*[&*]*\s+([A-Za-z_]\w*)\s*(?:=[^,;]*?)?\s*(?=[,;)]))re");
    static const std::regex alias(R"re(\busing\s+([A-Za-z_]\w*)\s*=\s*([^;]+);)re");
    std::vector<Finding> out;
    for (const auto& [file, code] : headers_below(services)) {
        for (auto it = std::sregex_iterator(code.begin(), code.end(), declared); it != std::sregex_iterator();
             ++it) {
            const std::string type = (*it)[1].str(), name = (*it)[2].str();
            if (loose(type) && names_an_amount(name) && !display_only(file, name))
                out.push_back({file, type, name});
        }
        for (auto it = std::sregex_iterator(code.begin(), code.end(), alias); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1].str(), type = (*it)[2].str();
            if (loose(type) && names_an_amount(name)) out.push_back({file, type, name});
        }
    }
    return out;
}

// The words of the amounts that totals and balances are named with: sums the services compute and
// hand over wider than one amount's column, so a Total (or a Decimal), not Money.
bool names_a_total(const std::string& name) {
    static const std::set<std::string> totals = {"paye",    "paid",   "reste", "rest",  "solde",
                                                 "balance", "excess", "total", "totals"};
    for (const auto& w : words(name))
        if (totals.count(w)) return true;
    return false;
}

bool names_a_rate(const std::string& name) {
    static const std::set<std::string> rates = {"rate", "rates", "taux", "percent", "pourcentage"};
    for (const auto& w : words(name))
        if (rates.count(w)) return true;
    return false;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// The parameters declared between the brackets opened at `open` ("const Money& amount = {}" ->
// type "const Money&", name "amount"); a call's arguments declare none.
std::vector<std::pair<std::string, std::string>> parameters(const std::string& code, std::size_t open) {
    std::vector<std::string> parts(1);
    int depth = 0;
    for (std::size_t i = open + 1; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '(' || c == '[' || c == '{' || c == '<') ++depth;
        if (c == ')' || c == ']' || c == '}' || c == '>') {
            if (depth == 0) break;
            --depth;
        }
        if (c == ',' && depth == 0)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    static const std::regex parameter(R"re(^(.*[\w>&*\s])\s*\b([A-Za-z_]\w*)$)re");
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& part : parts) {
        const std::string declared = trimmed(part.substr(0, part.find('=')));
        std::smatch m;
        if (!std::regex_match(declared, m, parameter)) continue;
        const std::string type = trimmed(m[1].str());
        if (type.empty() || type == "const" || type == "return") continue;
        out.emplace_back(type, m[2].str());
    }
    return out;
}

// Decimal parameters that are amounts: one named as a single amount (not a total or balance,
// which are sums wider than a column), and any of a writer's (a function taking the Actor) but a
// rate, since what a writer stores in an amount column must have been checked against it. For the
// same reason a writer takes no Total, which no column limits.
std::vector<Finding> decimal_amounts(const fs::path& folder) {
    static const std::regex opening(R"re(\b[A-Za-z_]\w*\s*\()re");
    static const std::regex decimal(R"re(\bDecimal\b)re");
    static const std::regex total(R"re(\bTotal\b)re");
    static const std::regex actor(R"re(\bActor\b)re");
    std::vector<Finding> out;
    for (const auto& [file, code] : headers_below(folder)) {
        for (auto it = std::sregex_iterator(code.begin(), code.end(), opening); it != std::sregex_iterator();
             ++it) {
            const auto params = parameters(code, static_cast<std::size_t>(it->position() + it->length() - 1));
            const bool writer = std::any_of(params.begin(), params.end(),
                                            [](const auto& p) { return std::regex_search(p.first, actor); });
            for (const auto& [type, name] : params) {
                if (display_only(file, name)) continue;
                if (writer && std::regex_search(type, total)) {
                    out.push_back({file, type, name});
                    continue;
                }
                if (!std::regex_search(type, decimal)) continue;
                const bool single = names_an_amount(name) && !names_a_total(name);
                if (single || (writer && !names_a_rate(name) && !names_a_total(name)))
                    out.push_back({file, type, name});
            }
        }
    }
    return out;
}

// The pay headers: the three payrolls' models, every header of their services, and the readers
// and documents that show their months. Paths below src/darsova; a folder is read recursively.
const std::vector<std::string>& pay_paths() {
    static const std::vector<std::string> paths = {"database/models/teacher_payroll.h",
                                                   "database/models/driver_payroll.h",
                                                   "database/models/staff.h",
                                                   "services/pay_ledger",
                                                   "services/teacher_pay",
                                                   "services/driver_pay",
                                                   "services/staff_pay",
                                                   "services/payroll",
                                                   "services/drivers/reads.h",
                                                   "services/drivers/printed_lists.h",
                                                   "reports/pay_documents.h",
                                                   "reports/payroll_reports.h",
                                                   "reports/staff_reports.h"};
    return paths;
}

// The words pay names its amounts with besides the program's own: what a month is computed on,
// owes, was given and costs.
bool names_a_pay_amount(const std::string& name) {
    static const std::set<std::string> pay = {
        "assiette", "net",         "du",          "due",      "avances",      "advances", "imputed",
        "impute",   "imputations", "cotisations", "encaisse", "remuneration", "calcule",  "cout",
        "covered",  "settled",     "total",       "totals",   "mode",         "remaining"};
    if (names_an_amount(name)) return true;
    for (const auto& w : words(name))
        if (pay.count(w)) return true;
    return false;
}

// In a pay header, every Decimal named as an amount, a single one or a sum, whether a member, a
// parameter or what a function returns: an amount there is Money and a sum a Total, so that it stays
// one type from the field to the column. Rates and hours stay exact decimals.
std::vector<Finding> pay_decimals(const fs::path& sources) {
    static const std::regex declared(
        R"re(\b((?:std::optional\s*<\s*)?Decimal)\s*>?\s*[&*]*\s*\b([A-Za-z_]\w*)\s*(?=[,;)=({\[]))re");
    static const std::set<std::string> hours = {"heures", "hours", "minutes"};
    std::vector<Finding> out;
    for (const auto& rel : pay_paths()) {
        const fs::path path = sources / rel;
        std::vector<std::pair<std::string, std::string>> headers;
        if (fs::is_directory(path)) {
            for (auto& [file, code] : headers_below(path))
                headers.emplace_back(rel + "/" + file, std::move(code));
        } else if (fs::is_regular_file(path)) {
            headers.emplace_back(rel, code_only(read_all(path)));
        }
        for (const auto& [file, code] : headers) {
            for (auto it = std::sregex_iterator(code.begin(), code.end(), declared);
                 it != std::sregex_iterator(); ++it) {
                const std::string type = (*it)[1].str(), name = (*it)[2].str();
                const auto ws = words(name);
                const bool counted =
                    std::any_of(ws.begin(), ws.end(), [](const auto& w) { return hours.count(w); });
                if (names_a_pay_amount(name) && !names_a_rate(name) && !counted)
                    out.push_back({file, type, name});
            }
        }
    }
    return out;
}

// The words of the figures that sum amounts, besides the totals' and balances': the monthly
// series and what they add up to.
bool names_a_sum(const std::string& name) {
    static const std::set<std::string> sums = {"receipts", "outflows", "outstanding", "billed", "expenses"};
    for (const auto& w : words(name))
        if (sums.count(w)) return true;
    return false;
}

// Members, and the values functions return, that hold an amount or a total as a bare Decimal. What
// a row keeps from an amount column is Money, from the column on; what adds amounts up is a Total;
// a Decimal between them is a second, unchecked way for an amount to travel. Rates and grades are
// Decimals and are named otherwise. A member is a statement ("Money fee, net;"), a function's
// value the type before its name and bracket; a parameter, which decimal_amounts reads, is neither.
std::vector<Finding> decimal_holders(const fs::path& folder) {
    static const std::string type = R"re(((?:const\s+)?[A-Za-z_][\w:]*(?:\s*<[^;(){}]*?>)?)\s*[&*]*\s+)re";
    static const std::string initial = R"re((?:\s*(?:=(?:[^;,{}()]|\([^;{}()]*\))*|\{[^;{}]*\}))?)re";
    static const std::regex member("(?:^|[\\n;{}:])\\s*(?:(?:static|inline|constexpr|mutable)\\s+)*" + type +
                                   "([A-Za-z_]\\w*" + initial + "(?:\\s*,\\s*[A-Za-z_]\\w*" + initial +
                                   ")*)\\s*;");
    static const std::regex function("(?:^|[\\n;{}:])\\s*(?:(?:static|inline|constexpr|virtual)\\s+)*" +
                                     type + "([A-Za-z_]\\w*)\\s*\\(");
    static const std::regex declarator("([A-Za-z_]\\w*)" + initial);
    static const std::regex decimal(R"re(\bDecimal\b)re");
    const auto holds_a_figure = [](const std::string& name) {
        return (names_an_amount(name) || names_a_total(name) || names_a_sum(name)) && !names_a_rate(name);
    };
    std::vector<Finding> out;
    for (const auto& [file, code] : headers_below(folder)) {
        if (display_only(file, "amount")) continue;  // writes any exact number it is given
        for (auto it = std::sregex_iterator(code.begin(), code.end(), member); it != std::sregex_iterator();
             ++it) {
            const std::string held = (*it)[1].str(), names = (*it)[2].str();
            if (!std::regex_search(held, decimal)) continue;
            for (auto d = std::sregex_iterator(names.begin(), names.end(), declarator);
                 d != std::sregex_iterator(); ++d)
                if (holds_a_figure((*d)[1].str())) out.push_back({file, held, (*d)[1].str()});
        }
        for (auto it = std::sregex_iterator(code.begin(), code.end(), function); it != std::sregex_iterator();
             ++it) {
            const std::string returned = (*it)[1].str(), name = (*it)[2].str();
            if (std::regex_search(returned, decimal) && holds_a_figure(name))
                out.push_back({file, returned, name});
        }
    }
    return out;
}

// The layers that hold amounts, each scanned whole.
constexpr const char* HOLDING_LAYERS[] = {"database", "services", "reports", "ui"};

std::string describe(const std::vector<Finding>& found) {
    std::string text;
    for (const auto& f : found) text += f.file + ": " + f.type + " " + f.name + "\n";
    return text;
}

// The files under `root` that read typed text into Money.
std::vector<std::string> readers_of_text(const fs::path& root) {
    static const std::regex reads(R"re(\bMoney::read\s*\()re");
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        if (std::regex_search(code_only(read_all(entry.path())), reads))
            out.push_back(fs::relative(entry.path(), root).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

const fs::path& sources() {
    static const fs::path dir = fs::path(DARSOVA_SOURCE_DIR) / "src" / "darsova";
    return dir;
}

// The files under `root` that read typed text into Money outside the amount field, the importers
// and Money itself.
std::vector<std::string> unexpected_readers_of_text(const fs::path& root) {
    std::vector<std::string> unexpected;
    for (const auto& file : readers_of_text(root)) {
        const bool own = file == "foundation/money.cpp";
        const bool field = file == "ui/components/amount_field.cpp";
        const bool importer = file.rfind("services/import/", 0) == 0;
        if (!own && !field && !importer) unexpected.push_back(file);
    }
    return unexpected;
}

// What the amount field's header says a screen may hand it or get from it that is a number but not
// Money: a double, a float or a bare Decimal anywhere but its private part, as "line: text". The
// field takes and gives amounts, its bounds included, as services take them: a bound made from a
// double, or an amount shown from a Decimal, is a second way in that skips Money's checks.
std::vector<std::string> field_numbers(const fs::path& header) {
    std::string code = code_only(read_all(header));
    // The private part runs from "private:" to the end of the class.
    for (auto at = code.find("private:"); at != std::string::npos; at = code.find("private:", at)) {
        const auto end = code.find("\n};", at);
        code.replace(at, (end == std::string::npos ? code.size() : end) - at, "");
    }
    static const std::regex number(R"re(\b(double|float|Decimal)\b)re");
    std::vector<std::string> out;
    std::istringstream lines(code);
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, number)) out.push_back(trimmed(line));
    return out;
}

}  // namespace

TEST(MoneyBoundary, TheAmountFieldTakesAndGivesOnlyMoney) {
    const fs::path header = sources() / "ui" / "components" / "amount_field.h";
    ASSERT_TRUE(fs::is_regular_file(header));
    const auto found = field_numbers(header);
    EXPECT_TRUE(found.empty()) << darsova::testing::one_per_line(found);
}

// The shapes the field took numbers in are reported, its private arithmetic and Money are not.
TEST(MoneyBoundary, TheFieldCheckFindsTheNumbersPlantedInItsHeader) {
    darsova::testing::PlantedTree tree("money_field");
    const std::string rel = "ui/components/amount_field.h";
    tree.plant(rel,
               "// A double in a comment is no parameter.\n"
               "class AmountField : public QLineEdit {\n"
               "  public:\n"
               "    Money money() const;\n"
               "    void set_amount(const Money& amount);\n"
               "    void setRange(double minimum, double maximum);\n"
               "    Decimal amount() const;\n"
               "  private:\n"
               "    Money bounded(const Decimal& amount) const;\n"
               "    double width_ = 0;\n"
               "};\n"
               "AmountField* money_spin(float maximum = 1'000'000);\n");
    EXPECT_EQ(
        field_numbers(tree.sources() / rel),
        (std::vector<std::string>{"void setRange(double minimum, double maximum);", "Decimal amount() const;",
                                  "AmountField* money_spin(float maximum = 1'000'000);"}));
}

TEST(MoneyBoundary, NoServiceHeaderTakesAnAmountAsALooseValueADoubleOrAText) {
    const fs::path services = sources() / "services";
    ASSERT_TRUE(fs::is_directory(services));
    const auto found = loose_amounts(services);
    EXPECT_TRUE(found.empty()) << describe(found);
}

TEST(MoneyBoundary, NoReportUnitTakesAnAmountAsALooseValueADoubleOrAText) {
    const auto found = loose_amounts(sources() / "reports");
    EXPECT_TRUE(found.empty()) << describe(found);
}

TEST(MoneyBoundary, NoServiceOrReportTakesAnAmountAsABareDecimal) {
    for (const char* folder : {"services", "reports"}) {
        const auto found = decimal_amounts(sources() / folder);
        EXPECT_TRUE(found.empty()) << folder << ":\n" << describe(found);
    }
}

// Every pay path is in the tree (a renamed one would silently leave the check), and none holds a
// Decimal amount.
TEST(MoneyBoundary, NoPayHeaderHoldsAnAmountAsADecimal) {
    for (const auto& rel : pay_paths()) EXPECT_TRUE(fs::exists(sources() / rel)) << rel;
    const auto found = pay_decimals(sources());
    EXPECT_TRUE(found.empty()) << describe(found);
}

// The pay check reports an amount member or parameter of a pay model or a pay service, a sum kept
// as a Decimal and an amount a function returns as one; Money, Total, rates and hours pass.
TEST(MoneyBoundary, ThePayCheckFindsTheDecimalAmountsPlantedInPayHeaders) {
    struct Case {
        const char* file;
        const char* text;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"services/teacher_pay/modes.h",
         "void save_pay_rate(db::Session& s, const Actor& actor, Id t, const Decimal& rate, const QDate& "
         "start);\n"
         "void save_salary(db::Session& s, const Actor& actor, Id t, const Decimal& salaire);",
         {"salaire"}},
        {"database/models/driver_payroll.h",
         "struct PeriodePaieChauffeur {\n    std::optional<Decimal> net_du;\n    Money total_primes;\n"
         "    Decimal taux_salarial;\n    std::optional<Decimal> heures;\n};",
         {"net_du"}},
        {"services/pay_ledger/common.h",
         "Decimal remaining(const std::optional<Money>& due, const Total& advances, const Total& paid);\n"
         "struct LineMonth {\n    Decimal avances = ZERO_AMOUNT;\n    Total paye;\n};",
         {"remaining", "avances"}},
        {"services/staff/staff.h",
         "struct StaffEdit {\n    Decimal salaire_mensuel;\n};",
         {}},  // no pay header
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        darsova::testing::PlantedTree tree("money_pay");
        EXPECT_TRUE(pay_decimals(tree.sources()).empty());
        tree.plant(c.file, std::string(c.text) + "\n");
        std::vector<std::string> names;
        for (const auto& f : pay_decimals(tree.sources())) {
            EXPECT_EQ(f.file, c.file);
            names.push_back(f.name);
        }
        EXPECT_EQ(names, c.found);
    }
}

// A writer's Decimal is an amount unless it is a rate; elsewhere a Decimal named as one amount is,
// a total or a balance is not.
TEST(MoneyBoundary, TheDecimalCheckCatchesAmountsAndLeavesRatesAndTotals) {
    struct Case {
        const char* header;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"void save_pay_mode(db::Session& s, const Actor& actor, Id t, const QString& mode,\n"
         "                   const Decimal& value, const QDate& start);",
         {"value"}},
        {"void set_fee(db::Session& s, Id group_id, const std::optional<Decimal>& tarif = {});", {"tarif"}},
        {"bool add_group_rates(db::Session& s, const Actor& actor, Id t, const Decimal& rate);", {}},
        {"Decimal rest(const std::optional<Decimal>& due, const Decimal& advances, const Decimal& paid);",
         {}},
        {"void record(db::Session& s, const Actor& actor, const Money& amount, Id mode_id = 0);", {}},
        {"void settle(db::Session& s, const Actor& actor, Id due_id, const Total& paid);", {"paid"}},
        {"Total allocated_total(const Allocations& allocations);\n"
         "Balance balance(db::Session& s, const std::vector<Id>& ids, const Total& paid_before);",
         {}},
        {"struct Row {\n    Decimal montant;\n};\nQString show(const Row& r) { return fmt(r.montant); }", {}},
    };
    // One folder per process: two runs of the suite side by side must not share it.
    const fs::path root =
        fs::temp_directory_path() / ("darsova_money_decimal_probe_" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        fs::remove_all(root);
        fs::create_directories(root);
        std::ofstream(root / "probe.h") << c.header << "\n";
        std::vector<std::string> names;
        for (const auto& f : decimal_amounts(root)) names.push_back(f.name);
        EXPECT_EQ(names, c.found) << c.header;
    }
    fs::remove_all(root);
}

// Each check runs over the tree as it is, module folders included: one fault planted in a module
// folder of a clean tree is the one thing it reports.
TEST(MoneyBoundary, EachCheckFindsTheFaultPlantedInAModuleFolder) {
    using Scan = std::vector<Finding> (*)(const fs::path&);
    const struct {
        const char* folder;  // below src/darsova, scanned
        Scan scan;
        const char* file;  // below the folder, planted
        const char* text;
        const char* name;  // the one reported
    } cases[] = {
        {"services", loose_amounts, "finance/payments.h",
         "void refund(db::Session& s, Id payment_id, double montant);", "montant"},
        {"reports", loose_amounts, "student_reports.h",
         "void sheet(const QString& path, const i18n::Value& reste);", "reste"},
        {"services", decimal_amounts, "finance/payments.h",
         "void set_rebate(db::Session& s, const Actor& actor, Id due_id, const Decimal& value);", "value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        darsova::testing::PlantedTree tree("money");
        EXPECT_TRUE(c.scan(tree.sources() / c.folder).empty());
        tree.plant(std::string(c.folder) + "/" + c.file, std::string(c.text) + "\n");
        const auto found = c.scan(tree.sources() / c.folder);
        ASSERT_EQ(found.size(), 1u) << describe(found);
        EXPECT_EQ(found[0].file, c.file);
        EXPECT_EQ(found[0].name, c.name);
    }
    darsova::testing::PlantedTree tree("money_text");
    EXPECT_TRUE(unexpected_readers_of_text(tree.sources()).empty());
    tree.plant("services/finance/payments.cpp", "const Money typed = Money::read(text);\n");
    EXPECT_EQ(unexpected_readers_of_text(tree.sources()),
              std::vector<std::string>{"services/finance/payments.cpp"});
}

// The shapes the services used to take amounts in are all caught; Money in any of its forms is not.
TEST(MoneyBoundary, TheCheckCatchesEveryLooseShape) {
    const fs::path root = fs::temp_directory_path() / "darsova_money_probe";
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "loose.h")
        << "models::Paiement record_payment(db::Session& s, const Actor& actor, const i18n::Value& amount,\n"
        << "                                Id mode_id, const PaymentOptions& options = {});\n"
        << "using Allocations = std::vector<std::pair<i18n::Value, i18n::Value>>;\n"
        << "void set_adjustments(db::Session& s, Id period_id, const i18n::Value& primes = 0,\n"
        << "                     const i18n::Value& indemnites = {}, const i18n::Value& retenues = {});\n"
        << "struct Options {\n"
        << "    std::optional<i18n::Value> salaire_mensuel;  // a montant as double in a comment\n"
        << "    std::map<Id, i18n::Value> reductions;\n"
        << "    QString custom_fee;\n"
        << "};\n"
        << "Decimal monthly(db::Session& s, double base, const QString& tarif);\n";
    std::ofstream(root / "exact.h")
        << "models::Paiement record_payment(db::Session& s, const Actor& actor, const Money& amount,\n"
        << "                                Id mode_id, const PaymentOptions& options = {});\n"
        << "using Allocations = std::vector<std::pair<Id, Money>>;\n"
        << "void set_adjustments(db::Session& s, Id period_id, const Money& primes = Money(),\n"
        << "                     const Money& indemnites = Money(), const Money& retenues = Money());\n"
        << "struct Options {\n"
        << "    std::optional<Money> salaire_mensuel;\n"
        << "    std::map<Id, Money> reductions;\n"
        << "    QString database;\n"
        << "    double rate = 0;\n"
        << "};\n";
    const auto found = loose_amounts(root);
    fs::remove_all(root);
    std::vector<std::string> names;
    for (const auto& f : found) {
        EXPECT_EQ(f.file, "loose.h") << describe({f});
        names.push_back(f.name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"amount", "primes", "indemnites", "retenues", "salaire_mensuel",
                                        "reductions", "custom_fee", "base", "tarif", "Allocations"}))
        << describe(found);
}

TEST(MoneyBoundary, TypedTextBecomesMoneyOnlyInTheAmountFieldAndTheImporters) {
    const fs::path& root = sources();
    const auto unexpected = unexpected_readers_of_text(root);
    std::string listed;
    for (const auto& file : unexpected) listed += file + "\n";
    EXPECT_TRUE(unexpected.empty()) << listed;
    const auto readers = readers_of_text(root);
    EXPECT_TRUE(std::count(readers.begin(), readers.end(), "ui/components/amount_field.cpp"));
}

TEST(MoneyBoundary, NoRowReaderOrTotalHoldsAnAmountAsABareDecimal) {
    for (const char* layer : HOLDING_LAYERS) {
        const auto found = decimal_holders(sources() / layer);
        EXPECT_TRUE(found.empty()) << layer << ":\n" << describe(found);
    }
}

// The fee of a row and the total of a figure, planted in the headers that hold them as Money and
// Total, are each the one thing reported over a clean tree.
TEST(MoneyBoundary, TheHolderCheckFindsAFeeOrATotalPlantedAsADecimal) {
    const struct {
        const char* layer;
        const char* file;  // below the layer
        const char* text;
        const char* name;
    } cases[] = {
        {"database", "models/pedagogy.h",
         "struct GroupeScolaire {\n    Money capacite;\n    Decimal tarif_mensuel;\n};", "tarif_mensuel"},
        {"database", "models/students.h", "struct AnneeScolaire {\n    Decimal frais_inscription{0};\n};",
         "frais_inscription"},
        {"database", "models/admin.h",
         "struct H {\n  public:\n    std::optional<Decimal> plafond_mensuel;\n};", "plafond_mensuel"},
        {"services", "expenses/reads.h",
         "struct Journal {\n    std::vector<Line> lines;\n    Decimal total;\n};", "total"},
        {"services", "statistics/finance.h",
         "struct MonthlyFinance {\n    std::vector<Decimal> receipts;\n};", "receipts"},
        {"services", "expenses/money_out_journal.h",
         "Decimal outflows_total(db::Session& s, const QDate& start, const QDate& end);", "outflows_total"},
        {"ui", "modules/statistics/statistics_views.h",
         "inline Decimal receipts_total(const std::map<QString, Total>& amounts);", "receipts_total"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        darsova::testing::PlantedTree tree("money_holders");
        EXPECT_TRUE(decimal_holders(tree.sources() / c.layer).empty());
        tree.plant(std::string(c.layer) + "/" + c.file, std::string(c.text) + "\n");
        const auto found = decimal_holders(tree.sources() / c.layer);
        ASSERT_EQ(found.size(), 1u) << describe(found);
        EXPECT_EQ(found[0].file, c.file);
        EXPECT_EQ(found[0].name, c.name);
    }
}

// Rates, grades, Money and Total are left alone, and so are parameters (the other check's); every
// declarator of a Decimal member holding an amount is caught, and a function returning one.
TEST(MoneyBoundary, TheHolderCheckLeavesRatesGradesAndParametersAlone) {
    const fs::path root =
        fs::temp_directory_path() / ("darsova_money_holder_probe_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "probe.h")
        << "struct Rates {\n    Decimal taux_salarial{0};\n    std::optional<Decimal> taux_ou_tarif;\n"
        << "    Decimal note_maximale{20};\n    Decimal coefficient{1};\n    std::optional<Decimal> "
           "note;\n};\n"
        << "struct Fees {\n    Money tarif_mensuel;\n    std::optional<Money> plafond_mensuel;\n"
        << "    Total total;  // a Decimal total in a comment\n    std::vector<Total> receipts;\n};\n"
        << "Total outflows_total(db::Session& s, const Decimal& rate);\n"
        << "void set_fee(db::Session& s, const Decimal& base,\n             const Decimal& total);\n"
        << "inline const Decimal CENT = Decimal::from_mantissa(1, 2);\n"
        << "struct Pay {\n    Decimal primes, indemnites = Decimal::from_mantissa(0, 2), retenues;\n"
        << "    Decimal reste(const Decimal& paye) const;\n};\n";
    std::vector<std::string> names;
    for (const auto& f : decimal_holders(root)) names.push_back(f.name);
    fs::remove_all(root);
    EXPECT_EQ(names, (std::vector<std::string>{"primes", "indemnites", "retenues", "reste"}));
}
