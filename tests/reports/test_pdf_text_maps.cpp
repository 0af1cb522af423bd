// Completing a written PDF's text maps: the ToUnicode maps as Qt writes them read and written
// back, the letters a font's substitutions give its glyphs, and the update appended to a real
// document (once only, nothing for what is not a PDF as Qt writes it, nor for a copy).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "darsova/reports/document_file.h"
#include "darsova/reports/font_letters.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/pdf_text_maps.h"
#include "report_support.h"
#include "support/pdf_text_layer.h"

namespace darsova {
namespace {

using namespace reports;
using namespace reports::pdf_base;

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PdfTextMaps, ReadsQtsRangesArraysAndCharsAndWritesThemBack) {
    const QByteArray qt =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
        "3 beginbfrange\n<0000> <0000> <0000>\n<0001> <0002> [<0009> <0627> ]\n"
        "<0010> <0012> <0661>\nendbfrange\n1 beginbfchar\n<0020> <06440627>\nendbfchar\nendcmap\n";
    const std::map<quint32, QString> want = {{0x00, QString(QChar(0))}, {0x01, u8("\t")}, {0x02, u8("ا")},
                                             {0x10, u8("١")},           {0x11, u8("٢")},  {0x12, u8("٣")},
                                             {0x20, u8("لا")}};
    EXPECT_EQ(read_text_map(qt), want);
    EXPECT_EQ(read_text_map(write_text_map(want)), want);
    std::map<quint32, QString> many;
    for (quint32 g = 0; g < 250; ++g) many[g] = QString(QChar(0x0621 + g % 40));
    const QByteArray written = write_text_map(many);
    EXPECT_EQ(read_text_map(written), many);
    EXPECT_EQ(written.count("beginbfchar"), 3);  // at most 100 entries a block
}

TEST(PdfTextMaps, SubstitutionsGiveTheLettersOfWhatTheyReplace) {
    struct Case {
        const char* what;
        std::vector<Substitution> substitutions;
        std::vector<QString> want;  // glyphs 0..4; glyphs 1 and 2 start as "ل" and "ا"
    };
    const std::vector<Case> cases = {
        {"single", {{{1}, {3}}}, {"", "ل", "ا", "ل", ""}},
        {"chained, in any order", {{{3}, {4}}, {{1}, {3}}}, {"", "ل", "ا", "ل", "ل"}},
        {"ligature in component order", {{{1, 2}, {3}}}, {"", "ل", "ا", "لا", ""}},
        {"ligature of an unknown", {{{1, 4}, {3}}}, {"", "ل", "ا", "", ""}},
        {"multiple: the first output", {{{2}, {3, 4}}}, {"", "ل", "ا", "ا", ""}},
        {"the first learnt stays", {{{1}, {3}}, {{2}, {3}}}, {"", "ل", "ا", "ل", ""}},
        {"a known glyph keeps its own", {{{1}, {2}}}, {"", "ل", "ا", "", ""}},
    };
    for (const Case& c : cases) {
        std::vector<QString> known = {"", u8("ل"), u8("ا"), "", ""};
        propagate_letters(known, c.substitutions);
        EXPECT_EQ(known, c.want) << c.what;
    }
}

TEST(PdfTextMaps, NoGlyphOfTheDocumentFontStandsForAPresentationForm) {
    testing::ensure_gui();
    register_fonts();
    const QStringList files = registered_font_files();
    ASSERT_FALSE(files.isEmpty());
    const FontLetters letters(read_all(files.front()));
    ASSERT_GT(letters.glyph_count(), 1000u);
    int joined = 0;
    for (quint32 g = 0; g < letters.glyph_count(); ++g) {
        const QString& l = letters.letters(g);
        for (const QChar c : l) EXPECT_FALSE(presentation_form(c.unicode())) << g;
        if (l == u8("ع")) ++joined;
    }
    EXPECT_GE(joined, 4);  // the letter and its initial, medial and final forms at least
}

class PdfTextMapsDocument : public ::testing::Test {
  protected:
    void SetUp() override { testing::ensure_gui(); }
    QString write(const QString& markup, const QString& name = QStringLiteral("doc.pdf")) {
        Story story;
        ParagraphStyle style = styles().normal;
        style.align = Align::Right;
        story.push_back(std::make_unique<Paragraph>(markup, style));
        return build(dir_.filePath(name), std::move(story));
    }
    QTemporaryDir dir_;
};

TEST_F(PdfTextMapsDocument, AWrittenDocumentIsCompletedOnceAndReadsBack) {
    const QString file = write(u8("العلوي سارة — الرياضيات"));
    const QByteArray pdf = read_all(file);
    EXPECT_TRUE(pdf.contains("/Prev "));  // the update the file device appended
    EXPECT_EQ(testing::glyphs_without_text(file), QStringList());
    EXPECT_TRUE(testing::pdf_text(file).contains(u8("العلوي سارة — الرياضيات")))
        << testing::pdf_text(file).toStdString();
    EXPECT_TRUE(text_map_update(pdf).isEmpty());  // already complete: nothing more
    const qsizetype update = pdf.indexOf("%%EOF");
    ASSERT_GT(update, 0);
    const QByteArray original = pdf.left(update + 6);
    EXPECT_FALSE(text_map_update(original).isEmpty());
    EXPECT_TRUE(text_map_update(original.left(original.size() / 2)).isEmpty());  // cut short
    EXPECT_TRUE(text_map_update("PK\x03\x04 not a document").isEmpty());
}

TEST_F(PdfTextMapsDocument, ACopyIsTheFileAsStoredNotCompletedAgain) {
    // A document stored before its maps were completed (an older receipt) is copied, on another
    // disk or out to the user, byte for byte.
    const QByteArray pdf = read_all(write(u8("العلوي سارة")));
    const QByteArray stored = pdf.left(pdf.indexOf("%%EOF") + 6);
    ASSERT_FALSE(text_map_update(stored).isEmpty());
    const QString from = dir_.filePath("stored.pdf"), to = dir_.filePath("copy.pdf");
    QFile f(from);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(stored), stored.size());
    f.close();
    copy_document(from, to);
    EXPECT_EQ(read_all(to), stored);
}

TEST_F(PdfTextMapsDocument, DocumentsWrittenOnSeveralThreadsAtOnceAreEachCompleted) {
    // Documents are built off the window's thread too: the fonts' letters, learnt once a process,
    // are shared by all of them, the first ones learning them at the same time.
    std::vector<QString> files(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < files.size(); ++i)
        threads.emplace_back(
            [&, i] { files[i] = write(u8("الرياضيات — بناني بلال"), QStringLiteral("doc%1.pdf").arg(i)); });
    for (std::thread& t : threads) t.join();
    for (const QString& file : files) {
        EXPECT_EQ(testing::glyphs_without_text(file), QStringList()) << file.toStdString();
        EXPECT_TRUE(testing::pdf_text(file).contains(u8("الرياضيات — بناني بلال")))
            << testing::pdf_text(file).toStdString();
    }
}

}  // namespace
}  // namespace darsova
