// Texts on their way into PDF paragraphs: kept in logical order for Qt's own shaping and
// bidirectional layout, with direction marks removed, amounts normalised to "number word",
// markup escaped after that, and numbers protected as left-to-right runs just before layout.
#include <gtest/gtest.h>

#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_text.h"

namespace darsova {
namespace {

using namespace reports::pdf_base;

const QString DIRHAM = QString::fromUtf8("درهم");
// The isolate characters are invisible in source text, so expected strings are built from these
// two names: U+2066 opens a left-to-right isolate and U+2069 closes it.
const QString LRI = QString(QChar(0x2066)), PDI = QString(QChar(0x2069));

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// An empty value gives empty text and the integer 1500 gives its digits. Runs of spaces shrink to
// one and outer spaces go, but the words stay in the order they were typed, and a minus sign stays
// where it stood.
TEST(PdfText, BidiKeepsLogicalOrderAndDropsMarks) {
    struct Case {
        i18n::Value in;
        QString out;
    } cases[] = {
        {i18n::Value(), ""},
        {1500, "1500"},
        {"Total", "Total"},
        {u8("Groupe \u200eA\u202c fin"), "Groupe A fin"},
        {u8("1 500,00 درهم"), u8("1 500,00 درهم")},
        {u8("  1 500,00   درهم  "), u8("1 500,00 درهم")},
        {u8("12 تلميذ"), u8("12 تلميذ")},
        {u8("-120,00 درهم"), u8("-120,00 درهم")},
        {u8("1 500,00 - درهم"), u8("1 500,00 - درهم")},
        {u8("\u200f1 500,00 درهم\u200f"), u8("1 500,00 درهم")},
        {u8("المبلغ 12 500 درهم"), u8("المبلغ 12 500 درهم")},
        {u8("ﻣﺮﺣﺒﺎ 12"), u8("ﻣﺮﺣﺒﺎ 12")},  // presentation forms only: not Arabic-block text
    };
    // The expected text is the same under both languages, so the preparation must not depend on
    // the interface language.
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        for (const auto& c : cases) EXPECT_EQ(bidi(c.in), c.out) << lang << " " << c.in.text().toStdString();
    }
    // The language is shared by the whole process, so French is put back for the tests that run
    // after this one.
    i18n::set_language("fr");
}

TEST(PdfText, EscapingComesAfterPreparation) {
    EXPECT_EQ(esc("a<b & c>"), "a&lt;b &amp; c&gt;");
    EXPECT_EQ(esc(u8("أ & ب")), u8("أ &amp; ب"));
    // The mark is dropped and the angle brackets are still escaped, so removing marks does not let
    // raw markup through.
    EXPECT_EQ(esc(u8("\u200e<b>")), "&lt;b&gt;");
}

// One trailing line break is dropped, while leading ones are kept as empty lines. A carriage
// return with line feed counts as a single break, and U+2028 counts as one too. The breaks come
// out as markup although the text around them is escaped.
TEST(PdfText, CellTextKeepsLineBreaks) {
    struct Case {
        i18n::Value in;
        QString out;
    } cases[] = {{"a\nb", "a<br/>b"},
                 {i18n::Value(), ""},
                 {"", ""},
                 {"a\n", "a"},
                 {"\n\nx", "<br/><br/>x"},
                 {"a\r\nb\rc", "a<br/>b<br/>c"},
                 {"x<y\nz", "x&lt;y<br/>z"},
                 {u8("a\u2028b"), "a<br/>b"}};
    for (const auto& c : cases) EXPECT_EQ(cell_text(c.in), c.out) << c.in.text().toStdString();
}

TEST(PdfText, MarkupGivesLinesAndStyledRanges) {
    // Ranges count characters of the plain text, after tags are removed and entities decoded:
    // "Nom" is start 0, length 3, and in the second line "y" is at 2, after "x" and the space.
    const auto lines = parse_markup("<b>Nom</b> : A &amp; B<br/>x <u>y</u>", QFont());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Nom : A & B");
    ASSERT_EQ(lines[0].formats.size(), 1u);
    EXPECT_EQ(lines[0].formats[0].start, 0);
    EXPECT_EQ(lines[0].formats[0].length, 3);
    EXPECT_EQ(lines[1].text, "x y");
    ASSERT_EQ(lines[1].formats.size(), 1u);
    EXPECT_TRUE(lines[1].formats[0].format.fontUnderline());
    EXPECT_EQ(lines[1].formats[0].start, 2);
    EXPECT_EQ(plain_text("<b>R&amp;D</b> &lt;1&gt;"), "R&D <1>");
}

// What Qt is handed: an amount's number (with its sign) and spaced digit groups as left-to-right
// isolates, so that "1 500,00" never reads "500,00 1"; the direction from the first strong letter.
TEST(PdfText, NumbersAreIsolatedBeforeLayout) {
    // The sign is kept inside the isolate even when it trails, as in "1 500,00 -", while the slash
    // after "12 500" stays outside. Short numbers such as 7 or the 3 of "3-A" get no isolate, and
    // neither do the left-to-right lines. A line without letters, such as "2024", is laid out left
    // to right.
    struct Case {
        QString in;
        QString text;
        Qt::LayoutDirection dir;
    } cases[] = {
        {u8("1 500,00 درهم"), LRI + "1 500,00" + PDI + u8(" درهم"), Qt::RightToLeft},
        {u8("-120,00 درهم"), LRI + "-120,00" + PDI + u8(" درهم"), Qt::RightToLeft},
        {u8("1 500,00 - درهم"), LRI + "1 500,00 -" + PDI + u8(" درهم"), Qt::RightToLeft},
        {u8("المبلغ 12 500 درهم"), u8("المبلغ ") + LRI + "12 500" + PDI + u8(" درهم"), Qt::RightToLeft},
        {u8("12 500/ تلميذ"), LRI + "12 500" + PDI + u8("/ تلميذ"), Qt::RightToLeft},
        {u8("السنة 2024-2025"), u8("السنة ") + LRI + "2024-2025" + PDI, Qt::RightToLeft},
        {u8("الرصيد -120,00 ثم 01/09/2024 و 7"),
         u8("الرصيد ") + LRI + "-120,00" + PDI + u8(" ثم ") + LRI + "01/09/2024" + PDI + u8(" و 7"),
         Qt::RightToLeft},
        {u8("القسم 3-A"), u8("القسم 3-A"), Qt::RightToLeft},
        {u8("وصل أداء رقم RC-2025-000001"), u8("وصل أداء رقم ") + LRI + "RC-2025-000001" + PDI,
         Qt::RightToLeft},
        {"Total 12 500", "Total 12 500", Qt::LeftToRight},
        {u8("Nom: محمد"), u8("Nom: محمد"), Qt::LeftToRight},
        {"2024", "2024", Qt::LeftToRight},
    };
    for (const auto& c : cases) {
        const auto out = laid_out_line({c.in, {}});
        EXPECT_EQ(out.text, c.text) << c.in.toStdString();
        EXPECT_EQ(out.direction, c.dir) << c.in.toStdString();
    }
    // Styled ranges follow the inserted isolates.
    const auto lines = parse_markup(u8("<b>المبلغ 12 500</b> درهم"), QFont());
    // The bold range covers 13 characters before layout: six letters, a space and "12 500". The
    // opening isolate falls inside it and makes it 14; the closing one comes after its end and is
    // left out.
    const auto out = laid_out_line(lines[0]);
    ASSERT_EQ(out.formats.size(), 1u);
    EXPECT_EQ(out.text.mid(out.formats[0].start, out.formats[0].length), u8("المبلغ ") + LRI + "12 500");
}

}  // namespace
}  // namespace darsova
