#include "darsova/foundation/durable_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace darsova {

bool write_all(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;  // nothing taken and no reason given: trying again would never end
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool write_all_durably(int fd, const QByteArray& bytes) {
    if (!write_all(fd, bytes.constData(), bytes.size())) return false;
    // fdatasync also flushes the file's size, which is all a reader needs of its metadata.
    return ::fdatasync(fd) == 0;
}

bool sync_folder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // A file system that cannot sync a folder (EINVAL: some network shares) keeps its entries as
    // well as it can; refusing every write there would help nobody.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(fd);
    errno = err;
    return synced;
}

}  // namespace darsova
