// The automatic backup writes its archive on a thread of its own and records it afterwards on the
// window's thread: start() returns at once, one backup runs at a time, and closing waits for it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "darsova/ui/auto_backup.h"
#include "shell_support.h"

namespace darsova::testing {
namespace {

class AutoBackupTest : public ShellDatabaseTest {
  protected:
    long long auto_rows() { return count("SELECT COUNT(*) FROM SAUVEGARDES WHERE type = 'AUTO'"); }
    static int archives(const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("darsova_auto_*.zip")}, QDir::Files).size();
    }
    QString backups_folder() const { return QDir(data_->path()).filePath(QStringLiteral("backups")); }
};

TEST_F(AutoBackupTest, StartsOffTheWindowThreadAndRecordsOnceWhenFinished) {
    ui::AutoBackup backup;
    QStringList done;
    int failed = 0;
    QObject::connect(&backup, &ui::AutoBackup::done, [&](const QString& path) { done << path; });
    QObject::connect(&backup, &ui::AutoBackup::failed, [&] { ++failed; });

    backup.start();
    ASSERT_TRUE(backup.running());
    EXPECT_EQ(auto_rows(), 0);  // recorded only once the archive is written
    backup.start();             // one at a time: a second tick while it runs starts nothing
    // The record comes from the window's event loop once the worker is through.
    const QDeadlineTimer deadline(30000);
    while (done.isEmpty() && failed == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    EXPECT_FALSE(backup.running());
    EXPECT_EQ(failed, 0);
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(auto_rows(), 1);
    EXPECT_EQ(archives(backups_folder()), 1);
    const QString path = done.front();
    EXPECT_EQ(path, text("SELECT chemin FROM SAUVEGARDES"));
    EXPECT_EQ(text("SELECT integrite_ok FROM SAUVEGARDES"), QStringLiteral("1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'SAUVEGARDE'"), 1);

    // Not due again within the period.
    backup.start();
    EXPECT_FALSE(backup.running());
}

// Closing while an archive is being written waits for it and records it: no unrecorded archive.
TEST_F(AutoBackupTest, DestroyedWhileRunningLeavesNoArchiveHalfDone) {
    {
        ui::AutoBackup backup;
        backup.start();
        ASSERT_TRUE(backup.running());
    }
    EXPECT_EQ(archives(backups_folder()), 1);
    EXPECT_EQ(auto_rows(), 1);
}

}  // namespace
}  // namespace darsova::testing
