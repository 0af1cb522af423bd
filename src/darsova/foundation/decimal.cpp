#include "darsova/foundation/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace darsova {

namespace {

using U128 = unsigned __int128;
using Int = Decimal::Int;

constexpr int kMaxDigits = 39;  // decimal digits of the largest 128-bit magnitude
constexpr U128 kMaxMagnitude = (static_cast<U128>(1) << 127) - 1;
// The most significant digits a quotient keeps, as a default decimal context does.
constexpr int kQuotientDigits = 28;

constexpr std::array<U128, 39> make_pow10() {
    std::array<U128, 39> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}
constexpr std::array<U128, 39> kPow10 = make_pow10();  // 10^0 .. 10^38

[[noreturn]] void overflow() {
    throw DecimalError("decimal overflow");
}

U128 magnitude(Int m) {
    return m < 0 ? -static_cast<U128>(m) : static_cast<U128>(m);
}

Int with_sign(U128 mag, bool negative) {
    if (mag > kMaxMagnitude) overflow();
    const Int v = static_cast<Int>(mag);
    return negative ? -v : v;
}

// n / d rounded to a whole number by `mode`; works on magnitudes, so HalfUp is away from zero and
// Down toward zero once the sign is put back.
U128 div_round(U128 n, U128 d, Rounding mode) {
    U128 q = n / d;
    const U128 r = n % d;
    if (r == 0 || mode == Rounding::Down) return q;
    const U128 rest = d - r;  // r compared with d/2 without overflowing 2*r
    if (r > rest || (r == rest && (mode == Rounding::HalfUp || (q & 1) != 0))) ++q;
    return q;
}

// mag * 10^k, or false when it leaves the 127-bit range.
bool scale_up(U128 mag, int k, U128& out) {
    if (k < 0 || k >= static_cast<int>(kPow10.size())) {
        if (mag == 0) {
            out = 0;
            return true;
        }
        return false;
    }
    const U128 p = kPow10[k];
    if (mag != 0 && p > kMaxMagnitude / mag) return false;
    out = mag * p;
    return out <= kMaxMagnitude;
}

// mag / 10^k rounded; every digit dropped when k reaches past the magnitude.
U128 scale_down(U128 mag, int k, Rounding mode) {
    if (k <= 0) return mag;
    if (k >= static_cast<int>(kPow10.size())) return 0;  // below half of the last kept unit
    return div_round(mag, kPow10[k], mode);
}

std::string digits_of(U128 v) {
    if (v == 0) return "0";
    char buf[kMaxDigits + 1];
    int i = kMaxDigits + 1;
    while (v != 0) {
        buf[--i] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    }
    return std::string(buf + i, buf + kMaxDigits + 1);
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A digit string (no sign) rounded half-to-even after dropping its last `drop` digits (`sticky`:
// further non-zero digits follow the string); nullopt when the kept digits do not fit.
std::optional<U128> round_digit_string(const std::string& digits, std::size_t drop, bool sticky = false) {
    const std::size_t keep = digits.size() > drop ? digits.size() - drop : 0;
    U128 q = 0;
    for (std::size_t i = 0; i < keep; ++i) {
        const int d = digits[i] - '0';
        if (q > (kMaxMagnitude - d) / 10) return std::nullopt;
        q = q * 10 + d;
    }
    if (drop > 0 && drop <= digits.size()) {
        const int first = digits[keep] - '0';
        for (std::size_t i = keep + 1; i < digits.size(); ++i) sticky = sticky || digits[i] != '0';
        if (first > 5 || (first == 5 && (sticky || (q & 1) != 0))) {
            if (q == kMaxMagnitude) return std::nullopt;
            ++q;
        }
    }
    return q;
}

// --- 256-bit magnitudes: a product or an aligned sum before it is known to fit 128 bits ---
struct U256 {
    std::array<std::uint64_t, 4> w{};  // little-endian words

    static U256 mul(U128 a, U128 b) {
        const std::uint64_t a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
        const std::uint64_t b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
        U256 r;
        const std::uint64_t as[2] = {a0, a1};
        const std::uint64_t bs[2] = {b0, b1};
        for (int i = 0; i < 2; ++i) {
            U128 carry = 0;
            for (int j = 0; j < 2; ++j) {
                const U128 cur = static_cast<U128>(as[i]) * bs[j] + r.w[i + j] + carry;
                r.w[i + j] = static_cast<std::uint64_t>(cur);
                carry = cur >> 64;
            }
            int k = i + 2;
            while (carry != 0 && k < 4) {
                const U128 cur = static_cast<U128>(r.w[k]) + carry;
                r.w[k] = static_cast<std::uint64_t>(cur);
                carry = cur >> 64;
                ++k;
            }
        }
        return r;
    }
    // Both operands come from 127-bit magnitudes scaled by at most 10^36, so neither the sum nor
    // the difference leaves 256 bits.
    friend U256 operator+(const U256& a, const U256& b) {
        U256 r;
        U128 carry = 0;
        for (int i = 0; i < 4; ++i) {
            const U128 cur = static_cast<U128>(a.w[i]) + b.w[i] + carry;
            r.w[i] = static_cast<std::uint64_t>(cur);
            carry = cur >> 64;
        }
        return r;
    }
    // a - b for a >= b.
    friend U256 operator-(const U256& a, const U256& b) {
        U256 r;
        std::uint64_t borrow = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint64_t bi = b.w[i] + borrow;
            borrow = (bi < borrow || a.w[i] < bi) ? 1 : 0;
            r.w[i] = a.w[i] - bi;
        }
        return r;
    }
    friend std::strong_ordering operator<=>(const U256& a, const U256& b) {
        for (int i = 3; i >= 0; --i)
            if (a.w[i] != b.w[i]) return a.w[i] <=> b.w[i];
        return std::strong_ordering::equal;
    }
    // Divides in place by a small divisor and returns the remainder.
    unsigned divmod(unsigned d) {
        U128 rem = 0;
        for (int i = 3; i >= 0; --i) {
            const U128 cur = (rem << 64) | w[i];
            w[i] = static_cast<std::uint64_t>(cur / d);
            rem = cur % d;
        }
        return static_cast<unsigned>(rem);
    }
    bool fits() const { return w[2] == 0 && w[3] == 0 && (w[1] >> 63) == 0; }
    U128 low() const { return (static_cast<U128>(w[1]) << 64) | w[0]; }
};

// An exact result: the magnitude at `scale`, with only zero fraction digits dropped where it would
// not fit 127 bits or the finest scale otherwise. A result that needs a non-zero digit dropped
// throws rather than being rounded.
void exact_result(U256 v, int scale, bool negative, Int& mantissa, int& out_scale) {
    while ((!v.fits() || scale > Decimal::kMaxScale) && scale > 0) {
        U256 shorter = v;
        if (shorter.divmod(10) != 0) break;
        v = shorter;
        --scale;
    }
    if (!v.fits() || scale > Decimal::kMaxScale) overflow();
    const U128 mag = v.low();
    mantissa = with_sign(mag, negative && mag != 0);
    out_scale = scale;
}

std::string_view trim(std::string_view t) {
    while (!t.empty() && is_space(t.front())) t.remove_prefix(1);
    while (!t.empty() && is_space(t.back())) t.remove_suffix(1);
    return t;
}

}  // namespace

Decimal Decimal::from_mantissa(Int mantissa, int scale) {
    if (scale > kMaxScale) throw DecimalError("decimal scale out of range");
    Decimal d;
    if (scale < 0) {
        U128 mag = 0;
        if (!scale_up(magnitude(mantissa), -scale, mag)) overflow();
        d.mantissa_ = with_sign(mag, mantissa < 0);
        d.scale_ = 0;
        return d;
    }
    d.mantissa_ = with_sign(magnitude(mantissa), mantissa < 0);
    d.scale_ = scale;
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    const std::string_view t = trim(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';

    std::string digits;  // integer then fraction digits, leading zeros dropped
    long long frac_len = 0;
    bool any_digit = false;
    const auto take_digit = [&](char c) {
        any_digit = true;
        if (!(digits.empty() && c == '0')) digits.push_back(c);
    };
    while (i < t.size() && is_digit(t[i])) take_digit(t[i++]);
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && is_digit(t[i])) {
            take_digit(t[i++]);
            ++frac_len;
        }
    }
    if (!any_digit) return std::nullopt;

    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) exp_negative = t[i++] == '-';
        if (i >= t.size() || !is_digit(t[i])) return std::nullopt;
        while (i < t.size() && is_digit(t[i])) {
            // Saturates far beyond any representable exponent.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (t[i] - '0');
            ++i;
        }
        if (exp_negative) exponent = -exponent;
    }
    if (i != t.size()) return std::nullopt;

    long long scale = frac_len - exponent;
    Decimal d;
    if (digits.empty()) {  // zero keeps its scale within range ("0.00" stays two decimals)
        d.scale_ = static_cast<int>(std::clamp<long long>(scale, 0, kMaxScale));
        return d;
    }
    if (scale < 0) {
        // Whole number with trailing zeros from the exponent.
        if (static_cast<long long>(digits.size()) - scale > kMaxDigits) return std::nullopt;
        digits.append(static_cast<std::size_t>(-scale), '0');
        scale = 0;
    }
    // Drop trailing fraction zeros only as far as needed to fit, then round any excess precision
    // beyond what 128 bits (or the largest scale) can hold.
    while (scale > 0 && digits.back() == '0' &&
           (scale > kMaxScale || static_cast<int>(digits.size()) > kMaxDigits)) {
        digits.pop_back();
        --scale;
    }
    long long drop =
        std::max<long long>({0, scale - kMaxScale,
                             std::min<long long>(scale, static_cast<long long>(digits.size()) - kMaxDigits)});
    std::optional<U128> mag;
    for (;;) {
        mag = round_digit_string(digits, static_cast<std::size_t>(drop));
        if (mag || drop >= scale) break;
        ++drop;
    }
    if (!mag) return std::nullopt;
    d.mantissa_ = with_sign(*mag, negative);
    d.scale_ = static_cast<int>(scale - drop);
    return d;
}

