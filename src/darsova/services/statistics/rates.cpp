/*
 * Rounds in integer arithmetic; both percentages scale the part before the single division.
 */
#include "darsova/services/statistics/rates.h"

namespace darsova::services::statistics {

long long rounded_ratio(long long num, long long den) {
    const long long q = num / den, r = num % den;
    // 3 of 8 in percent is 300 / 8, quotient 37 and remainder 4: a tie on an odd quotient, so 38.
    if (2 * r > den || (2 * r == den && q % 2 != 0)) return q + 1;
    return q;
}

long long percent_tenths(long long part, long long whole) {
    return rounded_ratio(1000 * part, whole);
}

long long percent_whole(long long part, long long whole) {
    return rounded_ratio(100 * part, whole);
}

}  // namespace darsova::services::statistics
