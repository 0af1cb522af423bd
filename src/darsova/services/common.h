#pragma once
// Small functions every service shares: reading amounts, the next sequential code of an entity,
// month keys and month arithmetic, and the test for required text. Only next_code touches the
// database, through the session it is given.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"
#include "darsova/foundation/value.h"
#include "darsova/i18n/currency.h"

namespace darsova::services::common {

// The quantum of every amount that money() returns.
inline const Decimal CENT = Decimal::from_mantissa(1, 2);
// The widest amount an amount column holds, either sign (foundation/amounts.h).
using darsova::MAX_AMOUNT;

// Amounts as people type them or as the program shows them (i18n/currency.h).
using i18n::currency::parse_amount;

// An amount a service reads from what it stores or computes (what is handed to a service is a
// Money, made by Money::read or Money::of, which this function serves): none or the empty text is
// 0.00; a decimal is taken as it is; a floating-point number by its shortest decimal form;
// anything else is read from its text by parse_amount (so never with an exponent). Rounded
// to the cent, halves away from zero; negative amounts pass. Unreadable text raises
// "errors.invalid_amount" with `value` as handed over; an amount beyond MAX_AMOUNT either way
// (it would not fit its column) raises "errors.amount_too_large" with the displayed `limit`.
Decimal money(const i18n::Value& value);
// money(value), refused with "errors.amount_must_be_positive" when the rounded amount is not
// above zero.
Decimal positive_money(const i18n::Value& value);
// The amount, refused with "errors.amount_must_be_positive" when it is not above zero.
Decimal positive_money(const Money& amount);

// The next code "<prefix>-<number>" of `table`: one more than the highest number stored under the
// prefix in `column` (codes whose part after the hyphen is not all digits are ignored), zero-padded
// to at least `width` digits. Writes nothing: call it inside the write transaction that adds the
// row. `table` and `column` are program constants (plain identifiers); the prefix is bound.
QString next_code(db::Session& s, const char* table, const QString& prefix, int width = 6,
                  const char* column = "code");

// "YYYY-MM" of a date.
QString month_key(const QDate& d);
QString month_key(const QDateTime& d);
// The month keys from the month of start to the month of end, both included (none when start's
// month is later).
std::vector<QString> iter_months(const QDate& start, const QDate& end);
// First and last day of a month key ("2024-09", "2024-9"); std::invalid_argument when the key is
// not two hyphen-separated whole numbers with a month from 1 to 12.
std::pair<QDate, QDate> month_bounds(const QString& mois);
// The day `day` of month `mois`, brought into 1 .. the month's last day.
QDate due_date(const QString& mois, int day);
// `mois` itself when it is exactly a month key: four ASCII digits, a hyphen and a month from 01 to
// 12. Anything else ("2024-9", "2024-13", "abc") raises "errors.invalid_month" with `value`: a
// stored month must sort in calendar order among the others.
QString require_month_key(const QString& mois);
// `day` itself when it is a valid date; a null or invalid date (an empty date field) raises
// "errors.invalid_date" before it can reach a NOT NULL date column.
QDate require_date(const QDate& day);

// The text stripped of white space at both ends; "errors.field_required" with `field` when nothing
// is left (an absent value counts as empty).
QString require_text(const std::optional<QString>& value, const QString& field);
QString require_text(const QString& value, const QString& field);
QString require_text(const char* value, const QString& field);

// The text stripped of white space at both ends; none when nothing is left (or none given).
std::optional<QString> trimmed_or_none(const std::optional<QString>& value);
// The date when it is a valid one, else none (an empty date field).
std::optional<QDate> valid_or_none(const std::optional<QDate>& day);

// "%<text>%" for `LIKE ? ESCAPE '\'`: the text's own "%", "_" and "\" stand for themselves, so that
// what the user typed is matched as it stands. Fold the text first where the column is folded.
QString like_contains(const QString& text);

}  // namespace darsova::services::common
