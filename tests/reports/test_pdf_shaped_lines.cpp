// A long table's cell texts are shaped once, for their column's width, and drawn from those glyphs:
// the widths must be those the text measures, each line must land exactly where its laid-out
// paragraph would in both scripts, and a whole table must print the same page as one whose cells
// are all laid out.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/pdf_shaped_lines.h"
#include "drawn_paragraph.h"
#include "report_support.h"

namespace darsova {
namespace {

using namespace reports::pdf_base;

class PdfShapedLinesTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::ensure_gui(); }
    void TearDown() override { i18n::set_language("fr"); }
};

using testing::drawn;

TEST_F(PdfShapedLinesTest, AShapedLineIsAsWideAndLandsWhereItsLayoutPutsIt) {
    const QString texts[] = {
        "Soufiane", "EL-001196",         "Hélène Benali", "06 12 34 56 78",     "محمد العلوي", "Ali علي",
        "علي Ali",  "Aït Ben Haddou-Ré", "الدار البيضاء", "Chauffeur (ffi fl)", "7",           "Wiam"};
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        const ParagraphStyle cell = styles().cell;
        const QFont font = document_font(FONT(), CELL_PT);
        auto lines = std::make_shared<ShapedLines>(FONT(), CELL_PT);
        for (const QString& text : texts) {
            ASSERT_TRUE(one_plain_line(text)) << text.toStdString();
            const int line = lines->add(text);
            EXPECT_DOUBLE_EQ(lines->advance(line), text_width_pt(text, font)) << text.toStdString();
            for (const double width : {lines->advance(line) + 2.0, lines->advance(line) + 17.3, 240.0}) {
                Paragraph laid(text, cell);
                Paragraph shaped(text, cell, nullptr, lines, line);
                const QImage a = drawn(laid, width), b = drawn(shaped, width);
                EXPECT_EQ(shaped.wrap(width, 1000), laid.wrap(width, 1000)) << text.toStdString();
                EXPECT_EQ(shaped.line_count(), 1) << text.toStdString();
                EXPECT_TRUE(a == b) << lang << " \"" << text.toStdString() << "\" in " << width << " pt";
            }
        }
    }
}

TEST_F(PdfShapedLinesTest, TextsShapedOnSeveralThreadsAreTheLinesShapedOnOne) {
    const QString words[] = {"Soufiane", "محمد العلوي", "06 12 34 56 78",
                             "علي Ali",  "Hélène",      "الدار البيضاء"};
    std::vector<QString> texts;
    for (int i = 0; i < 60; ++i)
        texts.push_back(words[i % 6] + (i % 6 == 2 ? QString() : " " + words[(i + 1) % 6]));
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        const ParagraphStyle cell = styles().cell;
        auto one = std::make_shared<ShapedLines>(FONT(), CELL_PT);
        auto shared = std::make_shared<ShapedLines>(FONT(), CELL_PT);
        one->add("Ali");  // numbers that do not start at 0
        const int first = shared->add_all({"Ali"}, 1);
        ASSERT_EQ(shared->add_all(texts, 4), first + 1);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const int line = one->add(texts[i]);
            ASSERT_EQ(line, first + 1 + static_cast<int>(i));
            EXPECT_DOUBLE_EQ(shared->advance(line), one->advance(line)) << texts[i].toStdString();
            const double width = one->advance(line) + 11.5;
            Paragraph a(texts[i], cell, nullptr, one, line), b(texts[i], cell, nullptr, shared, line);
            EXPECT_TRUE(drawn(a, width) == drawn(b, width)) << lang << " \"" << texts[i].toStdString() << '"';
        }
    }
}

// The decompressed streams of a PDF (page contents and font subsets), in file order.
std::vector<QByteArray> streams(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray pdf = f.readAll();
    std::vector<QByteArray> out;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        const qsizetype begin = at + 7;
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0) break;
        const qsizetype dict = pdf.lastIndexOf("<<", at);
        QByteArray data = pdf.mid(begin, end - begin);
        if (pdf.mid(dict, at - dict).contains("/FlateDecode")) {
            // qUncompress reads a zlib stream behind the size it expects (a hint: it grows).
            data.prepend(QByteArray("\x00\x01\x00\x00", 4));
            data = qUncompress(data);
        }
        out.push_back(data);
        at = end + 9;
    }
    return out;
}

TEST_F(PdfShapedLinesTest, ATableOfShapedCellsPrintsTheSamePagesAsItsLaidOutCells) {
    const QStringList headers{"#", "Nom", "Niveau", "Quartier", "Parent", "Note"};
    // Unique and repeated texts, texts that are not one plain line (markup, an isolated number, two
    // lines, a space at the end), a value left empty, and a long text its column's cap wraps.
    const QString long_name = "Benkirane El Idrissi Mohamed Amine Abderrahmane Ben Youssef";
    std::vector<Row> rows;
    const QString levels[] = {"1AC", "2AC", "الأولى إعدادي"};
    const QString districts[] = {"Ain Chock", "Maârif", "الحي المحمدي"};
    const QString names[] = {"Soufiane Alaoui", "محمد العلوي", "Ali علي", long_name, "Ali & Sara Benali"};
    const QString parents[] = {"علي Ali", "Rachid الإدريسي", "Fatima Zahra"};
    const QString notes[] = {"", "12 تلميذ", "ligne une\nligne deux", "Salle 4 ", "2024-2025"};
    for (int i = 0; i < 90; ++i)
        rows.push_back({QString::number(i + 1), names[i % 5] + (i % 7 == 0 ? QString() : QString::number(i)),
                        levels[i % 3], districts[(i / 2) % 3], parents[i % 3],
                        i % 11 == 0 ? i18n::Value() : notes[i % 5]});
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        QTemporaryDir dir;
        const QString shaped = dir.filePath("shaped.pdf"), laid = dir.filePath("laid.pdf");
        const auto widths = data_table_widths_mm(natural_widths(headers, rows));
        Story a, b;
        a.push_back(data_table(headers, rows));
        b.push_back(data_table_mm(headers, rows, widths));
        build(shaped, std::move(a), true);
        build(laid, std::move(b), true);
        ASSERT_GE(testing::pdf_pages(shaped), 2) << lang;
        const auto got = streams(shaped), want = streams(laid);
        ASSERT_FALSE(want.empty());
        ASSERT_EQ(got.size(), want.size()) << lang;
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(got[i] == want[i]) << lang << " stream " << i;
        EXPECT_EQ(testing::pdf_text(shaped), testing::pdf_text(laid)) << lang;
        EXPECT_TRUE(testing::pdf_text(shaped).contains("Benkirane El Idrissi")) << lang;
    }
}

}  // namespace
}  // namespace darsova
