// The document header: the centre's identity from the settings, the logo taken only from the
// program's own attachments folder, and the header's width.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/centre_logo.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/pdf_header.h"
#include "darsova/services/settings/settings.h"
#include "report_support.h"
#include "support/actors.h"
#include "support/language_scope.h"
#include "support/test_database.h"

namespace darsova {
namespace {

using namespace reports::pdf_base;
namespace settings = services::settings;

// A message handler is a plain function pointer and can hold no state of its own, so what it
// catches goes into this file-level list. Tests clear the list just before the step whose warnings
// they count.
QStringList g_warnings;
// Keeps the warnings of the "darsova" category only. Nothing is passed on to the previous handler,
// so other Qt messages are dropped while a test runs.
void capture(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type == QtWarningMsg && ctx.category && QByteArray(ctx.category) == "darsova") g_warnings << msg;
}

// Paper format, language and message handler outlive a single test, so the fixture puts all three
// back after each one.
class PdfHeaderTest : public testing::DatabaseTest {
  protected:
    // The handler goes in after the base set-up, so warnings logged while the database is prepared
    // are not counted.
    void SetUp() override {
        testing::ensure_gui();
        DatabaseTest::SetUp();
        g_warnings.clear();
        previous_ = qInstallMessageHandler(capture);
    }
    // The handler is put back first: messages from the rest of the clean-up then go where they
    // went before the test.
    void TearDown() override {
        qInstallMessageHandler(previous_);
        set_paper("A4");
        i18n::set_language("fr");
        DatabaseTest::TearDown();
    }
    void set(const QString& key, const QString& value) {
        write([&](db::Session& s) { settings::store_setting(s, key, value); });
    }
    // The settings are read anew at each call, so a header built after set() shows the new value,
    // while a Story built earlier keeps the old one.
    Story header(const QString& title, bool wide = false) {
        return read([&](db::Session& s) { return header_flowables(s, title, wide); });
    }
    // The reference points into the story, which must outlive it; a temporary story lasts only to
    // the end of its full expression. An empty story or a first element of another type throws,
    // which fails the test.
    static const Table& table_of(const Story& story) { return dynamic_cast<const Table&>(*story.at(0)); }
    // Row 0 has the logo in cell 0 and the identity in cell 1, one paragraph per line. The markup
    // is returned as written, with its tags and entities.
    static QStringList identity(const Story& story) {
        QStringList out;
        for (const auto& e : table_of(story).cell(0, 1)) out << dynamic_cast<const Paragraph&>(*e).markup();
        return out;
    }
    // QImage::save takes the format from the file name's suffix, so the name needs one. A failed
    // save marks the test as failed but still returns the path.
    QString image_file(const QString& name, int w, int h) {
        const QString file = files_.filePath(name);
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        EXPECT_TRUE(img.save(file));
        return file;
    }
    QtMessageHandler previous_ = nullptr;
    QTemporaryDir files_;
};

// A centre not named yet is headed with the words the dashboard shows for it, in both languages,
// never with the program's name.
TEST_F(PdfHeaderTest, AnUnnamedCentreIsHeadedAsTheDashboardNamesIt) {
    set("centre.nom", "");
    for (const char* lang : {"fr", "ar"}) {
        SCOPED_TRACE(lang);
        const testing::CatalogueLanguage speaking(QString::fromLatin1(lang));
        const QStringList lines = identity(header("x"));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines[0], "<b>" + esc(i18n::tr("dashboard.centre_unnamed")) + "</b>");
        EXPECT_FALSE(lines[0].contains(i18n::tr("app.name")));
    }
}

TEST_F(PdfHeaderTest, IdentityLinesInOrderWithoutEmptyOnes) {
    set("centre.nom", "");
    set("centre.adresse", "");
    set("centre.ville", "Fès");
    set("centre.telephone", "0535 00 00 00");
    set("centre.email", "");
    Story story = header("Liste & reçus");
    // The identity table is at index 0 and the title at index 2; the checks below rely on these
    // places.
    ASSERT_EQ(story.size(), 4u);
    EXPECT_EQ(identity(story), QStringList({"<b>" + esc(i18n::tr("dashboard.centre_unnamed")) + "</b>", "Fès",
                                            "0535 00 00 00"}));
    EXPECT_EQ(dynamic_cast<const Paragraph&>(*story[2]).markup(), "Liste &amp; reçus");
    EXPECT_EQ(dynamic_cast<const Paragraph&>(*story[2]).style().name, "t");
    set("centre.adresse", "   ");
    // Only a truly empty value is left out: the unnamed heading, the spaces, the town and the
    // telephone make 4 lines, the empty e-mail none.
    EXPECT_EQ(identity(header("x")).size(), 4) << "a value made of spaces still gives a line";
    set("centre.nom", "A<B");
    // The name is escaped before the bold tags go round it, so a "<" in it cannot be read as
    // markup.
    EXPECT_EQ(identity(header("x")).front(), "<b>A&lt;B</b>");
}

