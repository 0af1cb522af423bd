#pragma once
// The twelve currencies a centre may work in, the one process-wide display currency and the display
// of amounts in French and Arabic, written and read back. The currency is a display choice only:
// changing it never converts an amount. So it sits beside the display language, below the amounts
// themselves, whose refusal of a too-large amount names the limit in it (foundation/money.h). Where
// it is stored, and the lock that freezes it once money is recorded, belong to the settings
// (settings/currency_lock.h).
#include <QString>
#include <optional>
#include <vector>

#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"
#include "darsova/foundation/value.h"

namespace darsova::i18n::currency {

struct Currency {
    QString code;
    QString name_fr;
    QString name_ar;
    QString symbol;
    QString appellation_ar;
    int decimals = 2;
    bool operator==(const Currency&) const = default;
};

inline constexpr const char* DEFAULT = "MAD";

// The registry in the order offered to users.
const std::vector<Currency>& CURRENCIES();
bool is_registered(const QString& code);

const Currency& get(const QString& code = {});
QString active_code();
void set_active_code(const QString& code);
QString symbol(const QString& code = {});
QString name(const QString& code = {});

// The one written form of an amount, on screens and in documents, in both languages: rounded half
// away from zero to `decimals`, the thousands grouped by three with `group_separator`, a decimal
// comma, "-" before a negative amount and no sign before a zero ("-1 234,50", "0,00").
QString written_number(const Decimal& amount, int decimals, QChar group_separator);

// Amount: an exact decimal, a Money or a Total, a whole or floating-point number, or a decimal
// number as text; none gives the empty text. Text that is not a finite decimal number throws DecimalError.
// The screen form: written_number with no-break spaces (a number never breaks over two lines),
// then a space and the symbol; in Arabic the number sits between left-to-right marks.
QString format_amount(const i18n::Value& amount, const QString& code = {});
// The same number without the symbol and without marks.
QString format_number(const i18n::Value& amount, const QString& code = {});

// An amount as people type it or as the program shows it, read exactly: a comma or a point as the
// decimal mark; ordinary (U+0020), no-break (U+00A0) and narrow no-break (U+202F) spaces and the
// Arabic thousands separator anywhere; Arabic-Indic and Eastern Arabic-Indic digits; direction
// marks; the active currency's symbol or code at either end (so format_amount's output reads back);
// then the usual decimal syntax (sign, one point) without exponent: "1e3" is no amount. Not
// rounded; nullopt when no number.
std::optional<Decimal> parse_amount(const QString& text);

}  // namespace darsova::i18n::currency
