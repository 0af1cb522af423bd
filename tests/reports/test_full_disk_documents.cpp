// Documents written on a disk that is full: the centre's logo, an Excel export and the PDFs (in the
// caller's session, and built in a read session and recorded afterwards) each stop with the folder
// named in the user's language, leave nothing in that folder and record nothing; once the disk has
// room again the same document is written as usual. Each runs on a small real file system (a
// tmpfs) and is skipped where the test may not mount one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "darsova/i18n/translation.h"
#include "darsova/reports/centre_logo.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/excel.h"
#include "darsova/reports/teacher_list_reports.h"
#include "darsova/services/settings/settings.h"
#include "report_support.h"
#include "support/actors.h"
#include "support/full_disk.h"
#include "support/test_database.h"

namespace darsova {
namespace {

namespace logo = reports::centre_logo;

// A document and the folder it goes to; write() writes it there in the session it is given, as
// the program does (a write session, or the read session of a document recorded afterwards).
struct Document {
    std::string name;
    std::function<QString()> folder;
    std::function<void(const services::Actor&, const QString& folder)> write;
    QString file;  // its name once written
};

class FullDiskDocumentTest : public testing::DatabaseTest, public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        testing::ensure_gui();
        DatabaseTest::SetUp();
        actor_ = write([](db::Session& s) {
            return testing::make_actor(s, {"parametres.gerer", "documents.voir", "documents.exporter"});
        });
        // Noise, so that the PNG cannot be squeezed into a few bytes.
        QImage picture(96, 96, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, QRandomGenerator::global()->generate());
        picture_ = sources_.filePath(QStringLiteral("logo.png"));
        ASSERT_TRUE(picture.save(picture_, "PNG"));
    }
    long long records() {
        return *read(
            [](db::Session& s) { return s.scalar<long long>("SELECT COUNT(*) FROM \"JOURNAL_AUDIT\""); });
    }
    QString logo_setting() {
        return read([](db::Session& s) { return services::settings::get(s, QStringLiteral("centre.logo")); });
    }
    // The pending notes of files waiting for their record: none may outlive a failure.
    QStringList notes() const {
        return QDir(QDir(data_->path()).filePath(QStringLiteral("pending")))
            .entryList(QDir::Files | QDir::Hidden);
    }
    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    std::vector<Document> documents() {
        const auto in_data = [this](const char* name) {
            return [this, name] { return QDir(data_->path()).filePath(QString::fromLatin1(name)); };
        };
        return {
            {"logo", [] { return QFileInfo(logo::logo_path()).absolutePath(); },
             [this](const services::Actor& a, const QString&) {
                 write([&](db::Session& s) { logo::set_logo(s, a, picture_); });
             },
             QStringLiteral("logo.png")},
            {"excel", in_data("exports"),
             [this](const services::Actor& a, const QString& folder) {
                 write([&](db::Session& s) {
                     reports::excel::export_table(s, a, QStringLiteral("ELEVES"), folder + "/liste.xlsx",
                                                  QStringLiteral("Liste"), {QStringLiteral("Nom")},
                                                  {{QStringLiteral("Sara")}, {QStringLiteral("=1+1")}});
                 });
             },
             QStringLiteral("liste.xlsx")},
            {"pdf", in_data("exports"),
             [this](const services::Actor& a, const QString& folder) {
                 write([&](db::Session& s) {
                     reports::teacher_list_reports::teachers_list_pdf(s, folder + "/enseignants.pdf", a);
                 });
             },
             QStringLiteral("enseignants.pdf")},
            // As the screens build a long document: written off the session that records it.
            {"staged_pdf", in_data("exports"),
             [this](const services::Actor& a, const QString& folder) {
                 reports::StagedDocuments staged;
                 {
                     const reports::StagingScope staging(staged);
                     read([&](db::Session& s) {
                         reports::teacher_list_reports::teachers_list_pdf(s, folder + "/enseignants.pdf", a);
                     });
                 }
                 write([&](db::Session& s) { reports::record_staged(s, staged); });
             },
             QStringLiteral("enseignants.pdf")},
        };
    }

    Document document(const std::string& name) {
        for (Document& d : documents())
            if (d.name == name) return d;
        throw std::logic_error("no document " + name);
    }
    // The refusal of the document's write, checked to be the full disk of its folder; none when it
    // was written.
    std::optional<BusinessError> refusal(const Document& doc, const QString& folder) {
        try {
            doc.write(actor_, folder);
            return std::nullopt;
        } catch (const BusinessError& e) {
            EXPECT_EQ(e.key().toStdString(), "errors.disk_full") << e.what();
            EXPECT_EQ(e.param(QStringLiteral("path")).text().toStdString(), folder.toStdString());
            return e;
        }
    }

    // What is left once a write of the document on the small disk was refused: nothing of it.
    void expect_nothing_left(const QString& folder, long long before) {
        EXPECT_EQ(entries(folder), QStringList{QStringLiteral(".plein")});  // no file, whole or cut
        EXPECT_EQ(records(), before);
        EXPECT_EQ(logo_setting(), QString());
        EXPECT_EQ(notes(), QStringList());
    }

    services::Actor actor_;
    QTemporaryDir sources_;
    QString picture_;
};

TEST_P(FullDiskDocumentTest, AFullDiskIsNamedAndLeavesNothingThenTheDocumentIsWrittenOnceThereIsRoom) {
    const Document doc = document(GetParam());
    const QString folder = doc.folder();
    testing::SmallDisk disk(folder, 64);
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small file system here";
    disk.fill();
    const long long before = records();

    const auto refused = refusal(doc, folder);
    ASSERT_TRUE(refused) << "written on a full disk";
    for (const char* language : {"fr", "ar"}) {
        i18n::set_language(QString::fromLatin1(language));
        const QString shown = refused->message();
        EXPECT_TRUE(shown.contains(folder)) << language << ": " << shown.toStdString();
        EXPECT_FALSE(shown.contains(u'{')) << language << ": " << shown.toStdString();
    }
    i18n::set_language(QStringLiteral("fr"));
    expect_nothing_left(folder, before);

    // The disk freed, the same document again: nothing left by the failure stands in its way.
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral(".plein"))));
    doc.write(actor_, folder);
    EXPECT_EQ(entries(folder), QStringList{doc.file});
    EXPECT_EQ(records(), before + 1);
    EXPECT_GT(QFileInfo(QDir(folder).filePath(doc.file)).size(), 0);
    EXPECT_EQ(notes(), QStringList());
}

// The disk runs out at every stage in turn (a workbook's rows, its archive, its rewriting; a
// picture's or a PDF's bytes; a staged copy): each stage tells the same, until there is room.
TEST_P(FullDiskDocumentTest, WhereverTheDiskRunsOutOnTheWayItIsTold) {
    const Document doc = document(GetParam());
    const QString folder = doc.folder();
    testing::SmallDisk disk(folder, 128);
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small file system here";
    const long long before = records();
    constexpr qint64 PAGE = 4096;  // what tmpfs counts in
    qint64 room = 0;
    for (; room <= 96 * 1024; room += PAGE) {
        disk.fill(room);
        if (!refusal(doc, folder)) break;
        expect_nothing_left(folder, before);
        ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral(".plein"))));
        if (HasFailure()) return;
    }
    ASSERT_GT(room, 0) << "written on a full disk";
    ASSERT_LE(room, 96 * 1024) << "never written";
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral(".plein"), doc.file}));
    EXPECT_EQ(records(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Documents, FullDiskDocumentTest,
                         ::testing::Values("logo", "excel", "pdf", "staged_pdf"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace darsova
