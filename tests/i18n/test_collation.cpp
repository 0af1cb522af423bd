// Names in the order of the user's alphabet: capitals and accents no longer split a list the way
// the characters' code order (what ORDER BY gives) splits it.
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "darsova/i18n/collation.h"
#include "support/language_scope.h"

namespace darsova::testing {
namespace {

QStringList sorted(QStringList names) {
    std::vector<QString> rows(names.begin(), names.end());
    i18n::sort_by_name(rows, [](const QString& s) { return s; });
    return QStringList(rows.begin(), rows.end());
}

TEST(Collation, FrenchNamesFollowTheAlphabetNotTheCodeOrder) {
    const QStringList names{"CIL", "Californie", "Élise", "Ecole", "beauséjour", "Bourgogne"};
    QStringList code_order = names;
    code_order.sort();
    EXPECT_EQ(code_order.indexOf("CIL") < code_order.indexOf("Californie"), true) << "the fault shown";
    EXPECT_EQ(sorted(names), (QStringList{"beauséjour", "Bourgogne", "Californie", "CIL", "Ecole", "Élise"}));
}

TEST(Collation, ArabicNamesFollowTheArabicAlphabet) {
    CatalogueLanguage arabic(QStringLiteral("ar"));
    // The alef with hamza is an alef: "أنفا" comes after "احمد" (the letters after it decide),
    // where the code points put every alef with hamza before every bare alef.
    const QString hamza = QString::fromUtf8("أنفا"), bare = QString::fromUtf8("احمد"),
                  beh = QString::fromUtf8("بوركون");
    QStringList code_order{beh, bare, hamza};
    code_order.sort();
    EXPECT_EQ(code_order.first(), hamza) << "the fault shown";
    EXPECT_EQ(sorted({beh, hamza, bare}), (QStringList{bare, hamza, beh}));
}

TEST(Collation, EqualNamesKeepTheirOrder) {
    std::vector<std::pair<QString, int>> rows{{"Agdal", 2}, {"agdal", 1}, {"Agdal", 3}};
    i18n::sort_by_name(rows, [](const auto& r) { return r.first; });
    EXPECT_EQ(rows[0].first, "agdal");  // small before capital among equals under ICU's tertiary strength
    EXPECT_EQ(rows[1].second, 2);
    EXPECT_EQ(rows[2].second, 3);
}

}  // namespace
}  // namespace darsova::testing
