/*
 * Checks the direction marks put around text for display and their removal. Isolating depends on
 * the text alone, while the fragment and cell helpers add marks in Arabic and return the plain
 * text in French. The current language is therefore state shared by the tests, and the fixture
 * puts it back to French after each one. Stripping must undo what the other functions add,
 * including the marks around a counted number.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "darsova/config.h"
#include "darsova/i18n/arabic_count.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"

namespace i18n = darsova::i18n;
using i18n::Value;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}
// LEFT-TO-RIGHT EMBEDDING and POP DIRECTIONAL FORMATTING, a different pair from the isolates
// around counts.
QString wrapped(const QString& s) {
    return QChar(0x202A) + s + QChar(0x202C);
}

class Bidi : public ::testing::Test {
  protected:
    void SetUp() override { i18n::set_catalog_dir(darsova::config::resource_dir() + "/i18n"); }
    // Runs even when an assertion has ended the test early, so a test that switched to Arabic does
    // not affect the next.
    void TearDown() override { i18n::set_language("fr"); }
};

TEST_F(Bidi, StripRemovesExactlyTheElevenMarks) {
    const char16_t marks[] = {0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D,
                              0x202E, 0x2066, 0x2067, 0x2068, 0x2069};
    QString all;
    // One letter after each mark: eleven letters must remain, so a mark left behind or a letter
    // lost with it both show.
    for (char16_t m : marks) all += QString(QChar(m)) + u'x';
    EXPECT_EQ(i18n::strip_bidi(all), u("xxxxxxxxxxx"));
    // Neighbours of the marks and the Arabic letter mark stay.
    const QString kept = QString(QChar(0x061C)) + QChar(0x200D) + QChar(0x2029) + QChar(0x206A) + u("علي A1");
    EXPECT_EQ(i18n::strip_bidi(kept), kept);
    // Nested pairs go entirely, not just the outer one.
    EXPECT_EQ(i18n::strip_bidi(wrapped(wrapped(u("EL-000001")))), u("EL-000001"));
    EXPECT_EQ(i18n::strip_bidi(i18n::arabic_count::count_phrase(1234, u("student"))), u("1 234 تلميذاً"));
}

// The expected results follow the first character: one from U+0600 to U+06FF leaves the text as it
// is, so "علي 12" is unchanged while "Groupe علي" is wrapped despite its Arabic letters. Empty
// text gets no marks.
TEST_F(Bidi, IsolateTable) {
    struct Case {
        Value value;
        QString expected;
    } const cases[] = {
        {u(""), u("")},
        {u("علي"), u("علي")},
        {u("علي 12"), u("علي 12")},
        {u("Ali"), wrapped(u("Ali"))},
        {u("EL-000001"), wrapped(u("EL-000001"))},
        {42, wrapped(u("42"))},
        {QDate(2024, 9, 5), wrapped(u("2024-09-05"))},
        {u("Groupe علي"), wrapped(u("Groupe علي"))},
        {u("Groupe A"), wrapped(u("Groupe A"))},
        // Presentation forms and Arabic Supplement letters are outside the Arabic block.
        {u("ﻋﻠﻲ"), wrapped(u("ﻋﻠﻲ"))},
        {u("ݐ"), wrapped(u("ݐ"))},
        // The first and last characters of the block count.
        {QString(QChar(0x0600)), QString(QChar(0x0600))},
        {QString(QChar(0x06FF)), QString(QChar(0x06FF))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.text().toStdString());
        EXPECT_EQ(i18n::isolate(c.value), c.expected);
    }
    // The current language plays no part.
    i18n::set_language("ar");
    EXPECT_EQ(i18n::isolate(u("Ali")), wrapped(u("Ali")));
}

TEST_F(Bidi, FrenchLeavesEverythingUnmarked) {
    i18n::set_language("fr");
    EXPECT_EQ(i18n::ltr(1500), u("1500"));
    EXPECT_EQ(i18n::ltr(""), u(""));
    EXPECT_EQ(i18n::ltr(u("08:00-10:00")), u("08:00-10:00"));
    EXPECT_EQ(i18n::bidi_cell(u("Groupe A")), u("Groupe A"));
    EXPECT_EQ(i18n::bidi_cell(u("-3")), u("-3"));
}

TEST_F(Bidi, ArabicWrapsFragmentsAndGroupCells) {
    i18n::set_language("ar");
    EXPECT_EQ(i18n::ltr(1500), wrapped(u("1500")));
    // Unlike isolate, ltr also wraps empty and Arabic text, so an empty value gives the two marks
    // alone.
    EXPECT_EQ(i18n::ltr(u("")), wrapped(u("")));
    EXPECT_EQ(i18n::ltr(u("علي")), wrapped(u("علي")));
    EXPECT_EQ(i18n::ltr(QDate(2026, 1, 2)), wrapped(u("2026-01-02")));
    EXPECT_EQ(i18n::bidi_cell(u("Groupe علي")), wrapped(u("Groupe علي")));
    // A cell is wrapped for the exact prefix "Groupe" followed by a space and a name, case
    // included, or for a minus sign followed by a digit. Codes, plain numbers and a lone minus
    // stay as they are.
    EXPECT_EQ(i18n::bidi_cell(u("GroupeA")), u("GroupeA"));
    EXPECT_EQ(i18n::bidi_cell(u("Groupe")), u("Groupe"));
    EXPECT_EQ(i18n::bidi_cell(u("groupe A")), u("groupe A"));
    EXPECT_EQ(i18n::bidi_cell(u("EL-000001")), u("EL-000001"));
    EXPECT_EQ(i18n::bidi_cell(u("-3")), wrapped(u("-3")));  // days overdue, not "3-"
    EXPECT_EQ(i18n::bidi_cell(u("-12,50")), wrapped(u("-12,50")));
    EXPECT_EQ(i18n::bidi_cell(u("3")), u("3"));
    EXPECT_EQ(i18n::bidi_cell(u("-")), u("-"));
    EXPECT_EQ(i18n::bidi_cell(u("-ب")), u("-ب"));
    // Runs while the language is still Arabic, so marks are really added before being stripped.
    // The round trip gives back the input because none of these texts holds a mark of its own.
    for (const QString& x : {u(""), u("2026-2027"), u("علي"), u("Groupe B"), u("-12,50")})
        EXPECT_EQ(i18n::strip_bidi(i18n::ltr(x)), x);
}

}  // namespace
