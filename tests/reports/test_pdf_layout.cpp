// Fonts, styles, paper format and measured table widths of the PDF frame.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <numeric>

#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_base.h"
#include "report_support.h"

namespace darsova {
namespace {

using namespace reports::pdf_base;

// Nothing here needs the database, only the GUI application that fonts depend on. Paper and
// language are put back because tests change them for the whole process.
class PdfLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::ensure_gui(); }
    void TearDown() override {
        set_paper("A4");
        i18n::set_language("fr");
    }
};

// The size check comes first so that the loop cannot read past the end of the shorter list; it
// leaves this helper only, and the calling test goes on. The 0.005 tolerance leaves room for
// expected values rounded to three decimals, such as 42.857 for 200 x 30 / 140.
void expect_widths(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.005) << "column " << i;
}

TEST_F(PdfLayoutTest, PaperFormatAndUsableWidths) {
    struct Case {
        QString code, current;
        double portrait, landscape;
    } cases[] = {{"A5", "A5", 138, 200},
                 {"A4", "A4", 200, 287},
                 {"a5", "A4", 200, 287},
                 {"", "A4", 200, 287},
                 {"Letter", "A4", 200, 287}};
    for (const auto& c : cases) {
        // Starting from A5 shows that an unknown code really switches to A4 and does not just keep
        // the current format. Codes are matched with their case: "a5" gives A4.
        set_paper("A5");
        set_paper(c.code);
        EXPECT_EQ(paper_code(), c.current) << c.code.toStdString();
        EXPECT_DOUBLE_EQ(portrait_width_mm(), c.portrait);
        EXPECT_DOUBLE_EQ(landscape_width_mm(), c.landscape);
    }
}

TEST_F(PdfLayoutTest, FontCandidatesInOrder) {
    QTemporaryDir res, share, win;
    ASSERT_TRUE(QDir().mkpath(res.filePath("resources/fonts")) && QDir().mkpath(win.filePath("Fonts")));
    // The files are empty: choosing a pair looks at whether the files exist, not at what they
    // contain.
    const auto touch = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const QString amiri = share.filePath(SYSTEM_AMIRI_SUBDIR);
    ASSERT_TRUE(QDir().mkpath(amiri));
    // The list is built once, before any font file exists, and serves every choice below, so
    // existence is checked when choosing. Each later step adds a pair of higher rank, which must
    // win over those already there.
    const auto candidates = font_candidates(res.path(), {share.filePath("none"), share.path()}, win.path());
    EXPECT_FALSE(choose_fonts(candidates));
    touch(win.filePath("Fonts/arial.ttf"));
    touch(win.filePath("Fonts/tahoma.ttf"));
    touch(win.filePath("Fonts/tahomabd.ttf"));
    auto chosen = choose_fonts(candidates);
    ASSERT_TRUE(chosen);
    // Both Windows fonts are present now, and Tahoma comes before Arial.
    EXPECT_EQ(chosen->regular, win.filePath("Fonts/tahoma.ttf"));
    EXPECT_EQ(chosen->bold, win.filePath("Fonts/tahomabd.ttf"));
    touch(amiri + "/Amiri-Regular.ttf");  // where Debian's package puts them, in the second data folder
    touch(amiri + "/Amiri-Bold.ttf");
    chosen = choose_fonts(candidates);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->regular, amiri + "/Amiri-Regular.ttf");
    EXPECT_EQ(chosen->bold, amiri + "/Amiri-Bold.ttf");
    touch(res.filePath("resources/fonts/Amiri-Regular.ttf"));  // no bold file: the regular one serves
    chosen = choose_fonts(candidates);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->regular, res.filePath("resources/fonts/Amiri-Regular.ttf"));
    // The bold face is not borrowed from the complete Amiri pair of lower rank, so a document
    // never mixes two sources.
    EXPECT_EQ(chosen->bold, chosen->regular);
}

TEST_F(PdfLayoutTest, ShippedPairIsRegisteredOnce) {
    register_fonts();
    EXPECT_EQ(FONT(), "DVFont");
    EXPECT_EQ(FONT_BOLD(), "DVFont-Bold");
    // QFontInfo tells which family was really matched, so a silent substitution by another font
    // would show here.
    EXPECT_EQ(QFontInfo(document_font(FONT(), 12)).family(), "Amiri");
    EXPECT_TRUE(QFontInfo(document_font(FONT_BOLD(), 12)).bold());
    register_fonts();
    EXPECT_EQ(FONT(), "DVFont");
}

