// Whole documents written and read back: page size and orientation, page numbers, text in logical
// order, tables across pages with their header repeated, and Arabic shown as it reads.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_base.h"
#include "report_support.h"

namespace darsova {
namespace {

using namespace reports::pdf_base;
using testing::PdfWord;

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

class PdfDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::ensure_gui(); }
    void TearDown() override {
        set_paper("A4");
        i18n::set_language("fr");
    }
    QString path(const char* name) const { return dir_.filePath(name); }
    static ElementPtr para(const QString& markup) {
        return std::make_unique<Paragraph>(markup, styles().normal);
    }
    static std::unique_ptr<Table> table_mm(std::vector<double> widths_mm) {
        std::vector<double> pts;
        for (double w : widths_mm) pts.push_back(mm(w));
        std::vector<std::vector<Cell>> rows(1);
        for (std::size_t i = 0; i < pts.size(); ++i)
            rows[0].push_back(cell_of(std::make_unique<Paragraph>("x", styles().cell)));
        return std::make_unique<Table>(pts, std::move(rows), 0, TableStyle{});
    }
    QTemporaryDir dir_;
};

const PdfWord* find(const std::vector<PdfWord>& words, const QString& text, int page = 0) {
    for (const auto& w : words)
        if (w.text == text && (page == 0 || w.page == page)) return &w;
    return nullptr;
}

const PdfWord* find_arabic(const std::vector<PdfWord>& words, double y) {
    for (const auto& w : words)
        if (std::abs(w.y0 - y) < 3 && reports::pdf_base::has_arabic(w.text)) return &w;
    return nullptr;
}

TEST_F(PdfDocumentTest, OrientationFollowsTheWidestTable) {
    struct Case {
        QString paper;
        std::vector<double> widths;
        std::optional<bool> landscape;
        QSizeF size;
    } cases[] = {
        {"A4", {}, std::nullopt, {595.276, 841.89}},
        {"A4", {100, 101}, std::nullopt, {841.89, 595.276}},
        {"A4", {42.857142857142854, 60.0, 97.14285714285714}, std::nullopt, {595.276, 841.89}},
        {"A4", {100, 101}, false, {595.276, 841.89}},
        {"A4", {50}, true, {841.89, 595.276}},
        {"A5", {139}, std::nullopt, {595.276, 419.528}},
        {"A5", {50}, true, {595.276, 419.528}},
        {"A5", {138}, std::nullopt, {419.528, 595.276}},
    };
    int n = 0;
    for (const auto& c : cases) {
        set_paper(c.paper);
        Story story;
        story.push_back(para("Liste"));
        if (!c.widths.empty()) story.push_back(table_mm(c.widths));
        const QString file = path(("o" + std::to_string(n++) + ".pdf").c_str());
        EXPECT_EQ(build(file, std::move(story), c.landscape), file);
        const QSizeF size = testing::pdf_page_size(file);
        EXPECT_NEAR(size.width(), c.size.width(), 1.0) << n;
        EXPECT_NEAR(size.height(), c.size.height(), 1.0) << n;
    }
}

TEST_F(PdfDocumentTest, EveryPageIsNumberedAtItsFoot) {
    set_paper("A5");
    Story story;
    story.push_back(para("Début"));
    story.push_back(std::make_unique<PageBreak>());
    story.push_back(para("Suite"));
    story.push_back(std::make_unique<PageBreak>());
    story.push_back(para("Fin"));
    const QString file = path("numbers.pdf");
    build(file, std::move(story), true);
    ASSERT_EQ(testing::pdf_pages(file), 3);
    const auto words = testing::pdf_words(file);
    for (int page = 1; page <= 3; ++page) {
        const PdfWord* number = find(words, QString::number(page), page);
        ASSERT_TRUE(number) << page;
        EXPECT_NEAR((number->x0 + number->x1) / 2, 105 * PT_PER_MM, 1.0);  // centred on the landscape A5 page
        EXPECT_GT(number->y1, 419.5 - mm(5));                              // at the foot, in the margin
        EXPECT_LT(number->y1, 419.5);
    }
    EXPECT_EQ(find(words, "Suite")->page, 2);
}

