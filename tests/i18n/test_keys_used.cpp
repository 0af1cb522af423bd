// Every translation key that the program's code names literally exists in the catalogues, so a
// user never sees a raw key.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "darsova/i18n/translation.h"
#include "darsova/services/finance/due_categories.h"

namespace darsova {
namespace {

TEST(CatalogKeys, EveryKeyNamedInTheCodeExists) {
    const auto fr = i18n::all_keys("fr");
    ASSERT_FALSE(fr.empty());
    // tr("key"...), BusinessError("key"...) and the error types built on it, with or without QStringLiteral.
    static const QRegularExpression use(QStringLiteral(
        R"re((?:\btr|BusinessError)\(\s*(?:QStringLiteral\(|QString\(|u)?"([a-z_]+(?:\.[A-Za-z0-9_]+)+)")re"));
    int seen = 0;
    QDirIterator it(QStringLiteral(DARSOVA_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = use.globalMatch(text); m.hasNext();) {
            const QString key = m.next().captured(1);
            ++seen;
            EXPECT_TRUE(fr.count(key)) << key.toStdString() << " in " << path.toStdString();
        }
    }
    EXPECT_GT(seen, 50);
}

// The names of the kinds of due are keys taken from their one list, which no literal tr() shows:
// each is in both catalogues.
TEST(CatalogKeys, EveryDueCategoryIsNamedInBothCatalogues) {
    const auto fr = i18n::all_keys("fr");
    const auto ar = i18n::all_keys("ar");
    for (const auto& c : services::finance::DUE_CATEGORIES) {
        const QString key = QString::fromLatin1(c.label_key);
        EXPECT_TRUE(fr.count(key)) << c.label_key;
        EXPECT_TRUE(ar.count(key)) << c.label_key;
    }
}

}  // namespace
}  // namespace darsova
