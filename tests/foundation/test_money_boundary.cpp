// Amounts cross the service boundary as Money: no service header takes an amount as a loose value
// (i18n::Value), a floating-point number or a text, and typed text becomes Money only in the
// amount field and the file importers.
//
// An amount is recognised by its name: a parameter, a member or a type alias whose name holds one
// of the words the program names amounts with (montant, tarif, fee, primes, salaire, reduction,
// allocation...), each word standing alone between underscores so that "database" is no "base".
// The names are the program's own vocabulary, French and English, and every amount the services
// take is named so; a new amount named otherwise would escape, which the probe below shows the
// words are chosen to prevent for every shape the services used before.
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
// (charts hand their geometry's doubles over to be written).
bool display_only(const std::string& file, const std::string& name) {
    return file == "currency.h" && name == "amount";
}

std::vector<Finding> loose_amounts(const fs::path& services) {
    // A parameter or member: its type (templates included), its name, then what ends it.
    static const std::regex declared(
        R"re(((?:const\s+)?[A-Za-z_][\w:]*(?:\s*<[^;(){}]*?>)?)\s*[&*]*\s+([A-Za-z_]\w*)\s*(?:=[^,;]*?)?\s*(?=[,;)]))re");
    static const std::regex alias(R"re(\busing\s+([A-Za-z_]\w*)\s*=\s*([^;]+);)re");
    std::vector<Finding> out;
    for (const auto& entry : fs::directory_iterator(services)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
        const std::string file = entry.path().filename().string();
        const std::string code = code_only(read_all(entry.path()));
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

}  // namespace

TEST(MoneyBoundary, NoServiceHeaderTakesAnAmountAsALooseValueADoubleOrAText) {
    const fs::path services = fs::path(DARSOVA_SOURCE_DIR) / "src" / "darsova" / "services";
    ASSERT_TRUE(fs::is_directory(services));
    const auto found = loose_amounts(services);
    EXPECT_TRUE(found.empty()) << describe(found);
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
    const fs::path root = fs::path(DARSOVA_SOURCE_DIR) / "src" / "darsova";
    std::vector<std::string> unexpected;
    for (const auto& file : readers_of_text(root)) {
        const bool own = file == "services/money.cpp";
        const bool field = file == "ui/components/amount_field.cpp";
        const bool importer = file.rfind("services/import_", 0) == 0;
        if (!own && !field && !importer) unexpected.push_back(file);
    }
    std::string listed;
    for (const auto& file : unexpected) listed += file + "\n";
    EXPECT_TRUE(unexpected.empty()) << listed;
    const auto readers = readers_of_text(root);
    EXPECT_TRUE(std::count(readers.begin(), readers.end(), "ui/components/amount_field.cpp"));
}