TEST_F(PdfDocumentTest, LongTableRunsOverPagesWithItsHeader) {
    std::vector<Row> rows;
    for (int i = 1; i <= 120; ++i) rows.push_back({QString("R%1").arg(i, 3, 10, QChar('0')), "Nom", i});
    Story story;
    story.push_back(std::make_unique<Paragraph>("Liste des élèves", styles().title));
    story.push_back(data_table({"Code", "Élève", "Rang"}, rows));
    const QString file = path("long.pdf");
    build(file, std::move(story));
    const int pages = testing::pdf_pages(file);
    ASSERT_GE(pages, 3);
    const auto words = testing::pdf_words(file);
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(find(words, "Code", page)) << "header on page " << page;
    // Rows in order, each once, each below its page's header.
    int last_page = 1;
    double last_y = 0;
    for (int i = 1; i <= 120; ++i) {
        const QString code = QString("R%1").arg(i, 3, 10, QChar('0'));
        const auto count =
            std::count_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == code; });
        ASSERT_EQ(count, 1) << code.toStdString();
        const PdfWord* w = find(words, code);
        EXPECT_TRUE(w->page > last_page || (w->page == last_page && w->y0 > last_y)) << code.toStdString();
        EXPECT_GT(w->y0, find(words, "Code", w->page)->y0);
        last_page = w->page;
        last_y = w->y0;
    }
    EXPECT_TRUE(testing::pdf_text(file).startsWith("Liste des élèves"));
}

// A section heading never ends a page: with no room under it for the start of what follows (a
// table's header and first row, past a space), it goes over with it; with room, it stays.
TEST_F(PdfDocumentTest, AHeadingIsKeptWithWhatFollows) {
    const double usable = mm(297) - 2 * (mm(MARGIN_MM) + FRAME_PADDING);
    struct Case {
        double room;  // left on the first page before the heading
        bool spacer;  // a space between the heading and the table
        int page;     // where the heading and the table's header stand
    } cases[] = {{40, false, 2}, {40, true, 2}, {60, true, 2}, {200, false, 1}, {200, true, 1}};
    int n = 0;
    for (const auto& c : cases) {
        Story story;
        story.push_back(std::make_unique<Spacer>(0, usable - c.room));
        story.push_back(std::make_unique<Paragraph>(u8("Par mois"), styles().h2));
        if (c.spacer) story.push_back(std::make_unique<Spacer>(0, mm(2)));
        std::vector<Row> rows;
        for (int i = 0; i < 30; ++i) rows.push_back({QStringLiteral("2024-%1").arg(i), QStringLiteral("x")});
        story.push_back(data_table({QStringLiteral("Mois"), QStringLiteral("Total")}, rows));
        const QString file = path(("k" + std::to_string(n++) + ".pdf").c_str());
        build(file, std::move(story));
        const auto words = testing::pdf_words(file);
        const PdfWord* heading = find(words, QStringLiteral("Par"));
        const PdfWord* header = find(words, QStringLiteral("Mois"));
        ASSERT_TRUE(heading && header) << c.room;
        EXPECT_EQ(heading->page, c.page) << c.room << " " << c.spacer;
        EXPECT_EQ(header->page, c.page) << c.room << " " << c.spacer;
        EXPECT_TRUE(find(words, QStringLiteral("2024-0"), c.page)) << c.room << " " << c.spacer;
    }
}

