#pragma once
// Messages prepared for WhatsApp and sent by a person: the recipient's number in the
// international form the service expects, the click-to-chat link that carries the recipient and
// the text, and the texts of late-payment reminders, month-start notices and absence alerts.
// Pure functions: no database, no actor, no audit record.
#include <QString>
#include <optional>

#include "darsova/foundation/money.h"

namespace darsova::services::finance {

// The country calling code that replaces the leading "0" of a national number.
inline constexpr const char* MOROCCO_CODE = "212";
// The click-to-chat address; the recipient's number is appended as the last part of its path.
inline constexpr const char* CHAT_BASE_URL = "https://wa.me/";

// The number as digits only, international, without a plus sign: decimal digits of any script
// become ASCII digits, everything else goes; a leading "00" is dropped, then a leading "0" becomes
// MOROCCO_CODE. None when fewer than 10 digits are left.
std::optional<QString> international_phone(const std::optional<QString>& raw);

// CHAT_BASE_URL, the international number, "?text=" and the text percent-encoded from UTF-8
// (letters, digits, "-", ".", "_", "~" and "/" stay as they are). None when the number gives none.
std::optional<QString> link(const std::optional<QString>& phone, const QString& text);

// The message texts in the current language; the amount shown as every screen shows it
// (i18n::currency::format_amount), the other values come already formatted for display.
QString late_payment_text(const QString& student, const Money& amount, const QString& months,
                          const QString& centre);
QString month_start_text(const QString& student, const QString& month, const Money& amount,
                         const QString& due, const QString& centre);
QString absence_text(const QString& student, int count, const QString& centre);

}  // namespace darsova::services::finance
