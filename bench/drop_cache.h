#pragma once
// Dropping a file from the system's page cache (written back first), for first-call timings, and
// how much of a file the cache still holds.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

namespace darsova::bench {

inline bool drop_from_page_cache(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}

// The pages of the file (first) and how many of them are in the page cache (second). The system
// keeps the pages that some running process maps (libc, or a library another program uses), which
// no drop removes.
struct Residency {
    std::size_t pages = 0;
    std::size_t resident = 0;
};

inline Residency page_cache_residency(const char* path) {
    Residency r;
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return r;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const auto size = static_cast<std::size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            std::vector<unsigned char> in_core((size + page - 1) / page);
            if (::mincore(map, size, in_core.data()) == 0) {
                r.pages = in_core.size();
                for (const unsigned char c : in_core) r.resident += c & 1;
            }
            ::munmap(map, size);
        }
    }
    ::close(fd);
    return r;
}

}  // namespace darsova::bench