// A long list repeats its months and amounts from row to row, and holds more distinct codes than
// the layouts kept for a column: every row still shows its own texts, on its own line.
TEST_F(PdfDocumentTest, RepeatedCellTextsShowInEveryRow) {
    std::vector<Row> rows;
    for (int i = 1; i <= 400; ++i)
        rows.push_back({QString("R%1").arg(i, 3, 10, QChar('0')), i % 2 ? "Octobre" : "Novembre",
                        i % 3 ? "150,00" : QString("%1,00").arg(i)});
    Story story;
    story.push_back(data_table({"Code", "Mois", "Montant"}, rows));
    const QString file = path("repeated.pdf");
    build(file, std::move(story));
    const auto words = testing::pdf_words(file);
    const auto count = [&](const QString& text) {
        return std::count_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; });
    };
    EXPECT_EQ(count("Octobre"), 200);
    EXPECT_EQ(count("Novembre"), 200);
    for (int i = 1; i <= 400; ++i) {
        const PdfWord* code = find(words, QString("R%1").arg(i, 3, 10, QChar('0')));
        ASSERT_TRUE(code) << i;
        const QString month = i % 2 ? "Octobre" : "Novembre";
        const QString amount = i % 3 ? "150,00" : QString("%1,00").arg(i);
        for (const QString& text : {month, amount}) {
            const bool beside = std::any_of(words.begin(), words.end(), [&](const PdfWord& w) {
                return w.text == text && w.page == code->page && std::abs(w.y0 - code->y0) < 1;
            });
            EXPECT_TRUE(beside) << i << " " << text.toStdString();
        }
    }
}

TEST_F(PdfDocumentTest, RowTallerThanAPageIsDivided) {
    QString remark;
    for (int i = 0; i < 2000; ++i) remark += QString("mot%1 ").arg(i);
    Story story;
    story.push_back(data_table({"Code", "Remarque"}, {{"A1", remark}, {"A2", "court"}}));
    const QString file = path("tall.pdf");
    build(file, std::move(story));
    EXPECT_GE(testing::pdf_pages(file), 2);
    const auto words = testing::pdf_words(file);
    for (const char* w : {"mot0", "mot1999", "A2", "court"}) EXPECT_TRUE(find(words, w)) << w;
    EXPECT_TRUE(find(words, "Remarque", 2)) << "header repeated over the divided row";
}

TEST_F(PdfDocumentTest, FrenchTextReadsInOrderAndWrapsDown) {
    QString long_text;
    for (int i = 0; i < 60; ++i) long_text += QString("élément%1 ").arg(i);
    Story story;
    story.push_back(para("<b>Élève :</b> Ali &amp; Sara"));
    story.push_back(para(esc(long_text)));
    const QString file = path("fr.pdf");
    build(file, std::move(story));
    const QString text = testing::pdf_text(file);
    EXPECT_TRUE(text.contains("Élève : Ali & Sara")) << text.toStdString();
    const auto words = testing::pdf_words(file);
    EXPECT_LT(find(words, "élément0")->y0, find(words, "élément59")->y0);
}

// Letters that a Latin font would set as one ligature glyph ("ff", "fi", "fl", "ffi") read back as
// themselves, in running text, in bold and in a table cell: a search for "Chauffeur" finds it.
TEST_F(PdfDocumentTest, LatinLettersReadBackWithoutLigatures) {
    const QString words = "Chauffeur affiche fiche flux office effleure";
    Story story;
    story.push_back(para(words));
    story.push_back(para("<b>" + words + "</b>"));
    std::vector<std::vector<Cell>> rows(1);
    rows[0].push_back(cell_of(std::make_unique<Paragraph>(words, styles().cell)));
    story.push_back(std::make_unique<Table>(std::vector<double>{mm(150)}, std::move(rows), 0, TableStyle{}));
    const QString file = path("ligatures.pdf");
    build(file, std::move(story));
    const QString text = testing::pdf_text(file);
    EXPECT_EQ(text.count(words), 3) << text.toStdString();
}