TEST_F(PdfLayoutTest, StylesFollowTheLanguage) {
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        const Styles st = styles();
        // Titles and table cells stay centred in both languages; only running text and section
        // headings move to the side where reading starts.
        const Align side = QString(lang) == "ar" ? Align::Right : Align::Left;
        EXPECT_EQ(st.title.align, Align::Centre);
        EXPECT_EQ(st.cell.align, Align::Centre);
        EXPECT_EQ(st.cellb.align, Align::Centre);
        for (const auto* s : {&st.h2, &st.normal, &st.total, &st.small}) EXPECT_EQ(s->align, side) << lang;
    }
    const Styles st = styles();
    EXPECT_EQ(st.title.name, "t");
    EXPECT_EQ(st.h2.name, "h2");
    EXPECT_EQ(st.title.font, "DVFont-Bold");
    EXPECT_EQ(st.normal.font, "DVFont");
    EXPECT_DOUBLE_EQ(st.cell.size, 12);
    // Line spacing is 1.3 times the size: 12 x 1.3 = 15.6.
    EXPECT_DOUBLE_EQ(st.cell.leading, 15.6);
    EXPECT_EQ(st.cellb.colour, QColor(Qt::white));
    EXPECT_EQ(st.h2.space_before, 6);
}

// A total under the portrait width is stretched to it, one between the portrait and landscape
// widths is kept, and one above landscape is shrunk to it, always in proportion. On A4, 30 + 42 +
// 68 = 140 grows by 200/140, 250 stays, and 310 shrinks by 287/310. On A5 the same 250 passes the
// 200 limit and becomes 80 and 120.
TEST_F(PdfLayoutTest, DataTableWidthsStretchKeepOrShrink) {
    struct Case {
        QString paper;
        std::vector<double> natural, want;
    } cases[] = {
        {"A4", {30, 42, 68}, {42.857, 60, 97.143}},
        {"A4", {100, 150}, {100, 150}},
        {"A4", {100, 210}, {100 * 287 / 310.0, 210 * 287 / 310.0}},
        {"A4", {12, 12}, {100, 100}},
        {"A4", {80, 120}, {80, 120}},
        {"A4", {100, 187}, {100, 187}},
        {"A5", {30, 40}, {30 * 138 / 70.0, 40 * 138 / 70.0}},
        {"A5", {100, 150}, {80, 120}},
    };
    for (const auto& c : cases) {
        set_paper(c.paper);
        SCOPED_TRACE(c.paper.toStdString());
        expect_widths(data_table_widths_mm(c.natural), c.want);
    }
    // fit_widths only shrinks: 220 is brought down to 200, while 110 is left alone and not
    // stretched.
    expect_widths(fit_widths({110, 110}, 200), {100, 100});
    expect_widths(fit_widths({50, 60}, 200), {50, 60});
}

TEST_F(PdfLayoutTest, NaturalWidthIsWidestTextPlusSixBetweenTwelveAndCap) {
    const QString code = "V-000123", name = QString(60, 'M');
    const std::vector<Row> rows = {{code, i18n::Value()}, {"V-1", name}};
    const auto w = natural_widths({"N", "Nom"}, rows);
    EXPECT_NEAR(w[0], text_mm(code) + 6, 1e-9);
    // Makes sure the name alone is wider than the cap, so that the 70 below comes from the cap and
    // not from the text.
    EXPECT_GT(text_mm(name), 70);
    EXPECT_DOUBLE_EQ(w[1], 70);
    // Headers alone, none cells: the header's bold width, at least 12 mm.
    const auto head = natural_widths({"A", "Date de naissance"}, {{i18n::Value(), i18n::Value()}});
    EXPECT_DOUBLE_EQ(head[0], 12);
    EXPECT_NEAR(head[1], text_mm("Date de naissance", true) + 6, 1e-9);
    // Bold is wider than regular, so measuring headers in the regular font would give columns too
    // narrow for them.
    EXPECT_GT(text_mm("Date", true), text_mm("Date"));
    // Two lines: the wider one counts.
    EXPECT_DOUBLE_EQ(text_mm("ab\nabcdef"), text_mm("abcdef"));
    // A none value measures 0, so a column of them is sized by its header or by the 12 mm floor.
    EXPECT_DOUBLE_EQ(text_mm(i18n::Value()), 0);
    // The identity block caps at 110 mm.
    EXPECT_DOUBLE_EQ(natural_widths({"x"}, {{QString(90, 'M')}}, KV_CAP_MM)[0], 110);
}

