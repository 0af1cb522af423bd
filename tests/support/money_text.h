#pragma once
// Amounts in tests are written as people type them ("1 500,50", "100"): read as the amount field
// reads them, inside the write that takes them, so that a text that is no amount fails where a
// typed one would. Fixtures that take any kind of value pass it through money_of too: a whole
// number is whole units, a decimal is rounded to the cent, none is an amount left at 0.00.
#include <QString>
#include <optional>
#include <stdexcept>
#include <variant>

#include "darsova/foundation/money.h"
#include "darsova/foundation/value.h"

namespace darsova::testing {

inline Money money_of(const QString& text) {
    return Money::read(text);
}
inline Money money_of(const char* text) {
    return Money::read(QString::fromUtf8(text));
}

// A total or a balance as written ("399.70"), exact and with no column's limit.
inline Total total_of(const char* text) {
    return Total::of(Decimal::from_string(text));
}

// Whole units (and 0 read as zero, not as a null text).
inline Money money_of(int whole) {
    return Money(whole);
}

inline Money money_of(const i18n::Value& value) {
    if (value.is_none()) return Money();
    if (value.is_text()) return Money::read(value.text());
    if (const auto* n = std::get_if<long long>(&value.variant())) return Money(*n);
    if (const auto* d = std::get_if<Decimal>(&value.variant())) return Money::of(*d);
    // A double or a date has no place where an amount is expected.
    throw std::invalid_argument("not an amount in a test: " + value.repr().toStdString());
}

// Where a service takes "no amount": none or a blank text (a field left empty) gives none.
inline std::optional<Money> optional_money_of(const i18n::Value& value) {
    if (value.is_none() || (value.is_text() && value.text().trimmed().isEmpty())) return std::nullopt;
    return money_of(value);
}

}  // namespace darsova::testing