// The worked examples as a reader sees them: from left to right the word, then the number with
// its groups in order; the minus sign right before the digits; digit groups inside a sentence.
// (Qt's PDF text map covers only the letters' isolated forms, so the words read back here are
// partial, and the count's noun is one of letters that never join.)
TEST_F(PdfDocumentTest, ArabicAmountsShowAsTheyRead) {
    i18n::set_language("ar");
    Story story;
    for (const char* s : {"1 500,00 درهم", "-120,00 درهم", "12 زوار", "المبلغ 12 500 درهم للتلميذ"})
        story.push_back(std::make_unique<Paragraph>(esc(u8(s)), styles().normal));
    story.push_back(data_table({u8("المبلغ")}, {{u8("4 500,00 درهم")}}));
    const QString file = path("ar.pdf");
    build(file, std::move(story));
    const auto words = testing::pdf_words(file);

    const PdfWord* one = find(words, "1");
    const PdfWord* rest = find(words, "500,00");
    ASSERT_TRUE(one && rest);
    const PdfWord* word = find_arabic(words, one->y0);
    ASSERT_TRUE(word);
    EXPECT_LT(word->x1, one->x0) << "the word on the left";
    EXPECT_LT(one->x1, rest->x0) << "\"1 500,00\", not \"500,00 1\"";
    EXPECT_GT(rest->x1, mm(200)) << "right-aligned in Arabic";

    const PdfWord* negative = find(words, "-120,00");
    ASSERT_TRUE(negative) << "the minus sign stays before the digits";
    ASSERT_TRUE(find_arabic(words, negative->y0));
    EXPECT_LT(find_arabic(words, negative->y0)->x1, negative->x0);

    const PdfWord* twelve = find(words, "12", 1);
    ASSERT_TRUE(twelve);
    ASSERT_TRUE(find_arabic(words, twelve->y0));
    EXPECT_LT(find_arabic(words, twelve->y0)->x1, twelve->x0);

    const PdfWord* five = find(words, "500");
    ASSERT_TRUE(five);
    const PdfWord* twelve_b = nullptr;
    for (const auto& w : words)
        if (w.text == "12" && std::abs(w.y0 - five->y0) < 2) twelve_b = &w;
    ASSERT_TRUE(twelve_b);
    EXPECT_LT(twelve_b->x1, five->x0) << "\"12 500\" in order inside the sentence";

    const PdfWord* cell = find(words, "4");
    ASSERT_TRUE(cell && find(words, "500,00") != nullptr);
}

// A wrapped Arabic cell, rendered: its first line (tall alef strokes) is drawn above its last line
// (flat tatweel strokes). Wrapping after a visual reordering would draw them the other way round.
TEST_F(PdfDocumentTest, WrappedArabicCellReadsTopToBottom) {
    i18n::set_language("ar");
    QString text;
    for (int i = 0; i < 14; ++i) text += u8("اااا ");
    for (int i = 0; i < 14; ++i) text += u8("ــــــ ");
    Story story;
    // One narrow column, so that the text wraps over several lines.
    std::vector<std::vector<Cell>> rows(1);
    rows[0].push_back(cell_of(std::make_unique<Paragraph>(cell_text(text.trimmed()), styles().cell)));
    story.push_back(std::make_unique<Table>(std::vector<double>{mm(40)}, std::move(rows), 0, TableStyle{}));
    const QString file = path("wrap.pdf");
    build(file, std::move(story));
    const QImage page = testing::render_page(file, 1, 100).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(page.isNull());
    // Ink bands: runs of rows that hold dark pixels.
    std::vector<std::pair<int, int>> bands;
    bool in = false;
    for (int y = 0; y < page.height() * 2 / 3; ++y) {
        const uchar* line = page.constScanLine(y);
        const bool ink = std::any_of(line, line + page.width(), [](uchar v) { return v < 100; });
        if (ink && !in) bands.push_back({y, y});
        if (ink) bands.back().second = y;
        in = ink;
    }
    ASSERT_GE(bands.size(), 3u) << "at least three lines";
    const auto height = [](const std::pair<int, int>& b) { return b.second - b.first + 1; };
    EXPECT_GT(height(bands.front()), 3 * height(bands.back()))
        << "first band " << height(bands.front()) << " px, last band " << height(bands.back()) << " px";
}

TEST_F(PdfDocumentTest, UnwritableFileThrows) {
    Story story;
    story.push_back(para("x"));
    EXPECT_THROW(build(path("missing/folder/x.pdf"), std::move(story)), std::runtime_error);
}

}  // namespace
}  // namespace darsova
