#include "darsova/services/money.h"

#include "darsova/foundation/errors.h"
#include "darsova/services/common.h"

namespace darsova {

Money Money::of(const Decimal& amount) {
    // An amount read from its column is already to the cent and within it: taken as it is, since
    // a report makes one of every stored amount it reads.
    if (amount.scale() == 2 && amount.abs() <= services::common::MAX_AMOUNT) return Money(amount);
    return Money(services::common::money(amount));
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
    // money() reads the empty text as 0.00; an amount handed over as text never does.
    if (text.isEmpty()) throw refused();
    const auto amount = services::common::parse_amount(text);
    if (!amount) throw refused();
    if (extra == ExtraDecimals::Refuse && amount->normalized().scale() > 2) throw refused();
    return of(*amount);
}

}  // namespace darsova