TEST_F(PdfLayoutTest, DataTableMirrorsInArabic) {
    const QStringList headers = {"Code", "Nom complet de l'élève"};
    const std::vector<Row> rows = {{"E1", "Ali"}};
    const auto fr = data_table(headers, rows);
    // The header row is printed again on each page the table runs onto.
    EXPECT_EQ(fr->repeat_rows(), 1);
    i18n::set_language("ar");
    const auto ar = data_table(headers, rows);
    ASSERT_EQ(ar->col_widths().size(), 2u);
    // Columns are reversed together with their widths, so each text keeps the width measured for
    // it.
    EXPECT_DOUBLE_EQ(ar->col_widths()[0], fr->col_widths()[1]);
    EXPECT_DOUBLE_EQ(ar->col_widths()[1], fr->col_widths()[0]);
    const auto text = [](const Table& t, int r, int c) {
        return dynamic_cast<const Paragraph&>(*t.cell(r, c).front()).markup();
    };
    EXPECT_EQ(text(*ar, 0, 1), "Code");
    EXPECT_EQ(text(*ar, 1, 1), "E1");
    EXPECT_EQ(text(*ar, 1, 0), "Ali");
    // Each column is capped at 70 mm, so two make 140 at most, under the 200 mm of upright A4, and
    // the table is stretched to that width.
    EXPECT_NEAR(*ar->declared_width(), mm(200), 1e-6);
}

TEST_F(PdfLayoutTest, IdentityBlockShrinksOnlyAndMirrors) {
    const auto small = kv_table({{"Nom", "Ali"}});
    EXPECT_NEAR(small->col_widths()[0], mm(text_mm("Nom", true) + 6), 1e-6);
    // "Ali" plus its 6 mm is under the floor, so the column gets 12 mm; unlike a data table, the
    // block is not stretched to the page.
    EXPECT_NEAR(small->col_widths()[1], mm(12), 1e-6);
    const auto big = kv_table({{QString(90, 'M'), QString(90, 'M')}});
    // Each column is capped at 110 mm; the total of 220 is over the 200 mm available, so both
    // shrink to 100.
    EXPECT_NEAR(big->col_widths()[0], mm(100), 1e-6);
    EXPECT_NEAR(big->col_widths()[1], mm(100), 1e-6);
    i18n::set_language("ar");
    const auto ar = kv_table({{"Nom", "Ali"}});
    EXPECT_EQ(dynamic_cast<const Paragraph&>(*ar->cell(0, 1).front()).markup(), "<b>Nom</b>");
    EXPECT_NEAR(ar->col_widths()[1], small->col_widths()[0], 1e-6);
}

TEST_F(PdfLayoutTest, TitlesGetTheirRuleUnlessUnderlinedInline) {
    const Styles st = styles();
    // The copy looks just like a title and differs in name only. It gets no rule, which shows that
    // titles are recognised by the style's name.
    ParagraphStyle derived = st.title;
    derived.name = "t2";
    Story story;
    story.push_back(std::make_unique<Paragraph>("Titre", st.title));
    story.push_back(std::make_unique<Paragraph>("Section", st.h2));
    story.push_back(std::make_unique<Paragraph>("<u>Souligné</u>", st.title));
    story.push_back(std::make_unique<Paragraph>("Autre", derived));
    story.push_back(std::make_unique<Paragraph>("Texte", st.normal));
    // The story is moved in, so only the returned one may be used afterwards; order and count stay
    // the same.
    const Story out = underline_titles(std::move(story));
    const bool ruled[] = {true, true, false, false, false};
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(dynamic_cast<UnderlinedTitle*>(out[i].get()) != nullptr, ruled[i]) << i;
    // The rule is as long as the visible text: tags count for nothing, an entity for one character.
    UnderlinedTitle a(std::make_unique<Paragraph>("<b>R&amp;D</b>", st.title));
    UnderlinedTitle b(std::make_unique<Paragraph>("R&D", st.title));
    a.wrap(500, 500);
    b.wrap(500, 500);
    // Without this check, two rules of zero length would pass as equal.
    EXPECT_GT(a.rule_width(), 0);
    EXPECT_NEAR(a.rule_width(), b.rule_width(), 0.01);
}

TEST_F(PdfLayoutTest, WidestTableCountsTopLevelTables) {
    Story story;
    story.push_back(std::make_unique<Paragraph>("x", styles().normal));
    EXPECT_DOUBLE_EQ(widest_table_mm(story), 0);
    // Column widths are given in points and the result comes back in millimetres: 100 + 101 = 201.
    // The narrower identity table added next changes nothing, since the widest counts and not the
    // sum.
    story.push_back(std::make_unique<Table>(std::vector<double>{mm(100), mm(101)},
                                            std::vector<std::vector<Cell>>{}, 0, TableStyle{}));
    story.push_back(kv_table({{"a", "b"}}));
    EXPECT_NEAR(widest_table_mm(story), 201, 1e-9);
}

}  // namespace
}  // namespace darsova
