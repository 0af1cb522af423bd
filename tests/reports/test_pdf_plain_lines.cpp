// A measured table cell that fits on one line is drawn without a text layout: it must land on the
// page exactly where its laid-out paragraph would, in both scripts, and anything that is not one
// plain line must still be laid out.
#include <gtest/gtest.h>

#include <QImage>

#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_base.h"
#include "drawn_paragraph.h"
#include "report_support.h"

namespace darsova {
namespace {

using namespace reports::pdf_base;

class PdfPlainLinesTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::ensure_gui(); }
    void TearDown() override { i18n::set_language("fr"); }
};

using testing::drawn;

double measured(const QString& text) {
    return text_width_pt(text, document_font(FONT(), CELL_PT));
}

TEST_F(PdfPlainLinesTest, APlainLineLandsWhereItsLayoutPutsIt) {
    const QString texts[] = {"Soufiane",          "EL-001196",    "Hélène Benali",      "0612345678",
                             "محمد العلوي",       "Ali علي",      "علي Ali Benjelloun", "Chauffeur",
                             "Aït Ben Haddou-Ré", "الدار البيضاء"};
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        const ParagraphStyle cell = styles().cell;
        for (const QString& text : texts) {
            for (const double width : {measured(text) + 2.0, measured(text) + 17.3, 240.0}) {
                Paragraph laid(text, cell);
                Paragraph plain(text, cell, nullptr, measured(text));
                const QImage a = drawn(laid, width), b = drawn(plain, width);
                EXPECT_EQ(plain.line_count(), 1) << text.toStdString();
                EXPECT_EQ(plain.wrap(width, 1000), laid.wrap(width, 1000)) << text.toStdString();
                EXPECT_DOUBLE_EQ(plain.widest_line(), laid.widest_line()) << text.toStdString();
                EXPECT_TRUE(a == b) << lang << " \"" << text.toStdString() << "\" in " << width << " pt";
            }
        }
    }
}

TEST_F(PdfPlainLinesTest, WhatIsNotOnePlainLineIsStillLaidOut) {
    const ParagraphStyle cell = styles().cell;
    ParagraphStyle left = cell;
    left.align = Align::Left;
    struct Case {
        QString markup;
        ParagraphStyle style;
        double width;
    } cases[] = {
        {"Benkirane Mohamed Amine", cell, 60},  // wraps: too narrow for one line
        {"<b>Total</b>", cell, 200},            // markup
        {"Ali &amp; Sara", cell, 200},          // an entity
        {"12 تلميذ", cell, 200},                // a number isolated in Arabic text
        {"Ali ", cell, 200},                    // a space at its end
        {"Ali\tSara", cell, 200},               // a tab
        {"Soufiane", left, 200},                // not centred
    };
    for (const auto& c : cases) {
        Paragraph laid(c.markup, c.style);
        Paragraph given(c.markup, c.style, nullptr, measured(plain_text(c.markup)));
        const QImage a = drawn(laid, c.width), b = drawn(given, c.width);
        EXPECT_EQ(given.wrap(c.width, 1000), laid.wrap(c.width, 1000)) << c.markup.toStdString();
        EXPECT_EQ(given.line_count(), laid.line_count()) << c.markup.toStdString();
        EXPECT_TRUE(a == b) << c.markup.toStdString();
    }
    Paragraph narrow("Benkirane Mohamed Amine", cell, nullptr, measured("Benkirane Mohamed Amine"));
    narrow.wrap(60, 1000);
    EXPECT_GT(narrow.line_count(), 1);
}

}  // namespace
}  // namespace darsova
