// Code names a permission only through the constants beside the access catalogue
// (database/permission_codes.h), and the catalogue holds each of them: a misspelt or withdrawn code
// then fails to build instead of leaving a button disabled for everyone, or a check that nobody
// passes.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <vector>

#include "darsova/services/security/access_control.h"
#include "support/planted_tree.h"
#include "support/source_literals.h"

namespace darsova {
namespace {

const QString HEADER = QStringLiteral("src/darsova/database/permission_codes.h");

// How many letters to add, remove or change to turn one text into the other.
qsizetype edit_distance(const QString& a, const QString& b) {
    std::vector<qsizetype> row(static_cast<std::size_t>(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) row[static_cast<std::size_t>(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const auto k = static_cast<std::size_t>(j);
            const qsizetype above = row[k];
            row[k] = std::min({row[k] + 1, row[k - 1] + 1, diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// A code's area or action misspelt by a letter or two, the other part as the catalogue has it,
// held in a variable before it reaches a check, is a code that no check would ever pass. (A text
// with both parts changed, as the key "groups.capacity", is some other text.)
bool near_a_code(const QString& area, const QString& action) {
    const auto& catalogue = services::security::PERMISSIONS();
    return std::any_of(catalogue.begin(), catalogue.end(), [&](const auto& p) {
        const QString code_area = p.code.section(u'.', 0, 0), code_action = p.code.section(u'.', 1);
        return (area == code_area && edit_distance(action, code_action) <= 2) ||
               (action == code_action && edit_distance(area, code_area) <= 2);
    });
}

// What is wrong with the permissions a source text names, one line a fault: a text given to a
// permission check, a catalogue code written as text, or a text shaped as a code (a catalogue area,
// a point, a catalogue action; or a code with one part misspelt) that the catalogue does not hold.
QStringList permission_faults(const QString& text) {
    const auto& catalogue = services::security::PERMISSIONS();
    std::set<QString> areas, actions;
    for (const auto& p : catalogue) {
        areas.insert(p.area);
        actions.insert(p.code.section(u'.', 1));
    }
    static const QRegularExpression check(QStringLiteral(
        R"re(\b(?:can|require)\s*\(\s*(?:QStringLiteral\s*\(|QLatin1String\s*\(|QString\s*\()?\s*)re"));
    static const QRegularExpression shape(QStringLiteral(R"re(^([a-z_]+)\.([a-z_]+)$)re"));
    const auto source = testing::scan_source(text);
    std::set<qsizetype> checked;  // where a literal would stand as the argument of a check
    for (auto m = check.globalMatch(source.code); m.hasNext();) checked.insert(m.next().capturedEnd());
    QStringList faults;
    for (const auto& l : source.literals) {
        const QString where = QStringLiteral("line %1: \"%2\" ").arg(l.line).arg(l.text);
        const auto parts = shape.match(l.text);
        if (checked.count(l.begin))
            faults << where + QStringLiteral("given to a permission check as text");
        else if (catalogue.contains(l.text))
            faults << where + QStringLiteral("names a permission by its text: use its perm:: constant");
        else if (parts.hasMatch() && ((areas.count(parts.captured(1)) && actions.count(parts.captured(2))) ||
                                      near_a_code(parts.captured(1), parts.captured(2))))
            faults << where + QStringLiteral("is no permission of the catalogue");
    }
    return faults;
}

// The faults of every source file below `src`, "path line N: ..." each, and how often the files
// name a permission through its constant.
QStringList faults_under(const QString& src, int& constants_used) {
    QStringList out;
    for (const auto& [path, text] : testing::source_files(src)) {
        if (path.endsWith(HEADER)) continue;
        constants_used += text.count(QStringLiteral("perm::"));
        for (const auto& fault : permission_faults(text)) out << path + u' ' + fault;
    }
    return out;
}

TEST(PermissionCodes, EachConstantIsACatalogueCodeInCatalogueOrder) {
    QFile f(QStringLiteral(DARSOVA_SOURCE_DIR "/") + HEADER);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << HEADER.toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression constant(
        QStringLiteral(R"re(inline constexpr const char\* (\w+) = "([^"]*)";)re"));
    std::vector<QString> codes;
    for (auto m = constant.globalMatch(text); m.hasNext();) {
        const auto c = m.next();
        codes.push_back(c.captured(2));
        EXPECT_EQ(c.captured(1), c.captured(2).toUpper().replace(u'.', u'_')) << c.captured(2).toStdString();
    }
    std::vector<QString> catalogue;
    for (const auto& p : services::security::PERMISSIONS()) catalogue.push_back(p.code);
    EXPECT_EQ(codes, catalogue);
}

TEST(PermissionCodes, CodeNamesPermissionsOnlyThroughTheConstants) {
    int constants_used = 0;
    for (const auto& fault : faults_under(QStringLiteral(DARSOVA_SOURCE_DIR "/src"), constants_used))
        ADD_FAILURE() << fault.toStdString();
    EXPECT_GT(constants_used, 100);
}

TEST(PermissionCodes, TheCheckFindsTheTextsThatNamePermissions) {
    struct Case {
        const char* source;
        int faults;
    };
    const Case cases[] = {
        {R"(a.can(perm::ELEVES_VOIR); tr("eleves.title"); save("eleves.xlsx");)", 0},
        {R"(a.can(QStringLiteral("eleves.voir"));)", 1},
        {R"(a.require("eleves.voire");)", 1},                     // misspelt, inside a check
        {R"(button("common.edit", "depenses.gerer_tout");)", 0},  // no catalogue action: not a code's shape
        {R"(button("common.edit", "eleves.gerer");)", 1},  // an area and an action the catalogue never pairs
        {R"(const QString docs = "documents.voir";)", 1},
        {"// the tab asks for \"documents.voir\"\n/* or \"finances.voir\" */ x = 1;", 0},
        {R"(sql("WHERE code = 'eleves.voir'");)", 0},  // inside a longer text: not a code by itself
        // A misspelt area held in a variable, then checked.
        {R"(const QString kRight = QStringLiteral("finance.encaisser"); a.can(kRight);)", 1},
        {R"(const char* kView = "eleve.voir";)", 1},
        {R"(tr("groups.capacity");)", 0},  // a key of the catalogue of texts, not a code
    };
    for (const auto& c : cases)
        EXPECT_EQ(permission_faults(QString::fromUtf8(c.source)).size(), c.faults) << c.source;
}

// Over a clean tree shaped as the program's, the text planted in a module folder is the one fault.
TEST(PermissionCodes, TheCheckFindsTheTextPlantedInAModuleFolder) {
    const auto faults_of = [](const testing::PlantedTree& tree) {
        int used = 0;
        return faults_under(QString::fromStdString((tree.root() / "src").string()), used);
    };
    {
        const testing::PlantedTree clean("permissions_clean");
        EXPECT_TRUE(faults_of(clean).isEmpty()) << faults_of(clean).join(u'\n').toStdString();
    }
    testing::PlantedTree tree("permissions");
    tree.plant("services/finance/payments.cpp",
               "void refund(const Actor& a) { a.require(\"paiements.creer\"); }\n");
    const auto faults = faults_of(tree);
    ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults[0].contains(QStringLiteral("services/finance/payments.cpp line 6:")))
        << faults[0].toStdString();
}

}  // namespace
}  // namespace darsova