std::optional<Decimal> Decimal::parse(const QString& text) {
    // White space around the number is ignored in the Unicode sense (a leading no-break space
    // too); anything else outside ASCII cannot be part of the number.
    const QString t = text.trimmed();
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(t.size()));
    for (const QChar c : t) {
        if (c.unicode() > 0x7F) return std::nullopt;
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    return parse(std::string_view(ascii));
}

Decimal Decimal::from_string(std::string_view text) {
    if (auto d = parse(text)) return *d;
    throw DecimalError("not a decimal number: " + std::string(text));
}

Decimal Decimal::from_double(double v) {
    if (!std::isfinite(v)) throw DecimalError("not a finite number");
    char buf[64];
    // Scientific form: the plain form may print the exact binary value of a large whole double
    // (87983897874455396352 for 8.79838978744554e+19), not its shortest round-trip digits.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (auto d = parse(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)))) return *d;
    throw DecimalError("floating-point value out of the decimal range");
}

std::string Decimal::to_string() const {
    std::string digits = digits_of(magnitude(mantissa_));
    if (scale_ > 0) {
        if (static_cast<int>(digits.size()) <= scale_)
            digits.insert(0, static_cast<std::size_t>(scale_ + 1) - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale_), 1, '.');
    }
    if (mantissa_ < 0) digits.insert(0, 1, '-');
    return digits;
}

