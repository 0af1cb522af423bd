// Drops files from the system's page cache, so that the next read of them comes from the disk:
//   darsova_drop_cache FILE...
// Used for the first-call rows of the benchmarks (the database file of a fresh start).
#include "drop_cache.h"

#include <cstdio>

int main(int argc, char** argv) {
    int failed = 0;
    for (int i = 1; i < argc; ++i)
        if (!darsova::bench::drop_from_page_cache(argv[i])) {
            std::fprintf(stderr, "darsova_drop_cache: cannot drop %s\n", argv[i]);
            failed = 1;
        }
    return failed;
}
