// Drops files from the system's page cache, so that the next read of them comes from the disk:
//   darsova_drop_cache FILE...
//   darsova_drop_cache --resident FILE...   prints "<pages> <pages still cached>" over the files
// Used for the first-call rows of the benchmarks (the database file, the program and the libraries
// it maps for a cold start); --resident tells how much of them the cache kept.
#include "drop_cache.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--resident") == 0) {
        std::size_t pages = 0, resident = 0;
        for (int i = 2; i < argc; ++i) {
            const auto r = darsova::bench::page_cache_residency(argv[i]);
            pages += r.pages;
            resident += r.resident;
        }
        std::printf("%zu %zu\n", pages, resident);
        return 0;
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i)
        if (!darsova::bench::drop_from_page_cache(argv[i])) {
            std::fprintf(stderr, "darsova_drop_cache: cannot drop %s\n", argv[i]);
            failed = 1;
        }
    return failed;
}
