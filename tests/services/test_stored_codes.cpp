// The statuses and kinds that the database stores as text are written through the constants of
// database/stored_codes.h, each holding its stored text: a misspelt "ACTIF" then fails to build
// instead of matching no row.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <set>

#include "darsova/i18n/translation.h"
#include "support/planted_tree.h"
#include "support/source_literals.h"

namespace darsova {
namespace {

const QString HEADER = QStringLiteral("src/darsova/database/stored_codes.h");

struct Constant {
    QString family;  // the namespace below darsova
    QString name;
    QString text;
};

std::vector<Constant> declared_codes() {
    QFile f(QStringLiteral(DARSOVA_SOURCE_DIR "/") + HEADER);
    if (!f.open(QIODevice::ReadOnly)) return {};
    static const QRegularExpression item(QStringLiteral(
        R"re(namespace darsova::(\w+) \{|inline constexpr const char\* (\w+) = "([^"]*)";)re"));
    std::vector<Constant> out;
    QString family;
    const QString text = QString::fromUtf8(f.readAll());
    for (auto m = item.globalMatch(text); m.hasNext();) {
        const auto i = m.next();
        if (!i.captured(1).isEmpty())
            family = i.captured(1);
        else
            out.push_back({family, i.captured(2), i.captured(3)});
    }
    return out;
}

// The literals of a source text that hold one of the texts whole, as "line: text".
QStringList stored_texts_written(const QString& source, const std::set<QString>& texts) {
    QStringList out;
    for (const auto& l : testing::scan_source(source).literals)
        if (texts.count(l.text)) out << QStringLiteral("%1: \"%2\"").arg(l.line).arg(l.text);
    return out;
}

// The stored texts written whole in the source files below `src`, "path:line: text" each, and how
// often the files write a status through its constant.
QStringList written_under(const QString& src, const std::set<QString>& texts, int& constants_used) {
    QStringList out;
    for (const auto& [path, text] : testing::source_files(src)) {
        if (path.endsWith(HEADER)) continue;
        constants_used += text.count(QStringLiteral("status::"));
        for (const auto& found : stored_texts_written(text, texts)) out << path + u':' + found;
    }
    return out;
}

TEST(StoredCodes, EachConstantIsNamedAfterItsStoredText) {
    const auto codes = declared_codes();
    ASSERT_FALSE(codes.empty()) << HEADER.toStdString();
    std::set<QString> statuses;
    for (const auto& c : codes) {
        EXPECT_EQ(c.name, c.text) << c.family.toStdString();
        if (c.family == u"status") statuses.insert(c.text);
    }
    // Every status the screens can show has its constant.
    for (const auto& key : i18n::all_keys(QStringLiteral("fr")))
        if (key.startsWith(u"status.")) {
            EXPECT_TRUE(statuses.count(key.mid(7))) << key.toStdString();
        }
}

TEST(StoredCodes, CodeWritesStoredTextsThroughTheConstants) {
    std::set<QString> texts;
    for (const auto& c : declared_codes()) texts.insert(c.text);
    ASSERT_TRUE(texts.count(QStringLiteral("ACTIF")));
    int constants_used = 0;
    for (const auto& found : written_under(QStringLiteral(DARSOVA_SOURCE_DIR "/src"), texts, constants_used))
        ADD_FAILURE() << found.toStdString() << " names a stored code by its text";
    EXPECT_GT(constants_used, 100);
}

TEST(StoredCodes, TheCheckFindsAStoredTextWrittenWhole) {
    struct Case {
        const char* source;
        int found;
    };
    const Case cases[] = {
        {R"(if (s == QLatin1String("ACTIF")) x = QStringLiteral("FERME");)", 2},
        {R"(x = u"ARCHIVE"; y = R"re(VALIDE)re";)", 2},
        {R"(tr("status.ACTIF"); sql("WHERE statut = 'ACTIF'"); z = "ACTIFS";)", 0},
        {"// stays \"ACTIF\"\n/* or \"ARCHIVE\" */ x = status::ACTIF; c = '\"';", 0},
    };
    const std::set<QString> texts = {QStringLiteral("ACTIF"), QStringLiteral("FERME"),
                                     QStringLiteral("ARCHIVE"), QStringLiteral("VALIDE")};
    for (const auto& c : cases)
        EXPECT_EQ(stored_texts_written(QString::fromUtf8(c.source), texts).size(), c.found) << c.source;
}

// Over a clean tree shaped as the program's, the text planted in a module folder is the one found.
TEST(StoredCodes, TheCheckFindsTheTextPlantedInAModuleFolder) {
    std::set<QString> texts;
    for (const auto& c : declared_codes()) texts.insert(c.text);
    const auto found_in = [&](const testing::PlantedTree& tree) {
        int used = 0;
        return written_under(QString::fromStdString((tree.root() / "src").string()), texts, used);
    };
    {
        const testing::PlantedTree clean("stored_codes_clean");
        EXPECT_TRUE(found_in(clean).isEmpty()) << found_in(clean).join(u'\n').toStdString();
    }
    testing::PlantedTree tree("stored_codes");
    tree.plant("services/students/reads.cpp", "const QString open = QStringLiteral(\"ACTIF\");\n");
    const auto found = found_in(tree);
    ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found[0].endsWith(QStringLiteral("services/students/reads.cpp:5: \"ACTIF\"")))
        << found[0].toStdString();
}

}  // namespace
}  // namespace darsova
