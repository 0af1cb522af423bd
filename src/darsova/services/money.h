#pragma once
// An amount of money as it enters a service: exact, exactly two decimals, and within what an amount
// column holds (NUMERIC(12,2)). Nothing makes one from a floating-point number, and no text becomes
// one except through read(), whose two callers are the amount field and the file importers: a
// service never guesses whether a blank meant zero, nor reads "1e9" as a billion. Where "no amount"
// is a choice, a service takes std::optional<Money>.
#include <QString>
#include <compare>
#include <concepts>
#include <optional>

#include "darsova/foundation/decimal.h"

namespace darsova {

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

    // Text as people type it or as the program shows it (common::parse_amount: comma or point,
    // spaces between thousands, Arabic-Indic digits, the currency symbol), never with an exponent.
    // Text that is no amount, the empty text included, raises "errors.invalid_amount" with `value`
    // as given; so do more than two decimals under ExtraDecimals::Refuse. Then as of().
    static Money read(const QString& text, ExtraDecimals extra = ExtraDecimals::Round);

    const Decimal& decimal() const { return value_; }
    // "1500.00": a point, two decimals, no grouping.
    QString to_qstring() const { return value_.to_qstring(); }
    int sign() const { return value_.sign(); }
    bool is_zero() const { return value_.is_zero(); }

    friend bool operator==(const Money& a, const Money& b) { return a.value_ == b.value_; }
    friend std::strong_ordering operator<=>(const Money& a, const Money& b) { return a.value_ <=> b.value_; }

  private:
    explicit Money(const Decimal& cents) : value_(cents) {}

    Decimal value_ = Decimal::from_mantissa(0, 2);
};

}  // namespace darsova