TEST_F(PdfHeaderTest, HeaderSpansTheUsableWidth) {
    // The logo column takes 30 mm and the text the rest of the usable width: on A4, 200 - 30 = 170
    // upright and 287 - 30 = 257 wide; on A5, 138 - 30 = 108 and 200 - 30 = 170.
    struct Case {
        QString paper;
        bool wide;
        double right_mm;
    } cases[] = {{"A4", false, 170}, {"A4", true, 257}, {"A5", false, 108}, {"A5", true, 170}};
    for (const auto& c : cases) {
        set_paper(c.paper);
        const Story story = header("T", c.wide);
        const auto& widths = table_of(story).col_widths();
        EXPECT_NEAR(widths[0], mm(30), 1e-9);
        EXPECT_NEAR(widths[1], mm(c.right_mm), 1e-9) << c.paper.toStdString() << c.wide;
    }
    // Built wide, the header alone turns a document to landscape.
    set_paper("A4");
    const QString file = files_.filePath("wide.pdf");
    build(file, header("T", true));
    // Page sizes are in points: 841.89 is the 297 mm side of A4 and 595.28 the 210 mm side.
    // build() is given no orientation here, so the table's width alone decides.
    EXPECT_NEAR(testing::pdf_page_size(file).width(), 841.89, 1);
    build(file, header("T", false));
    EXPECT_NEAR(testing::pdf_page_size(file).width(), 595.28, 1);
}

TEST_F(PdfHeaderTest, LogoFromTheAttachmentsFolderOnly) {
    const auto actor = write([](db::Session& s) { return testing::make_actor(s, {"parametres.gerer"}); });
    const QString stored = write([&](db::Session& s) {
        return reports::centre_logo::set_logo(s, actor, image_file("wide.png", 200, 100));
    });
    {
        const Story story = header("T");
        const auto& logo = table_of(story).cell(0, 0).front();
        ASSERT_TRUE(dynamic_cast<const Picture*>(logo.get()));
        // wrap() is not const while the cell gives const access, hence the cast. The 200 x 100
        // image keeps its 2:1 shape: 22 mm wide, 11 mm high.
        const QSizeF size = const_cast<Element&>(*logo).wrap(100, 100);
        EXPECT_NEAR(size.width(), mm(22), 1e-6);
        EXPECT_NEAR(size.height(), mm(11), 1e-6);
        EXPECT_TRUE(g_warnings.isEmpty());
    }
    i18n::set_language("ar");
    EXPECT_TRUE(dynamic_cast<const Picture*>(table_of(header("T")).cell(0, 0).front().get()))
        << "the logo stays on the left in Arabic";
    i18n::set_language("fr");

    // A path outside the folder is never opened, and is logged.
    const QString outside = image_file("elsewhere.png", 50, 50);
    QDir().mkpath(QDir(config::data_dir()).filePath("attachments"));
    // As text this path begins with the attachments folder, yet it resolves to the data folder
    // above. Comparing the start of the string would let it through.
    const QString sneaky = QDir(config::data_dir()).filePath("attachments/../elsewhere.png");
    // A real image must stand at the resolved place: with no file there, the spacer could come
    // from its absence and not from the refusal.
    QFile::copy(outside, QDir(config::data_dir()).filePath("elsewhere.png"));
    for (const QString& path : {outside, sneaky}) {
        g_warnings.clear();
        set("centre.logo", path);
        EXPECT_TRUE(dynamic_cast<const Spacer*>(table_of(header("T")).cell(0, 0).front().get()))
            << path.toStdString();
        EXPECT_EQ(g_warnings.size(), 1) << path.toStdString();
    }
    // A link inside the folder that leads outside is refused too.
    const QString link = QDir(config::data_dir()).filePath("attachments/centre/link.png");
    ASSERT_TRUE(QFile::link(outside, link));
    g_warnings.clear();
    set("centre.logo", link);
    EXPECT_TRUE(dynamic_cast<const Spacer*>(table_of(header("T")).cell(0, 0).front().get()));
    EXPECT_EQ(g_warnings.size(), 1);
    // A logo removed since: no picture, nothing to report.
    QFile::remove(stored);
    // The path is inside the folder but its file is gone: same spacer as for a refused path, but
    // without a warning.
    g_warnings.clear();
    set("centre.logo", stored);
    EXPECT_TRUE(dynamic_cast<const Spacer*>(table_of(header("T")).cell(0, 0).front().get()));
    EXPECT_TRUE(g_warnings.isEmpty());
}

// The stored paper format at start-up, then every accepted save, switch the running frame.
TEST_F(PdfHeaderTest, PaperFollowsTheSetting) {
    set("impression.format", "A5");
    // Applies the stored A5 and also makes the later saves switch the paper, with no further call
    // here.
    read([](db::Session& s) { follow_paper_setting(s); });
    EXPECT_EQ(paper_code(), "A5");
    const auto actor = write([](db::Session& s) { return testing::make_actor(s, {"parametres.gerer"}); });
    write([&](db::Session& s) { settings::save_paper_format(s, actor, "A4"); });
    EXPECT_EQ(paper_code(), "A4");
    write([&](db::Session& s) { settings::save_paper_format(s, actor, "A5"); });
    EXPECT_EQ(paper_code(), "A5");
    // The fixture does not remove this handler, so the test does; left in place, it would let a
    // save in a later test change the paper.
    settings::set_paper_handler(nullptr);
}

TEST_F(PdfHeaderTest, ArabicHeaderReadsInOrder) {
    i18n::set_language("ar");
    set("centre.nom", QString::fromUtf8("مركز دار"));
    set("centre.ville", "Rabat");
    const QString file = files_.filePath("ar.pdf");
    build(file, header(QString::fromUtf8("لائحة التلاميذ 2024-2025")));
    // The text is read back from the finished file, so the check covers the order in which it was
    // drawn, not just the markup.
    const QString text = testing::pdf_text(file);
    EXPECT_TRUE(text.contains("Rabat"));
    EXPECT_TRUE(text.contains("2024-2025")) << "the school year reads in order, not 2025-2024";
}

}  // namespace
}  // namespace darsova
