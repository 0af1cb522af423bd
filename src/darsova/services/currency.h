#pragma once
// The twelve currencies a centre may work in, the one process-wide display currency, the display
// of amounts in French and Arabic, and the lock that freezes the currency once money is recorded.
// The currency is a display choice only: changing it never converts an amount.
#include <QString>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/value.h"
#include "darsova/services/money.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::currency {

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
inline constexpr const char* SETTING_KEY = "app.monnaie";
inline constexpr const char* LOCK_KEY = "app.monnaie_fixee";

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

// Amount: an exact decimal, a whole or floating-point number, or a decimal number as text; none
// gives the empty text. Text that is not a finite decimal number throws DecimalError.
// The screen form: written_number with no-break spaces (a number never breaks over two lines),
// then a space and the symbol; in Arabic the number sits between left-to-right marks.
QString format_amount(const i18n::Value& amount, const QString& code = {});
QString format_amount(const Money& amount, const QString& code = {});
// The same number without the symbol and without marks.
QString format_number(const i18n::Value& amount, const QString& code = {});

bool has_financial_data(db::Session& s);
bool is_locked(db::Session& s);
void set_first_choice(db::Session& s, const QString& code);
QString load_active(db::Session& s);
void save_active(db::Session& s, const Actor& actor, const QString& code);

}  // namespace darsova::services::currency
