#include "darsova/i18n/wording.h"

#include "darsova/foundation/decimal.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"

namespace darsova::i18n {

QString count_text(long long n) {
    return currency::written_number(Decimal(n), 0, QChar(0x00A0));
}

QString list_separator() {
    return is_rtl() ? QStringLiteral("\u060C ") : QStringLiteral(", ");
}

QString list_join(const QStringList& items) {
    return items.join(list_separator());
}

bool elides(QStringView word) {
    // The first two letters, accents and case aside.
    QString letters;
    for (const QChar c : word) {
        if (!c.isLetter()) {
            if (letters.isEmpty() && (c.isDigit() || c.isPunct() || c.isSpace())) return false;
            continue;
        }
        letters += QString(c).normalized(QString::NormalizationForm_D).at(0).toLower();
        if (letters.size() == 2) break;
    }
    if (letters.isEmpty()) return false;
    static const QString vowels = QStringLiteral("aeiou");
    const QChar first = letters.at(0);
    const bool second_vowel = letters.size() > 1 && (vowels.contains(letters.at(1)) || letters.at(1) == u'y');
    if (vowels.contains(first)) return true;
    // A y before a vowel is a consonant ("de Youssef"), before a consonant a vowel ("d’Yves"); an h
    // before a vowel is taken as mute ("d’Hélène"), as most French words and names have it.
    if (first == u'y') return letters.size() > 1 && !second_vowel;
    if (first == u'h') return second_vowel;
    return false;
}

}  // namespace darsova::i18n
