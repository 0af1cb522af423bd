/*
 * Turns a Value into the text that messages show. text() visits the stored variant and picks a
 * branch by type, sending doubles and clock times through two local helpers. repr() reuses text()
 * for everything except texts, which it quotes and escapes itself. Money and Total are reduced to
 * their decimal on construction, so the visitor has no branch for them.
 */
#include "darsova/foundation/value.h"

#include <charconv>
#include <cmath>
#include <string>

#include "darsova/foundation/money.h"

namespace darsova::i18n {

namespace {

// The shortest text that reads back as the same double, laid out as Python prints a float:
// fixed notation for decimal exponents from -4 to 15 (always with a fraction, "3.0"),
// scientific otherwise ("1e+16", "1e-05").
QString float_text(double v) {
    // Both cases must leave first: to_chars writes them without an exponent, and the search for
    // 'e' below would find nothing.
    if (std::isnan(v)) return QStringLiteral("nan");
    if (std::isinf(v)) return v < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buf[64];
    // Without a precision argument to_chars gives the shortest digits that round-trip. That is at
    // most 17 digits plus sign, point and exponent, well inside 64 bytes.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);  // [-]d[.ddd]e(+|-)dd
    const std::size_t e = sci.find('e');
    const bool negative = sci[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (sci[i] != '.') digits.push_back(sci[i]);
    const int exponent = std::stoi(sci.substr(e + 1));

    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            // 0.00012 arrives as 1.2e-04: digits "12", exponent -4, so three zeros follow the
            // point.
            out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else {
            const auto whole_len = static_cast<std::size_t>(exponent) + 1;
            // 1500 has digits "15" and whole_len 4, giving "15" + "00" + ".0"; 12.5 has digits
            // "125" and whole_len 2, so the point goes after "12".
            if (digits.size() <= whole_len) {
                out += digits + std::string(whole_len - digits.size(), '0') + ".0";
            } else {
                out.append(digits, 0, whole_len).append(1, '.').append(digits, whole_len);
            }
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out.append(1, '.').append(digits, 1);
        const int mag = std::abs(exponent);
        out += exponent < 0 ? "e-" : "e+";
        // The exponent has at least two digits: 5 becomes "05", 16 stays.
        if (mag < 10) out += '0';
        out += std::to_string(mag);
    }
    return QString::fromStdString(out);
}

// ".ffffff" when the time is not on the second (Qt keeps milliseconds).
QString clock_text(const QTime& t) {
    QString s = t.toString(QStringLiteral("HH:mm:ss"));
    // Milliseconds are scaled to microseconds and zero-padded to six places: 7 ms gives ".007000".
    if (t.msec() != 0) s += u'.' + QStringLiteral("%1").arg(t.msec() * 1000, 6, 10, QLatin1Char('0'));
    return s;
}

}  // namespace

Value::Value(const Money& v) : v_(v.decimal()) {}
Value::Value(const Total& v) : v_(v.decimal()) {}

QString Value::text() && {
    // Moving leaves the stored text unspecified, hence only on an expiring Value; other types take
    // the const overload.
    if (auto* s = std::get_if<QString>(&v_)) return std::move(*s);
    return std::as_const(*this).text();
}

QString Value::text() const& {
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return QStringLiteral("None");
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? QStringLiteral("True") : QStringLiteral("False");
            } else if constexpr (std::is_same_v<T, long long>) {
                return QString::number(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return float_text(v);
            } else if constexpr (std::is_same_v<T, Decimal>) {
                return v.to_qstring();
            } else if constexpr (std::is_same_v<T, QString>) {
                return v;
            } else if constexpr (std::is_same_v<T, QDate>) {
                // An invalid date reads "None", yet is_none() stays false for it because that
                // tests the stored type.
                return v.isValid() ? v.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("None");
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                if (!v.isValid()) return QStringLiteral("None");
                return v.date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' + clock_text(v.time());
            } else {
                // A type added to the variant without its own branch stops compilation here.
                static_assert(std::is_same_v<T, QTime>);
                return v.isValid() ? clock_text(v) : QStringLiteral("None");
            }
        },
        v_);
}

QString Value::repr() const {
    if (!is_text()) return text();
    const QString& s = std::get<QString>(v_);
    QString out;
    out.reserve(s.size() + 2);
    out += u'\'';
    // The backslash is escaped along with the quote, so an escape in the result cannot be confused
    // with a backslash in the text. Control characters other than these three pass unchanged.
    for (const QChar c : s) {
        switch (c.unicode()) {
            case u'\'':
                out += QStringLiteral("\\'");
                break;
            case u'\\':
                out += QStringLiteral("\\\\");
                break;
            case u'\n':
                out += QStringLiteral("\\n");
                break;
            case u'\r':
                out += QStringLiteral("\\r");
                break;
            case u'\t':
                out += QStringLiteral("\\t");
                break;
            default:
                out += c;
        }
    }
    out += u'\'';
    return out;
}

}  // namespace darsova::i18n
