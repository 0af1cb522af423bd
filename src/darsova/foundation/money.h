#pragma once
// An amount of money as the program holds it, from the amount field to the column: exact, exactly
// two decimals, and within what an amount column holds (NUMERIC(12,2)). Nothing makes one from a
// floating-point number, and no text becomes one except through read(), whose one caller is the amount
// field: a service never guesses whether a blank meant zero, nor reads "1e9" as a billion. Where "no amount"
// is a choice, a service takes std::optional<Money>.
//
// Money adds and subtracts as exactly as it is held, and refuses a result its column would not
// hold, as it refuses such an amount to begin with. What may rightly pass that width, a total or a
// balance over many amounts, is a Total: the same cents, as wide as the decimal type. An amount
// widens into a Total by itself; a Total becomes an amount again only through Money::of, which
// checks the column.
#include <QString>
#include <compare>
#include <concepts>
#include <optional>
#include <string>

#include "darsova/foundation/amounts.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/errors.h"

namespace darsova {

class Total;

// "errors.amount_too_large", its `limit` written in the display currency (i18n/currency.h), as the
// message is shown: what every refusal of an amount wider than its column raises.
BusinessError amount_too_large();

class Money {
  public:
    // What to do with decimals beyond the cent.
    enum class ExtraDecimals {
        Round,   // halves away from zero, as every amount is rounded
        Refuse,  // "errors.invalid_amount": where a person typed the amount in a two-decimal field
    };

    // 0.00.
    Money() = default;
    // Whole units: Money(1500) is 1500.00. "errors.amount_too_large" beyond the column.
    template <std::integral T>
    requires(!std::same_as<T, bool>) explicit Money(T whole) : Money(of(Decimal(whole))) {}
    // Never from a binary fraction: 0.1 + 0.2 is not 0.30.
    template <std::floating_point F>
    explicit Money(F) = delete;

    // An exact amount rounded half away from zero to the cent; "errors.amount_too_large" (with the
    // displayed `limit`) when the rounded amount does not fit its column, either sign.
    static Money of(const Decimal& amount);
    // The same, none staying none.
    static std::optional<Money> of(const std::optional<Decimal>& amount);
    // The total as one amount: "errors.amount_too_large" when it does not fit the column.
    static Money of(const Total& total);

    // Text as people type it or as the program shows it (i18n::currency::parse_amount: comma or point,
    // spaces between thousands, Arabic-Indic digits, the currency symbol), never with an exponent.
    // Text that is no amount, the empty text included, raises "errors.invalid_amount" with `value`
    // as given; so do more than two decimals under ExtraDecimals::Refuse. Then as of().
    static Money read(const QString& text, ExtraDecimals extra = ExtraDecimals::Round);

    const Decimal& decimal() const { return value_; }
    // "1500.00": a point, two decimals, no grouping.
    QString to_qstring() const { return value_.to_qstring(); }
    std::string to_string() const { return value_.to_string(); }
    int sign() const { return value_.sign(); }
    bool is_zero() const { return value_.is_zero(); }

    // Exact; "errors.amount_too_large" (as of()) when the result does not fit the column. A sum
    // that may rightly pass it is a Total's.
    friend Money operator+(const Money& a, const Money& b);
    friend Money operator-(const Money& a, const Money& b);
    Money& operator+=(const Money& other) { return *this = *this + other; }
    Money& operator-=(const Money& other) { return *this = *this - other; }
    // Always fits: the column holds either sign as far.
    Money operator-() const { return Money(-value_); }

    friend bool operator==(const Money& a, const Money& b) { return a.value_ == b.value_; }
    friend std::strong_ordering operator<=>(const Money& a, const Money& b) { return a.value_ <=> b.value_; }
    // With an exact number, by value whatever its scale (a bound, or a sum read in SQL).
    friend bool operator==(const Money& a, const Decimal& b) { return a.value_ == b; }
    friend std::strong_ordering operator<=>(const Money& a, const Decimal& b) { return a.value_ <=> b; }

  private:
    explicit Money(const Decimal& cents) : value_(cents) {}

    Decimal value_ = ZERO_AMOUNT;
};

// A total or a balance of amounts: exact at the cent, with no column's limit (only the decimal
// type's, far beyond any centre's). An amount is a Total as it is; sums and differences of totals
// and amounts are totals, and compare with either.
class Total {
  public:
    // 0.00.
    Total() = default;
    Total(const Money& amount) : value_(amount.decimal()) {}  // NOLINT: widening, implicit on purpose
    template <std::floating_point F>
    explicit Total(F) = delete;

    // An exact sum (read from the database, or summed there) rounded half away from zero to the
    // cent, with no limit.
    static Total of(const Decimal& sum);

    const Decimal& decimal() const { return value_; }
    // "1500.00": a point, two decimals, no grouping.
    QString to_qstring() const { return value_.to_qstring(); }
    std::string to_string() const { return value_.to_string(); }
    int sign() const { return value_.sign(); }
    bool is_zero() const { return value_.is_zero(); }

    friend Total operator+(const Total& a, const Total& b) { return Total(a.value_ + b.value_); }
    friend Total operator-(const Total& a, const Total& b) { return Total(a.value_ - b.value_); }
    Total& operator+=(const Total& other) { return *this = *this + other; }
    Total& operator-=(const Total& other) { return *this = *this - other; }
    Total operator-() const { return Total(-value_); }

    friend bool operator==(const Total& a, const Total& b) { return a.value_ == b.value_; }
    friend std::strong_ordering operator<=>(const Total& a, const Total& b) { return a.value_ <=> b.value_; }
    // With an exact number, by value whatever its scale (a bound, or a sum read in SQL).
    friend bool operator==(const Total& a, const Decimal& b) { return a.value_ == b; }
    friend std::strong_ordering operator<=>(const Total& a, const Decimal& b) { return a.value_ <=> b; }

  private:
    explicit Total(const Decimal& cents) : value_(cents) {}

    Decimal value_ = ZERO_AMOUNT;
};

}  // namespace darsova
