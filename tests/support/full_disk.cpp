/*
 * Gives tests two ways to run out of disk space. FullDatabaseDisk swaps SQLite's write calls for
 * versions that fail with ENOSPC on files beneath one folder and pass other writes through.
 * SmallDisk mounts a small tmpfs that really fills up. The hooks share file-level state, so only
 * one FullDatabaseDisk can be active at a time.
 */
#include "support/full_disk.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

namespace darsova::testing {
namespace {

using Pwrite64 = ssize_t (*)(int, const void*, size_t, off64_t);
using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
using Write = ssize_t (*)(int, const void*, size_t);

std::string armed_folder;
Pwrite64 real_pwrite64 = nullptr;
Pwrite real_pwrite = nullptr;
Write real_write = nullptr;

bool beneath_armed(int fd) {
    char link[PATH_MAX];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t n = ::readlink(proc.c_str(), link, sizeof link - 1);
    if (n <= 0) return false;
    // The added slash keeps a sibling out: "/tmp/db" must not match "/tmp/db2/x".
    return std::string(link, static_cast<size_t>(n)).rfind(armed_folder + "/", 0) == 0;
}

ssize_t full_pwrite64(int fd, const void* data, size_t n, off64_t at) {
    if (beneath_armed(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real_pwrite64(fd, data, n, at);
}

ssize_t full_pwrite(int fd, const void* data, size_t n, off_t at) {
    if (beneath_armed(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real_pwrite(fd, data, n, at);
}

ssize_t full_write(int fd, const void* data, size_t n) {
    if (beneath_armed(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real_write(fd, data, n);
}

template <class Fn>
void replace(sqlite3_vfs* vfs, const char* name, Fn& real, Fn fake) {
    // The current call is kept before it is replaced, since the fake forwards to it. A null means
    // this SQLite build does not use that call, and it is left alone.
    real = reinterpret_cast<Fn>(vfs->xGetSystemCall(vfs, name));
    if (real) vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(fake));
}

}  // namespace

FullDatabaseDisk::FullDatabaseDisk(const QString& folder) {
    // Set before the hooks go in. The path is canonical because /proc shows links resolved, and
    // the folder must already exist or this string is empty.
    armed_folder = QFileInfo(folder).canonicalFilePath().toStdString();
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    replace(vfs, "pwrite64", real_pwrite64, &full_pwrite64);
    replace(vfs, "pwrite", real_pwrite, &full_pwrite);
    replace(vfs, "write", real_write, &full_write);
}

FullDatabaseDisk::~FullDatabaseDisk() {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    // Must come before the folder is cleared: with an empty folder the prefix is "/", which
    // matches every absolute path.
    vfs->xSetSystemCall(vfs, nullptr, nullptr);  // every call back to the system's
    armed_folder.clear();
}

SmallDisk::SmallDisk(const QString& folder, int kilobytes) : folder_(folder) {
    QDir().mkpath(folder);
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
    mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // The lazy detach succeeds even while a file on the disk is still open.
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

void SmallDisk::fill(qint64 room) {
    const int fd = ::open(QFile::encodeName(QDir(folder_).filePath(QStringLiteral(".plein"))).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'x');
    off_t written = 0;
    // Writes until the disk takes no more, counting partial blocks. With 1048576 bytes written and
    // a room of 8192, the file is then cut to 1040384.
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) written += n;
    // Should the cut fail, the disk stays full: the caller's next write fails all the same.
    if (room > 0 && ::ftruncate(fd, std::max<off_t>(0, written - static_cast<off_t>(room))) != 0) room = 0;
    ::close(fd);
}

}  // namespace darsova::testing
