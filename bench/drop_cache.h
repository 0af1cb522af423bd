#pragma once
// Dropping a file from the system's page cache (written back first), for first-call timings.
#include <fcntl.h>
#include <unistd.h>

namespace darsova::bench {

inline bool drop_from_page_cache(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}

}  // namespace darsova::bench