QString Decimal::to_qstring() const {
    return QString::fromStdString(to_string());
}

double Decimal::to_double() const {
    const std::string s = to_string();
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);  // correctly rounded to the nearest double
    return v;
}

long long Decimal::to_int64() const {
    const U128 whole = magnitude(mantissa_) / kPow10[scale_];
    const bool negative = mantissa_ < 0;
    const U128 limit = negative ? static_cast<U128>(std::numeric_limits<long long>::max()) + 1
                                : static_cast<U128>(std::numeric_limits<long long>::max());
    if (whole > limit) throw DecimalError("decimal beyond 64 bits");
    if (negative) return static_cast<long long>(-static_cast<Int>(whole));
    return static_cast<long long>(whole);
}

Decimal Decimal::quantize(int scale, Rounding mode) const {
    if (scale < 0 || scale > kMaxScale) throw DecimalError("decimal scale out of range");
    const U128 mag = magnitude(mantissa_);
    U128 out = 0;
    if (scale >= scale_) {
        if (!scale_up(mag, scale - scale_, out)) overflow();
    } else {
        out = scale_down(mag, scale_ - scale, mode);
    }
    Decimal d;
    d.mantissa_ = with_sign(out, mantissa_ < 0);
    d.scale_ = scale;
    return d;
}

Decimal Decimal::normalized() const {
    Decimal d = *this;
    if (d.mantissa_ == 0) {
        d.scale_ = 0;
        return d;
    }
    while (d.scale_ > 0 && d.mantissa_ % 10 == 0) {
        d.mantissa_ /= 10;
        --d.scale_;
    }
    return d;
}

