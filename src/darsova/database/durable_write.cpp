#include "darsova/database/durable_write.h"

#include <unistd.h>

#include <cerrno>

namespace darsova::db {

bool write_all_durably(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += n;
    }
    // fdatasync also flushes the file's size, which is all a reader needs of its metadata.
    return ::fdatasync(fd) == 0;
}

}  // namespace darsova::db
