/*
 * Checks the application log from both ends: Qt messages and direct calls become stamped entries
 * with a level and a logger name, and RotatingFile puts entries on disk. The rotation tests use
 * limits of a few bytes, so that one or two short entries fill a file. They read the files back
 * while the writer is still open, so an entry has to reach the disk without a close.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "darsova/config.h"
#include "darsova/ui/log.h"
#include "darsova/ui/log_file.h"
#include "shell_support.h"

namespace darsova::testing {
namespace {

using ui::log_file::Level;
using ui::log_file::RotatingFile;

// The category's name is what the entry shows as its logger.
Q_LOGGING_CATEGORY(lcMigrationTest, "alembic.runtime.migration")

QString read_all(const QString& path) {
    QFile f(path);
    // A missing file reads as empty, like an empty one; where the difference matters the tests ask
    // QFile::exists.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

TEST(ShellLogFile, QtMessagesBecomeEntriesWithTheirLevelAndLogger) {
    TempLog log;
    // Must leave no line: with it the log would hold six lines instead of five.
    qCDebug(lcMigrationTest, "dropped");
    qCInfo(lcMigrationTest, "Running upgrade %s -> %s", "0001", "0002");
    qCWarning(ui::lcDarsova, "attention");
    // Qt's critical level is written as ERROR; the CRITICAL entry comes from the direct call
    // below. The line break in the text gives a second line without a stamp.
    qCCritical(ui::lcDarsova, "Erreur inattendue : %s\n%s", "disque plein", "Type : std::runtime_error");
    ui::log_file::log(Level::Critical, QStringLiteral("darsova"), QStringLiteral("Exception non gérée"));

    const QStringList lines = log.text().split(u'\n', Qt::SkipEmptyParts);
    // Matches a stamp such as "2024-10-07 09:00:00,123 ", with a comma before the milliseconds.
    const QString stamp = QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2},\\d{3} ");
    const QStringList expected = {
        QStringLiteral("INFO alembic.runtime.migration: Running upgrade 0001 -> 0002"),
        QStringLiteral("WARNING darsova: attention"),
        QStringLiteral("ERROR darsova: Erreur inattendue : disque plein"),
        QStringLiteral("Type : std::runtime_error"),
        QStringLiteral("CRITICAL darsova: Exception non gérée"),
    };
    // Stops here on a difference, since the loop uses the index of a line to read expected.
    ASSERT_EQ(lines.size(), expected.size()) << log.text().toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        if (expected[i].startsWith(QStringLiteral("Type"))) {
            EXPECT_EQ(lines[i], expected[i]);  // a trace line follows its entry as it stands
            continue;
        }
        // Escaped so that the dots of a logger name match only dots.
        const QRegularExpression re(stamp + QRegularExpression::escape(expected[i]) + u'$');
        EXPECT_TRUE(re.match(lines[i]).hasMatch()) << lines[i].toStdString();
    }
}

TEST(ShellLogFile, EntriesAreUtf8AndAppendedAcrossStarts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("darsova.log"));
    {
        // The block ends the first writer before the second opens the same path, as between two
        // starts.
        RotatingFile first(path);
        first.write(QStringLiteral("élève"));
    }
    RotatingFile second(path);
    second.write(QStringLiteral("تلميذ"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared as bytes: each accented letter takes two, and the line break is a single \n.
    EXPECT_EQ(f.readAll(), QByteArray("\xC3\xA9l\xC3\xA8ve\n\xD8\xAA\xD9\x84\xD9\x85\xD9\x8A\xD8\xB0\n"));
}

TEST(ShellLogFile, RotatesBeforeAnEntryThatWouldReachTheLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("darsova.log"));
    // Entries of 10 bytes with their line break; 20 bytes fit below the limit of 21, 30 do not.
    RotatingFile log(path, 21, 5);
    log.write(QStringLiteral("entry-001"));
    log.write(QStringLiteral("entry-002"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".1")));
    log.write(QStringLiteral("entry-003"));
    EXPECT_EQ(read_all(path + QStringLiteral(".1")), QStringLiteral("entry-001\nentry-002\n"));
    EXPECT_EQ(read_all(path), QStringLiteral("entry-003\n"));
}

TEST(ShellLogFile, KeepsFiveOlderFilesNewestFirst) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("darsova.log"));
    // Every entry fills a file: each write after the first rotates.
    RotatingFile log(path, 5, 5);
    for (int i = 1; i <= 8; ++i) log.write(QStringLiteral("entry-%1").arg(i));
    EXPECT_EQ(read_all(path), QStringLiteral("entry-8\n"));
    // After eight writes the current file holds entry 8, ".1" holds 7 and ".5" holds 3; entries 1
    // and 2 are gone.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(read_all(path + u'.' + QString::number(n)), QStringLiteral("entry-%1\n").arg(8 - n)) << n;
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".6")));
}

TEST(ShellLogFile, AnEntryLongerThanTheLimitIsWrittenWholeIntoAnEmptyFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("darsova.log"));
    // The entry takes 20 bytes with its line break, over the limit of 8. Rotating an empty file
    // would not make room, so no ".1" may appear.
    RotatingFile log(path, 8, 5);
    log.write(QStringLiteral("a much longer entry"));
    EXPECT_EQ(read_all(path), QStringLiteral("a much longer entry\n"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".1")));
}

TEST(ShellLogFile, SetupLoggingOpensTheLogOfTheDataFolder) {
    // Comes before setup_logging, because the log's path is taken from the data folder.
    TempDataDir data;
    ui::log_file::setup_logging();
    qCCritical(ui::lcDarsova, "Échec de la sauvegarde automatique");
    const QString path = QDir(config::data_dir()).filePath(QStringLiteral("logs/darsova.log"));
    ASSERT_NE(ui::log_file::installed(), nullptr);
    EXPECT_EQ(ui::log_file::installed()->path(), path);
    // Takes the log down before the folder goes, so that later messages do not reach this file.
    ui::log_file::uninstall();
    EXPECT_TRUE(
        read_all(path).contains(QStringLiteral(" ERROR darsova: Échec de la sauvegarde automatique\n")));
}

}  // namespace
}  // namespace darsova::testing
