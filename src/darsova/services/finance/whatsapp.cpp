/*
 * Turns a phone number as typed and a message into a click-to-chat link, and builds the message
 * texts from translation keys. The two halves meet only in the caller, which passes a finished
 * text to link. There the number is normalised first, and without a usable one no link is made.
 * Nothing here sends a message or keeps state between calls.
 */
#include "darsova/services/finance/whatsapp.h"

#include <QByteArray>
#include <QChar>

#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"

namespace darsova::services::finance {

std::optional<QString> international_phone(const std::optional<QString>& raw) {
    // Digits typed in another script (Arabic-Indic, Extended Arabic-Indic, ...) would otherwise
    // reach the link as they are, and the messaging service reads no such number.
    QString digits;
    // Walks whole code points, since digits of some scripts lie outside the 16-bit range and would
    // be split into surrogates by a QChar loop.
    for (const char32_t c : raw.value_or(QString()).toUcs4()) {
        if (QChar::category(c) != QChar::Number_DecimalDigit) continue;
        const int value = QChar::digitValue(c);
        if (value < 0 || value > 9) continue;
        digits.append(QChar(u'0' + value));
    }
    if (digits.isEmpty()) return std::nullopt;
    // Must run before the single-zero rule: "00212612345678" becomes "212612345678" here, whereas
    // replacing its first zero would give "2120212612345678". A national "0612345678" skips this
    // step and becomes "212612345678" in the next.
    if (digits.startsWith(QLatin1String("00"))) digits.remove(0, 2);
    if (digits.startsWith(QLatin1Char('0'))) digits.replace(0, 1, QLatin1String(MOROCCO_CODE));
    // The length is taken after the prefix is rewritten, so "0612345" counts as the nine digits
    // "212612345" and is refused.
    if (digits.size() < 10) return std::nullopt;
    return digits;
}

namespace {

bool unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// Encodes byte by byte, so "é" (C3 A9 in UTF-8) gives "%C3%A9", and an "&" in the message becomes
// "%26" instead of ending the text parameter.
QString percent_encoded(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (unreserved(c)) {
            out.append(QLatin1Char(c));
            continue;
        }
        // Where char is signed, bytes from 0x80 up are negative and would index outside hex
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        out.append(QLatin1Char('%'));
        out.append(QLatin1Char(hex[byte >> 4]));
        out.append(QLatin1Char(hex[byte & 0x0F]));
    }
    return out;
}

}  // namespace

std::optional<QString> link(const std::optional<QString>& phone, const QString& text) {
    const auto number = international_phone(phone);
    if (!number) return std::nullopt;
    return QLatin1String(CHAT_BASE_URL) + *number + QStringLiteral("?text=") + percent_encoded(text);
}

QString late_payment_text(const QString& student, const Money& amount, const QString& months,
                          const QString& centre) {
    return i18n::tr("whatsapp.late_payment", {{"student", student},
                                              {"amount", i18n::currency::format_amount(amount)},
                                              {"months", months},
                                              {"centre", centre}});
}

QString month_start_text(const QString& student, const QString& month, const Money& amount,
                         const QString& due, const QString& centre) {
    return i18n::tr("whatsapp.month_start", {{"student", student},
                                             {"month", month},
                                             {"amount", i18n::currency::format_amount(amount)},
                                             {"due", due},
                                             {"centre", centre}});
}

// The count goes to the translation as a number, not as formatted text.
QString absence_text(const QString& student, int count, const QString& centre) {
    return i18n::tr("whatsapp.absence", {{"student", student}, {"count", count}, {"centre", centre}});
}

}  // namespace darsova::services::finance
