// The program's own file writes on a disk that is full: a receipt's copy, a backup archive and a
// restore each stop with nothing lost and tell the user which folder's disk is full, not the
// system's English text. Each runs on a small real file system (a tmpfs) and is skipped where
// the test may not mount one.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "darsova/config.h"
#include "darsova/database/bootstrap.h"
#include "darsova/services/settings/settings.h"
#include "support/full_disk.h"
#include "test_backup_support.h"
#include "test_expense_fixture.h"

namespace darsova {
namespace {

#define REQUIRE_MOUNTED(disk) \
    if (!(disk).mounted()) GTEST_SKIP() << "no right to mount a small file system here"

class FullDiskReceiptTest : public testing::expenses::ExpenseTest {};

TEST_F(FullDiskReceiptTest, ReceiptCopyOnAFullDiskSaysWhichFolderAndStoresNothing) {
    const QString folder = receipts_folder(2025);
    testing::SmallDisk disk(folder, 64);
    REQUIRE_MOUNTED(disk);
    disk.fill();
    const long long before = count("DEPENSES") + count("JOURNAL_AUDIT");
    auto d = data(category("LOYER"));
    d.justificatif = source("facture.pdf", QByteArray("%PDF-1.4 ") + QByteArray(64 * 1024, 'x'));
    const auto refused = refusal([&](db::Session& s) { testing::expenses::es::save_expense(s, actor, d); });
    EXPECT_EQ(refused.key(), "errors.disk_full");
    EXPECT_EQ(refused.param("path").text(), folder);
    EXPECT_EQ(count("DEPENSES") + count("JOURNAL_AUDIT"), before);
    EXPECT_EQ(folder_entries(2025), QStringList{".plein"});  // no copy, staged or not
}

using namespace testing::backup;

// A data folder of its own, so that it can stand on a small disk from the start.
class FullDiskBackupTest : public testing::DatabaseTest {
  protected:
    void SetUp() override {
        data_ = std::make_unique<testing::TempDataDir>();
        sandbox_ = data_->path();
        qputenv("DARSOVA_DATA_DIR", (sandbox_ + QStringLiteral("/data")).toUtf8());
    }
    void start() {
        db::bootstrap({}, with_curriculum_);
        actor_ = write([](db::Session& s) {
            return make_actor(s,
                              {QStringLiteral("sauvegardes.creer"), QStringLiteral("sauvegardes.restaurer")});
        });
    }
    QString data() const { return config::data_dir(); }
    QString sandbox_;
    Actor actor_;
};

TEST_F(FullDiskBackupTest, ArchiveOnAFullDiskSaysWhichFolderAndRecordsNothing) {
    start();
    write_file(QDir(data()).filePath(QStringLiteral("attachments/centre/logo.png")),
               QByteArray(64 * 1024, 'p'));
    const QString folder = sandbox_ + QStringLiteral("/cle");
    testing::SmallDisk disk(folder, 64);
    REQUIRE_MOUNTED(disk);
    disk.fill();
    try {
        write([&](db::Session& s) { bs::create_backup(s, actor_, QStringLiteral("MANUELLE"), folder); });
        FAIL() << "accepted";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("errors.disk_full"));
        EXPECT_EQ(e.param(QStringLiteral("path")).text(), folder);
    }
    EXPECT_TRUE(read([](db::Session& s) { return bs::list_backups(s); }).empty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{".plein"});
}

TEST_F(FullDiskBackupTest, RestoreOnAFullDiskSaysSoAndLeavesTheLiveDataInPlace) {
    testing::SmallDisk disk(sandbox_ + QStringLiteral("/data"), 48 * 1024);
    REQUIRE_MOUNTED(disk);
    start();
    const QString out = sandbox_ + QStringLiteral("/sauvegardes");
    write([&](db::Session& s) { services::settings::save_backup_settings(s, actor_, out, 24, 30); });
    write_file(QDir(data()).filePath(QStringLiteral("attachments/centre/logo.png")),
               QByteArray(256 * 1024, 'p'));
    const QString archive = write([&](db::Session& s) { return bs::create_backup(s, actor_).chemin; });
    write([&](db::Session& s) {
        services::settings::store_setting(s, QStringLiteral("centre.nom"), QStringLiteral("Actuel"));
    });
    disk.fill();
    try {
        bs::restore_backup(actor_, archive);
        FAIL() << "accepted";
    } catch (const BusinessError& e) {
        // Met by the record of the safety backup or by the unpacking, both in the data folder.
        EXPECT_EQ(e.key(), QStringLiteral("errors.disk_full"));
        EXPECT_TRUE(e.param(QStringLiteral("path")).text().startsWith(data())) << e.what();
    }
    EXPECT_EQ(read([](db::Session& s) { return services::settings::get(s, QStringLiteral("centre.nom")); }),
              QStringLiteral("Actuel"));
    EXPECT_TRUE(QDir(data())
                    .entryList({QStringLiteral(".restauration*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
    EXPECT_EQ(read_file(QDir(data()).filePath(QStringLiteral("attachments/centre/logo.png"))).size(),
              256 * 1024);
}

// Room for the safety backup's record but not for unpacking the archive: the copy of the centre's
// files, cut short part of the way, tells of the full disk too, and nothing live is touched.
TEST_F(FullDiskBackupTest, RestoreWithoutRoomToUnpackSaysSoAndLeavesTheLiveDataInPlace) {
    testing::SmallDisk disk(sandbox_ + QStringLiteral("/data"), 48 * 1024);
    REQUIRE_MOUNTED(disk);
    start();
    const QString out = sandbox_ + QStringLiteral("/sauvegardes");
    write([&](db::Session& s) { services::settings::save_backup_settings(s, actor_, out, 24, 30); });
    // Noise, so that the archive holds it at its full size and unpacking needs all of it.
    QByteArray logo(4 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < logo.size(); ++i)
        logo[i] = static_cast<char>(QRandomGenerator::global()->generate());
    write_file(QDir(data()).filePath(QStringLiteral("attachments/centre/logo.png")), logo);
    const QString archive = write([&](db::Session& s) { return bs::create_backup(s, actor_).chemin; });
    disk.fill(2 * 1024 * 1024);
    try {
        bs::restore_backup(actor_, archive);
        FAIL() << "accepted";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("errors.disk_full")) << e.what();
        EXPECT_TRUE(e.param(QStringLiteral("path")).text().startsWith(data())) << e.what();
    }
    // The safety backup was made and recorded before the unpacking stopped.
    EXPECT_EQ(read([](db::Session& s) { return bs::list_backups(s); }).size(), 2u);
    EXPECT_TRUE(QDir(data())
                    .entryList({QStringLiteral(".restauration*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
    EXPECT_EQ(read_file(QDir(data()).filePath(QStringLiteral("attachments/centre/logo.png"))), logo);
}

}  // namespace
}  // namespace darsova
