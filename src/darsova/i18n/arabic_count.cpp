/*
 * Builds Arabic count phrases and substitutes them for tokens in catalogue texts. expand() finds
 * each token, looks up its parameter and noun, and hands both to count_phrase(), which converts
 * the value to a whole number, picks the noun form and writes the number when the form needs one.
 * Bad nouns and bad counts both surface as std::invalid_argument. Apart from the compiled token
 * pattern there is no state, and the nouns come from the constant table NOUNS.
 */
#include "darsova/i18n/arabic_count.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <variant>

namespace darsova::i18n::arabic_count {

namespace {

// The match is exact and case-sensitive. The pointer refers to the constant table, so it stays
// valid for the whole run.
const Noun* find_noun(const QString& key) {
    for (const Noun& n : NOUNS)
        if (key == QLatin1String(n.key)) return &n;
    return nullptr;
}

const Noun& noun_or_throw(const QString& key) {
    if (const Noun* n = find_noun(key)) return *n;
    throw std::invalid_argument("nom inconnu : " + key.toStdString());
}

[[noreturn]] void not_a_count(const QString& shown) {
    throw std::invalid_argument("nombre entier attendu : " + shown.toStdString());
}

// A decimal whole number in text: optional sign, decimal digits of any script, blanks around, and
// the thousands grouped as screens write them (a no-break or a narrow no-break space between two
// digits; a plain space is not a count's).
long long parse_count(const QString& raw) {
    const QString s = raw.trimmed();
    // Code points rather than UTF-16 units, so that a digit outside the basic plane is one
    // element.
    const QList<uint> cps = s.toUcs4();
    qsizetype i = 0;
    bool negative = false;
    if (i < cps.size() && (cps[i] == '+' || cps[i] == '-')) negative = cps[i++] == '-';
    // Refuses an empty text and a lone sign.
    if (i == cps.size()) not_a_count(raw);
    // Accumulated as a negative number so that the most negative value fits.
    constexpr long long lowest = std::numeric_limits<long long>::min();
    long long acc = 0;
    for (; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        const bool separator = c == 0x00A0 || c == 0x202F;
        // A separator counts only with a digit on both sides; the length of the groups is not
        // checked.
        if (separator && i > 0 && i + 1 < cps.size() && QChar::isDigit(cps[i - 1]) &&
            QChar::isDigit(cps[i + 1]))
            continue;
        if (!QChar::isDigit(c)) not_a_count(raw);
        const int d = QChar::digitValue(c);
        // Tested before the multiplication, which would otherwise overflow. With acc at
        // -922337203685477580, a digit 8 gives exactly the lowest value and passes, while a 9 is
        // refused.
        if (acc < (lowest + d) / 10) not_a_count(raw);
        acc = acc * 10 - d;
    }
    if (negative) return acc;
    // 2^63 without a minus sign fits only as a negative number, so negating it would overflow.
    if (acc == lowest) not_a_count(raw);
    return -acc;
}

long long to_count(const Value& value) {
    return std::visit(
        [&](const auto& v) -> long long {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, long long>) {
                return v;
            } else if constexpr (std::is_same_v<T, double>) {
                // Truncated toward zero; 2^63 is the first double beyond the range.
                const double t = std::trunc(v);
                // Casting an out-of-range double is undefined behaviour, so NaN, infinities and
                // large values stop here. The lower bound itself is allowed because -2^63 is
                // exact.
                if (!std::isfinite(t) || t < -9223372036854775808.0 || t >= 9223372036854775808.0)
                    not_a_count(value.text());
                return static_cast<long long>(t);
            } else if constexpr (std::is_same_v<T, Decimal>) {
                try {
                    return v.to_int64();
                } catch (const DecimalError&) {
                    // Translated so that callers meet the same exception type for every bad count.
                    not_a_count(value.text());
                }
            } else if constexpr (std::is_same_v<T, QString>) {
                return parse_count(v);
            } else {
                // None, booleans, dates and times are no counts; true is not taken as 1.
                not_a_count(value.text());
            }
        },
        value.variant());
}

// Digits grouped by three from the right with a plain space, minus sign in front.
QString shown_number(long long n) {
    // Negated in unsigned arithmetic, because the lowest long long has no positive counterpart.
    const unsigned long long mag =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    const std::string digits = std::to_string(mag);
    QString out;
    if (n < 0) out += u'-';
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever a multiple of three digits remains: 1234 breaks before the 2.
        // parse_count() does not read this form back, since it refuses plain spaces inside a
        // number and the isolate marks.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += u' ';
        out += QLatin1Char(digits[i]);
    }
    return QChar(NUMBER_OPEN) + out + QChar(NUMBER_CLOSE);
}

// The first parameter wins when a name is given twice. The pointer is valid only as long as params
// is.
const Value* find_param(const Params& params, const QString& name) {
    for (const auto& [n, v] : params)
        if (n == name) return &v;
    return nullptr;
}

}  // namespace

bool is_noun(const QString& noun) {
    return find_noun(noun) != nullptr;
}

NounForms form(const QString& noun, const QString& gender) {
    const Noun& entry = noun_or_throw(noun);
    if (gender.size() == 1) {
        // Bounded by gender_count, because the second slot of a one-gender noun holds null
        // pointers. "driver" with "f" therefore falls through to its masculine forms.
        for (std::size_t i = 0; i < entry.gender_count; ++i)
            if (gender.at(0) == QLatin1Char(entry.genders[i].gender)) return entry.genders[i].forms;
    }
    return entry.genders[0].forms;
}

QString count_phrase(const Value& n, const QString& noun, const QString& gender) {
    // Called for its exception alone: an unknown noun must be reported before a bad count.
    noun_or_throw(noun);
    const long long count = to_count(n);
    const NounForms f = form(noun, gender);
    const auto u = [](const char* s) { return QString::fromUtf8(s); };

    if (count == 0) return QStringLiteral("لا يوجد ") + u(f.plural);
    if (count == 1) return u(f.singular) + u' ' + u(f.one);
    if (count == 2) return u(f.dual);

    // Adding 100 keeps the remainder in 0..99 for negative counts too: 103 gives 3 (plural), 111
    // gives 11 (accusative), 100 to 102 give 0 to 2 (singular), and -1 gives 99 (accusative).
    const long long rest = ((count % 100) + 100) % 100;
    const char* noun_form = f.singular;
    if (rest >= 3 && rest <= 10)
        noun_form = f.plural;
    else if (rest >= 11)
        noun_form = f.accusative;
    return shown_number(count) + u' ' + u(noun_form);
}

QString expand(const QString& text, const Params& params) {
    static const QRegularExpression token(QStringLiteral(R"(\{(\w+):(\w+)(?::([mf]))?\})"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    qsizetype last = 0;
    // Matching runs over the original text, so an inserted phrase is never scanned for tokens.
    auto it = token.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const Value* value = find_param(params, m.captured(1));
        const QString noun = m.captured(2);
        if (value == nullptr || !is_noun(noun)) {
            out += m.captured(0);
            continue;
        }
        // Without a gender part the third capture is empty, and form() takes the noun's first
        // gender.
        out += count_phrase(*value, noun, m.captured(3));
    }
    out += QStringView(text).mid(last);
    return out;
}

}  // namespace darsova::i18n::arabic_count
