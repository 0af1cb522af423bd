#pragma once
// Exact decimal numbers for every amount and rate of the program: a 128-bit integer mantissa and a
// decimal scale (value = mantissa / 10^scale). Floating point only crosses in at the SQLite and
// xlsx boundaries (from_double / to_double).
#include <QString>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace darsova {

enum class Rounding {
    HalfUp,    // halves away from zero: the default wherever "half-up" or "away from zero" is asked
    HalfEven,  // banker's rounding, only where it is asked for
    Down,      // toward zero (truncation)
};

class DecimalError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Decimal {
  public:
    using Int = __int128;
    static constexpr int kMaxScale = 36;

    constexpr Decimal() = default;
    // A whole number (scale 0). Other scales: from_mantissa(450, 2) is 4.50.
    template <std::integral T>
    requires(!std::same_as<T, bool>) constexpr Decimal(T whole)
        : mantissa_(static_cast<Int>(whole)), scale_(0) {}  // NOLINT: implicit on purpose
    // Never from a binary fraction: Decimal(100) == 100.4 would compare with 100, and price * 0.5
    // would multiply by 0. Such values come in as text, or through from_double at a boundary.
    template <std::floating_point F>
    Decimal(F) = delete;

    static Decimal from_mantissa(Int mantissa, int scale);
    template <std::floating_point F>
    static Decimal from_mantissa(F, int) = delete;
    // Strict decimal syntax: optional sign, digits with at most one point, optional exponent
    // (e/E, signed). Surrounding white space is ignored. NaN, infinities, commas, inner spaces
    // and empty text give nullopt; so does a value beyond the 128-bit range.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const QString& text);
    // Throws DecimalError where parse gives nullopt.
    static Decimal from_string(std::string_view text);
    // The shortest decimal text that reads back as the same double (2.675 stays 2.675).
    // Throws DecimalError for NaN and infinities.
    static Decimal from_double(double v);

    Int mantissa() const { return mantissa_; }
    int scale() const { return scale_; }

    // Plain fixed-point text keeping the scale: 1500.00 -> "1500.00", -0.50 -> "-0.50", 7 -> "7".
    std::string to_string() const;
    QString to_qstring() const;
    double to_double() const;
    // Whole part, truncated toward zero (fails with DecimalError beyond 64 bits).
    long long to_int64() const;

    // Rounded (or padded) to exactly `scale` decimals.
    Decimal quantize(int scale, Rounding mode = Rounding::HalfUp) const;
    // Same value with trailing zeros of the fraction removed (1.500 -> 1.5, 2.00 -> 2).
    Decimal normalized() const;

    bool is_zero() const { return mantissa_ == 0; }
    bool is_negative() const { return mantissa_ < 0; }
    int sign() const { return mantissa_ < 0 ? -1 : (mantissa_ > 0 ? 1 : 0); }
    Decimal abs() const;
    Decimal operator-() const;

    // Exact or DecimalError, never rounded: the scale of a sum is the larger scale, of a product the
    // sum of scales, except that zero fraction digits are dropped where the mantissa would not fit
    // 128 bits (or the scale kMaxScale) otherwise. A result that still does not fit throws.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Quotient to 28 significant digits (halves to even, like a default decimal context), trailing
    // zeros removed. Division by zero throws DecimalError.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }

    // Numeric comparison: 1.5 == 1.50.
    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

  private:
    Int mantissa_ = 0;
    int scale_ = 0;
};

}  // namespace darsova