Decimal Decimal::abs() const {
    Decimal d = *this;
    if (d.mantissa_ < 0) d.mantissa_ = -d.mantissa_;
    return d;
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    d.mantissa_ = -d.mantissa_;
    return d;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    // Two amounts at one scale whose sum fits: the common case of every total, added directly.
    if (a.scale_ == b.scale_) {
        Decimal d;
        if (!__builtin_add_overflow(a.mantissa_, b.mantissa_, &d.mantissa_) &&
            magnitude(d.mantissa_) <= kMaxMagnitude) {
            d.scale_ = a.scale_;
            return d;
        }
    }
    // Aligned at the larger scale in 256 bits, so that a large whole number plus a fine fraction
    // either fits exactly or throws, never loses the fraction.
    const int s = std::max(a.scale_, b.scale_);
    const U256 xa = U256::mul(magnitude(a.mantissa_), kPow10[s - a.scale_]);
    const U256 xb = U256::mul(magnitude(b.mantissa_), kPow10[s - b.scale_]);
    const bool a_negative = a.mantissa_ < 0, b_negative = b.mantissa_ < 0;
    Decimal d;
    if (a_negative == b_negative)
        exact_result(xa + xb, s, a_negative, d.mantissa_, d.scale_);
    else if (xa >= xb)
        exact_result(xa - xb, s, a_negative, d.mantissa_, d.scale_);
    else
        exact_result(xb - xa, s, b_negative, d.mantissa_, d.scale_);
    return d;
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    const bool negative = (a.mantissa_ < 0) != (b.mantissa_ < 0);
    Decimal d;
    exact_result(U256::mul(magnitude(a.mantissa_), magnitude(b.mantissa_)), a.scale_ + b.scale_, negative,
                 d.mantissa_, d.scale_);
    return d;
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (b.mantissa_ == 0) throw DecimalError("division by zero");
    if (a.mantissa_ == 0) return Decimal();
    const bool negative = (a.mantissa_ < 0) != (b.mantissa_ < 0);
    const U128 num = magnitude(a.mantissa_);
    const U128 den = magnitude(b.mantissa_);

    // Long division into a digit string: the whole part, then fraction digits until the quotient
    // has one digit more than it keeps (for rounding) or comes out exact.
    std::string digits;
    const U128 whole = num / den;
    U128 rem = num % den;
    int significant = 0;
    if (whole != 0) {
        digits = digits_of(whole);
        significant = static_cast<int>(digits.size());
    }
    int frac = 0;
    while (rem != 0 && significant <= kQuotientDigits) {
        // 10 * rem / den without leaving 128 bits: rem < den, so each partial sum stays below 2 den.
        U128 acc = 0;
        int digit = 0;
        for (int i = 0; i < 10; ++i) {
            acc += rem;
            if (acc >= den) {
                acc -= den;
                ++digit;
            }
        }
        rem = acc;
        digits.push_back(static_cast<char>('0' + digit));
        ++frac;
        if (significant > 0 || digit != 0) ++significant;
    }
    // A remainder left over means more non-zero digits follow the dropped ones.
    const int drop = std::max(0, significant - kQuotientDigits);
    const std::optional<U128> q = round_digit_string(digits, static_cast<std::size_t>(drop), rem != 0);
    if (!q) overflow();
    // value = q * 10^-(frac - drop) * 10^(b.scale - a.scale)
    long long scale = static_cast<long long>(frac) - drop + a.scale_ - b.scale_;
    U128 mag = *q;
    if (scale < 0) {
        if (!scale_up(mag, static_cast<int>(-scale), mag)) overflow();
        scale = 0;
    } else if (scale > Decimal::kMaxScale) {
        mag = scale_down(mag, static_cast<int>(scale - Decimal::kMaxScale), Rounding::HalfEven);
        scale = Decimal::kMaxScale;
    }
    Decimal d;
    d.mantissa_ = with_sign(mag, negative && mag != 0);
    d.scale_ = static_cast<int>(scale);
    return d.normalized();
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.sign() != b.sign()) return a.sign() <=> b.sign();
    if (a.sign() == 0) return std::strong_ordering::equal;
    // Same sign: compare magnitudes by whole part, then by the fractions at a common scale
    // (a fraction is below 10^scale, so it cannot overflow when aligned).
    const U128 ma = magnitude(a.mantissa_), mb = magnitude(b.mantissa_);
    const U128 wa = ma / kPow10[a.scale_], wb = mb / kPow10[b.scale_];
    std::strong_ordering mag_order = wa <=> wb;
    if (mag_order == std::strong_ordering::equal) {
        const int s = std::max(a.scale_, b.scale_);
        const U128 fa = (ma % kPow10[a.scale_]) * kPow10[s - a.scale_];
        const U128 fb = (mb % kPow10[b.scale_]) * kPow10[s - b.scale_];
        mag_order = fa <=> fb;
    }
    if (a.mantissa_ < 0) return 0 <=> mag_order;
    return mag_order;
}

bool operator==(const Decimal& a, const Decimal& b) {
    return (a <=> b) == std::strong_ordering::equal;
}

}  // namespace darsova
