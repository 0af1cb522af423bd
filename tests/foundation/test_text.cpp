// Trimming and case folding are shared by the services, the SQL search function and the tables;
// they must agree beyond ASCII.
#include <gtest/gtest.h>

#include "darsova/foundation/text.h"

using darsova::text::fold_case;
using darsova::text::fold_case_utf8;
using darsova::text::strip;

TEST(Text, StripRemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("  Ali  "), QStringLiteral("Ali")},
        {QStringLiteral("\u00A0\u202F\tAli Ben\n"), QStringLiteral("Ali Ben")},
        {QStringLiteral("\u001CAli\u001F"), QStringLiteral("Ali")},
        {QStringLiteral("\u3000"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(strip(c.in), c.out) << c.in.toStdString();
}

TEST(Text, FoldingIsFullUnicodeAndTheSameOnBothForms) {
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("Straße"), QStringLiteral("strasse")},
        {QStringLiteral("ÉLÈVE"), QStringLiteral("élève")},
        {QStringLiteral("ΣΊΣΥΦΟΣ"), QStringLiteral("σίσυφοσ")},
        {QStringLiteral("محمد"), QStringLiteral("محمد")},
        // Plain ASCII, with the neighbours of both letter ranges, and ASCII that ends otherwise.
        {QStringLiteral("AZaz@[`{09 -_%"), QStringLiteral("azaz@[`{09 -_%")},
        {QStringLiteral("BENALI É"), QStringLiteral("benali é")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fold_case(c.in), c.out) << c.in.toStdString();
        EXPECT_EQ(QString::fromStdString(fold_case_utf8(c.in.toStdString())), c.out);
    }
}

TEST(Text, WithoutMarksDropsAccentsAndPlainsCompatibilityForms) {
    using darsova::text::without_marks;
    EXPECT_EQ(without_marks(QStringLiteral("Élodie Ça")), QStringLiteral("Elodie Ca"));
    EXPECT_EQ(without_marks(QStringLiteral("ﬁ²")), QStringLiteral("fi2"));
    EXPECT_EQ(without_marks(QStringLiteral("Zaki")), QStringLiteral("Zaki"));
}
