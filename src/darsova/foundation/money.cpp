#include "darsova/foundation/money.h"

#include "darsova/foundation/amounts.h"
#include "darsova/i18n/currency.h"

namespace darsova {

BusinessError amount_too_large() {
    // The limit is written when the amount is refused, in the display currency of that moment:
    // the currency, a display choice, lives beside the language (i18n), below the amounts, so the
    // amounts need no layer above them to say what they refuse.
    return BusinessError(QStringLiteral("errors.amount_too_large"),
                         {{QStringLiteral("limit"), i18n::currency::format_amount(MAX_AMOUNT)}});
}

Money Money::of(const Decimal& amount) {
    // An amount read from its column is already to the cent and within it: taken as it is, since
    // a report makes one of every stored amount it reads.
    if (amount.scale() == 2 && amount.abs() <= MAX_AMOUNT) return Money(amount);
    std::optional<Decimal> rounded;
    try {
        rounded = amount.quantize(2, Rounding::HalfUp);
    } catch (const DecimalError&) {  // beyond the decimal range at two decimals
    }
    if (!rounded || rounded->abs() > MAX_AMOUNT) throw amount_too_large();
    return Money(*rounded);
}

std::optional<Money> Money::of(const std::optional<Decimal>& amount) {
    if (!amount) return std::nullopt;
    return of(*amount);
}

Money Money::of(const Total& total) {
    return of(total.decimal());
}

Money operator+(const Money& a, const Money& b) {
    return Money::of(a.value_ + b.value_);
}

Money operator-(const Money& a, const Money& b) {
    return Money::of(a.value_ - b.value_);
}

Total Total::of(const Decimal& sum) {
    return Total(sum.quantize(2, Rounding::HalfUp));
}

Money Money::read(const QString& text, ExtraDecimals extra) {
    const auto refused = [&] {
        return BusinessError(QStringLiteral("errors.invalid_amount"), {{QStringLiteral("value"), text}});
    };
    // An amount handed over as text is never blank-as-zero.
    if (text.isEmpty()) throw refused();
    const auto amount = i18n::currency::parse_amount(text);
    if (!amount) throw refused();
    if (extra == ExtraDecimals::Refuse && amount->normalized().scale() > 2) throw refused();
    return of(*amount);
}

}  // namespace darsova
