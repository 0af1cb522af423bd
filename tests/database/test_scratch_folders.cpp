// The start-up's sweep of the scratch folders that killed processes left in the temporary folder:
// a folder goes once its process is gone, never while a process (this one or another instance)
// holds it, and nothing that is not this program's own folder of this account is touched. Every
// case runs in a temporary folder of the test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <ctime>
#include <functional>

#include "darsova/database/scratch_folder.h"

namespace darsova {
namespace {

class ScratchFolderTest : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return QDir(tmp_.path()).filePath(name); }
    // A folder as a process of the program leaves it: its lock file, a half-written document.
    QString left_folder(const QString& name, bool with_lock = true) const {
        const QString folder = path(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        if (with_lock) write(QDir(folder).filePath(QStringLiteral(".verrou")));
        write(QDir(folder).filePath(QStringLiteral("0123.part")), "recu d'un eleve");
        return folder;
    }
    static void write(const QString& file, const QByteArray& bytes = {}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static void age(const QString& folder, int days) {
        const timespec then{::time(nullptr) - days * 24 * 3600, 0};
        const timespec times[2] = {then, then};
        for (const QString& f : {QDir(folder).filePath(QStringLiteral("0123.part")), folder})
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(f).constData(), times, 0), 0);
    }
    int sweep() const { return db::sweep_scratch_folders(tmp_.path()); }

    QTemporaryDir tmp_;
};

TEST_F(ScratchFolderTest, AFolderWhoseLockNobodyHoldsGoesWithItsContent) {
    const QString folder = left_folder(QStringLiteral("darsova-aB3xY9"));
    EXPECT_EQ(sweep(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ScratchFolderTest, AFolderWhoseLockIsHeldStays) {
    const QString folder = left_folder(QStringLiteral("darsova-aB3xY9"));
    // Another open file takes its own lock, as another process would.
    const int fd =
        ::open(QFile::encodeName(QDir(folder).filePath(QStringLiteral(".verrou"))).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(sweep(), 0);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("0123.part"))));
    ::close(fd);  // the process ends
    EXPECT_EQ(sweep(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A folder without a lock file is an older version's, or one whose process is making it: it goes
// only once nothing in it changed for a day.
TEST_F(ScratchFolderTest, AFolderWithoutALockGoesOnlyWhenUntouchedForADay) {
    const QString young = left_folder(QStringLiteral("darsova-Young1"), false);
    const QString old = left_folder(QStringLiteral("darsova-Old123"), false);
    age(old, 2);
    EXPECT_EQ(sweep(), 1);
    EXPECT_TRUE(QFileInfo::exists(young));
    EXPECT_FALSE(QFileInfo::exists(old));
}

// Each of these is someone else's, or no folder of the program's: all left as they are.
TEST_F(ScratchFolderTest, NothingButTheProgramsOwnFoldersOfThisAccountIsTouched) {
    const QString elsewhere = left_folder(QStringLiteral("elsewhere"));
    const QString others[] = {
        left_folder(QStringLiteral("darsova-abc")),              // not the program's pattern
        left_folder(QStringLiteral("darsova-abcdefg")),          // nor this
        left_folder(QStringLiteral("darsova_autotest_ab12cd")),  // the self-test's
        left_folder(QStringLiteral("other-aB3xY9")),
        path(QStringLiteral("darsova-File12")),  // a file
        path(QStringLiteral("darsova-Link12")),  // a link to a folder that looks abandoned
    };
    write(others[4], "x");
    ASSERT_TRUE(QFile::link(elsewhere, others[5]));
    EXPECT_EQ(sweep(), 0);
    for (const QString& f : others)
        EXPECT_TRUE(QFileInfo(f).exists() || QFileInfo(f).isSymLink()) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(elsewhere).filePath(QStringLiteral("0123.part"))));
}

TEST_F(ScratchFolderTest, AnotherAccountsFolderIsLeftAlone) {
    const QString folder = left_folder(QStringLiteral("darsova-aB3xY9"));
    if (::geteuid() != 0) GTEST_SKIP() << "only an administrator can give a folder to another account";
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 54321, 54321), 0);
    EXPECT_EQ(sweep(), 0);
    EXPECT_TRUE(QFileInfo::exists(folder));
}

// The program's own folder, made by a process that is then killed, and one of a process still
// running: only the first goes.
TEST_F(ScratchFolderTest, TheFolderOfAKilledProcessGoesThatOfARunningOneStays) {
    const auto start = [&](bool stay) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("TMPDIR", QFile::encodeName(tmp_.path()).constData(), 1);
            const db::ScratchFolder folder;  // never destroyed: the process is killed below
            const QString mine = folder.path();
            const bool made = mine.startsWith(tmp_.path());
            if (made) write(QDir(mine).filePath(QStringLiteral("recu.part")), "recu");
            (void)!::write(ready[1], made ? "1" : "0", 1);
            if (stay) ::pause();
            ::kill(::getpid(), SIGKILL);  // nothing of its own clean-up runs
        }
        ::close(ready[1]);
        char made = '0';
        EXPECT_EQ(::read(ready[0], &made, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(made, '1');
        return child;
    };
    const auto entries = [&] {
        return QDir(tmp_.path()).entryList({QStringLiteral("darsova-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    const pid_t killed = start(false);
    ::waitpid(killed, nullptr, 0);
    const pid_t running = start(true);
    EXPECT_EQ(entries().size(), 2);
    EXPECT_EQ(sweep(), 1);
    EXPECT_EQ(entries().size(), 1);
    ::kill(running, SIGKILL);  // whatever was found: a child left waiting would hold the run
    ::waitpid(running, nullptr, 0);
    EXPECT_EQ(sweep(), 1);
    EXPECT_TRUE(entries().isEmpty());
}

}  // namespace
}  // namespace darsova
