/*
 * Sets pictures as the centre's logo through set_logo and checks what is left behind: the stored
 * PNG, the centre.logo setting and the journal entry. Source pictures are made in a temporary
 * folder of the test, apart from the attachments folder where the logo ends up. Each call runs in
 * a write transaction, and the file on disk must follow its outcome: replaced on commit, untouched
 * on rollback or refusal.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <stdexcept>

#include "darsova/reports/centre_logo.h"
#include "darsova/services/settings/settings.h"
#include "support/actors.h"
#include "support/test_database.h"

namespace darsova {
namespace {

namespace logo = reports::centre_logo;

class CentreLogoTest : public testing::DatabaseTest {
  protected:
    // The database must be set up before write() can create the actor, who holds the one
    // permission these tests give for changing the logo.
    void SetUp() override {
        // Static because QGuiApplication keeps references to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        // A process can have only one application object, so the first test creates it and later
        // ones find it in place.
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);  // image plug-ins
        DatabaseTest::SetUp();
        actor_ = write([](db::Session& s) { return testing::make_actor(s, {"parametres.gerer"}); });
    }
    QString setting() {
        return read([](db::Session& s) { return services::settings::get(s, "centre.logo"); });
    }
    services::Actor actor_;
    QTemporaryDir files_;
};

TEST_F(CentreLogoTest, PictureIsStoredAsPngAndNamedBySetting) {
    // Named as a JPEG, a PNG by its bytes: the content decides.
    const QString png = files_.filePath("logo source.jpg");
    // Unequal sides, so that a swap of width and height would show.
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // The explicit format wins over the .jpg suffix, which gives PNG bytes under a JPEG name.
    ASSERT_TRUE(img.save(png, "PNG"));
    const QString stored = write([&](db::Session& s) { return logo::set_logo(s, actor_, png); });
    EXPECT_EQ(stored, logo::logo_path());
    EXPECT_TRUE(stored.endsWith("attachments/centre/logo.png"));
    EXPECT_EQ(setting(), QStringLiteral("centre/logo.png"));  // relative to the attachments folder
    QImage back(stored, "PNG");
    EXPECT_EQ(back.size(), QSize(30, 20));
    const auto details = read([](db::Session& s) {
        return s.scalar<QString>("SELECT details FROM \"JOURNAL_AUDIT\" ORDER BY id DESC LIMIT 1");
    });
    EXPECT_EQ(details, QString(R"({"logo": "logo.png"})")) << "the source path is not journalled";
}

// Any format the image reader decodes is taken, and stored re-encoded as PNG.
TEST_F(CentreLogoTest, AJpegPictureIsStoredAsPng) {
    const QString jpeg = files_.filePath("photo.jpg");
    QImage img(40, 24, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(jpeg, "JPG"));
    const QString stored = write([&](db::Session& s) { return logo::set_logo(s, actor_, jpeg); });
    QFile f(stored);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Looks at the file's own signature, since the name logo.png would say nothing about its
    // content.
    EXPECT_TRUE(f.read(8).startsWith("\x89PNG"));
    EXPECT_EQ(QImage(stored, "PNG").size(), QSize(40, 24));
}

// A new logo replaces the file only when its transaction commits.
TEST_F(CentreLogoTest, ARolledBackReplacementKeepsThePreviousLogo) {
    // A picture of one plain colour, so a single pixel tells which source the stored logo came
    // from.
    const auto picture = [&](const char* name, Qt::GlobalColor colour) {
        const QString path = files_.filePath(QString::fromLatin1(name));
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(colour);
        EXPECT_TRUE(img.save(path, "PNG"));
        return path;
    };
    const QString stored =
        write([&](db::Session& s) { return logo::set_logo(s, actor_, picture("a.png", Qt::blue)); });
    const QString green = picture("b.png", Qt::green);
    // The failure comes after set_logo has returned, so a logo replaced at once rather than at
    // commit would already be green here.
    EXPECT_THROW(write([&](db::Session& s) {
                     logo::set_logo(s, actor_, green);
                     throw std::runtime_error("a later step failed");
                 }),
                 std::runtime_error);
    EXPECT_EQ(QImage(stored, "PNG").pixelColor(0, 0), QColor(Qt::blue));
    // Hidden files are listed too, or a leftover copy with a dot name would be missed.
    EXPECT_EQ(QDir(QFileInfo(stored).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"logo.png"})
        << "no staged copy is left behind";
    // The same source goes through once its transaction commits.
    write([&](db::Session& s) { logo::set_logo(s, actor_, green); });
    EXPECT_EQ(QImage(stored, "PNG").pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(CentreLogoTest, RefusalsChangeNothing) {
    const QString text = files_.filePath("notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an image");
    // Closing flushes the bytes to disk before set_logo reads the file.
    f.close();
    // A real picture, but not a PNG, under a PNG's name.
    const QString broken = files_.filePath("broken.png");
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // A PNG signature with no decodable image after it: looking at the first bytes alone would let
    // it through.
    b.write("\x89PNG\r\n\x1a\n truncated");
    b.close();
    struct Case {
        QString source, key;
    } cases[] = {{text, "errors.logo_format"},
                 {broken, "errors.logo_format"},
                 {files_.filePath("missing.png"), "errors.file_missing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        try {
            write([&](db::Session& s) { logo::set_logo(s, actor_, c.source); });
            // Reached only when set_logo did not throw; FAIL ends the test there.
            FAIL() << "accepted";
        } catch (const darsova::BusinessError& e) {
            EXPECT_EQ(e.key(), c.key);
        }
        // Checked after each case, so a refusal that left something behind is reported under its
        // own key.
        EXPECT_EQ(setting(), "");
        EXPECT_FALSE(QFile::exists(logo::logo_path()));
    }
    // The same text file gave errors.logo_format to the permitted actor. PermissionDenied here
    // shows that the permission is checked before the content.
    EXPECT_THROW(write([&](db::Session& s) { logo::set_logo(s, services::Actor{}, text); }),
                 darsova::PermissionDenied);
}

}  // namespace
}  // namespace darsova
