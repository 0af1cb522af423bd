#pragma once
// Amounts as documents print them: the screens' form (i18n::currency::written_number), the same in both
// languages, with plain spaces between the groups of three and no direction marks; the active
// currency's decimals (rounded half away from zero), "-" right before a negative amount, a space
// and the currency's symbol. Also the total box.
#include <QString>
#include <memory>
#include <optional>

#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"
#include "darsova/foundation/value.h"
#include "darsova/reports/pdf_table.h"

namespace darsova::reports::pdf_base {

// An exact decimal, a Money or a Total, a whole number, a floating-point number (taken from its
// shortest text form) or a decimal number as text. Anything else throws DecimalError.
Decimal amount_value(const i18n::Value& value);

// none gives the empty text: 1500.5 -> "1 500,50 DH", -0.004 -> "0,00 DH".
QString pdf_amount(const i18n::Value& value);
// The sign given, a space, the rounded absolute value and the symbol: ("-", -120) -> "- 120,00 DH";
// an amount that rounds to zero has no sign: ("-", 0) -> "0,00 DH".
QString signed_amount(const QString& sign, const i18n::Value& value);

// One row, two 50 mm cells centred on the page: the label (on a pale fill) and the amount, both
// bold in the total colour; the amount on the left while the interface is right to left.
std::unique_ptr<Table> total_box(const QString& label, const std::optional<QString>& amount);
// The same box; the style is accepted for the callers' convenience and not used.
std::unique_ptr<Table> total_flowable(const QString& label, const std::optional<QString>& amount,
                                      const ParagraphStyle* style = nullptr);

}  // namespace darsova::reports::pdf_base
