#pragma once
// The rounding every statistic shares: a ratio of two whole numbers rounded to a whole number
// once, an exact half going to the even quotient. Done on integers, so that 6.25 is a true tie
// and 83.46 can never round to 83.5 and then again to 84.
namespace darsova::services::statistics {

// num / den rounded to the nearest whole number, an exact half to the even one; num >= 0, den > 0.
long long rounded_ratio(long long num, long long den);
// part / whole in tenths of a percent (1 of 16 gives 62, for 6.2 %).
long long percent_tenths(long long part, long long whole);
// part / whole in whole percent (5 of 8 gives 62).
long long percent_whole(long long part, long long whole);

}  // namespace darsova::services::statistics
