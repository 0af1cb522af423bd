#include "darsova/selftest.h"

#include <cstdio>

namespace darsova::selftest {

int run(const char*) {
    // Not built yet: an honest failure rather than a report that claims success.
    std::fputs("darsova: the self-test is not part of this build\n", stderr);
    return 1;
}

}  // namespace darsova::selftest
