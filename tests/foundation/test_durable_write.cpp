// The small state files recovery relies on are written whole, or the write says it failed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "darsova/foundation/durable_write.h"

using darsova::write_all_durably;

TEST(DurableWrite, ALargeContentArrivesWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("state.json"));
    // Larger than a pipe or a page, so that the loop over partial writes is exercised.
    QByteArray bytes(3 * 1024 * 1024 + 17, '\0');
    // The pattern repeats every 26 bytes, which divides no power of two, so a lost or repeated
    // block of such a size shifts the letters after it and shows in the comparison.
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    // O_EXCL fails if the file already exists, so what is read back can only come from this write.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(write_all_durably(fd, bytes));
    ::close(fd);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

TEST(DurableWrite, ADescriptorThatCannotBeWrittenIsAFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("state.json"));
    QFile f(path);
    // Creates the empty file, since the read-only open below does not.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const int read_only = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(read_only, 0);
    EXPECT_FALSE(write_all_durably(read_only, QByteArrayLiteral("{}")));
    ::close(read_only);
    // -1 is what a failed open returns; passing it on must also end in false.
    EXPECT_FALSE(write_all_durably(-1, QByteArrayLiteral("{}")));
}

TEST(DurableWrite, AFolderIsSyncedAndWhatIsNoFolderIsAFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(darsova::sync_folder(dir.path()));
    // Cleared first, so that ENOENT below can only come from this call.
    errno = 0;
    EXPECT_FALSE(darsova::sync_folder(dir.filePath(QStringLiteral("absent"))));
    EXPECT_EQ(errno, ENOENT);
    const QString file = dir.filePath(QStringLiteral("state.json"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A plain file could be opened and synced too, so ENOTDIR shows it was refused for not being a
    // folder.
    EXPECT_FALSE(darsova::sync_folder(file));
    EXPECT_EQ(errno, ENOTDIR);
}
