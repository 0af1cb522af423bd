#include "darsova/services/common.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "darsova/foundation/errors.h"
#include "darsova/foundation/text.h"

namespace darsova::services::common {

namespace {

BusinessError invalid_amount(const i18n::Value& value) {
    return BusinessError(QStringLiteral("errors.invalid_amount"), {{QStringLiteral("value"), value}});
}

bool is_identifier(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    for (const char* p = name; *p != '\0'; ++p) {
        const char c = *p;
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(p != name && c >= '0' && c <= '9')) return false;
    }
    return true;
}

// A whole number in ASCII digits, with white space around it and an optional plus sign.
int whole_number(const QString& part) {
    QString t = part.trimmed();
    if (t.startsWith(u'+')) t.remove(0, 1);
    if (t.isEmpty() || t.size() > 9)
        throw std::invalid_argument("not a month key part: " + part.toStdString());
    int n = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9') throw std::invalid_argument("not a month key part: " + part.toStdString());
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

}  // namespace

Decimal money(const i18n::Value& value) {
    if (value.is_none()) return ZERO_AMOUNT;
    std::optional<Decimal> amount;
    if (const auto* d = std::get_if<Decimal>(&value.variant())) {
        amount = *d;
    } else if (const auto* f = std::get_if<double>(&value.variant())) {
        // A number handed over as such (a workbook's cell): its shortest decimal form, read without
        // going through a text that may be written with an exponent (1e-05).
        try {
            amount = Decimal::from_double(*f);
        } catch (const DecimalError&) {  // not a finite number
        }
    } else {
        const QString text = value.text();  // digits, or the shortest round-trip form of a double
        if (value.is_text() && text.isEmpty()) return ZERO_AMOUNT;
        amount = parse_amount(text);
    }
    if (!amount) throw invalid_amount(value);
    std::optional<Decimal> rounded;
    try {
        rounded = amount->quantize(2, Rounding::HalfUp);
    } catch (const DecimalError&) {  // beyond the decimal range at two decimals
    }
    // Checked before anything is stored: a wider amount would be stored approximately (the column
    // goes through a double) and break every sum that includes it.
    if (!rounded || rounded->abs() > MAX_AMOUNT) throw amount_too_large();
    return *rounded;
}

Decimal positive_money(const i18n::Value& value) {
    Decimal amount = money(value);
    if (amount.sign() <= 0) throw BusinessError(QStringLiteral("errors.amount_must_be_positive"));
    return amount;
}

Decimal positive_money(const Money& amount) {
    if (amount.sign() <= 0) throw BusinessError(QStringLiteral("errors.amount_must_be_positive"));
    return amount.decimal();
}

QString next_code(db::Session& s, const char* table, const QString& prefix, int width, const char* column) {
    if (!is_identifier(table) || !is_identifier(column))
        throw std::invalid_argument("next_code: table and column must be plain identifiers");
    // The codes under the prefix are exactly the texts from "<prefix>-" up to, not including,
    // "<prefix>." ('.' follows '-'). Only suffixes made of digits count; the highest number is
    // taken, not the highest text, which would stop at V-99 once V-100 exists.
    //
    // Digit suffixes of one length compare as numbers in text order, so the highest number is the
    // highest code of one of the lengths present: each length is probed, longest first, and the
    // probing stops at the first length whose highest suffix does not start with 0 (no shorter
    // suffix can exceed it). The index on (length, code) that the growing tables carry answers each
    // probe without reading every code of the prefix, which would make numbering a whole month of
    // invoices or a year of receipts quadratic; without it the same queries are merely slower.
    const std::string col = std::string("\"") + column + "\"";
    const std::string from_table = std::string(" FROM \"") + table + "\" ";
    const std::string longest_sql = "SELECT length(" + col + ")" + from_table + "WHERE length(" + col +
                                    ") > ?1 AND length(" + col + ") < ?2 ORDER BY length(" + col +
                                    ") DESC LIMIT 1";
    const std::string probe_sql = "SELECT CAST(substr(" + col + ", ?1 + 1) AS INTEGER), substr(" + col +
                                  ", ?1 + 1, 1)" + from_table + "WHERE length(" + col + ") = ?2 AND " + col +
                                  " >= ?3 AND " + col + " < ?4 AND substr(" + col +
                                  ", ?1 + 1) NOT GLOB '*[^0-9]*' ORDER BY " + col + " DESC LIMIT 1";
    const QString from = prefix + u'-';
    const QString to = prefix + u'.';
    // Lengths in characters, as the database counts them.
    const long long base = s.scalar<long long>("SELECT length(?)", from).value_or(0);
    long long highest = 0;
    long long shorter_than = std::numeric_limits<long long>::max();
    while (const auto length = s.scalar<long long>(longest_sql, base, shorter_than)) {
        shorter_than = *length;
        auto st = s.prepare(probe_sql);
        st.bind_all(base, *length, from, to);
        if (!st.step()) continue;
        highest = std::max(highest, st.column_int64(0));
        if (st.column_text(1) != QLatin1String("0")) break;
    }
    if (highest == std::numeric_limits<long long>::max())
        throw std::overflow_error("next_code: numbering exhausted for " + prefix.toStdString());
    return from + QString::number(highest + 1).rightJustified(width, u'0');
}

QString month_key(const QDate& d) {
    if (!d.isValid()) throw std::invalid_argument("month_key: invalid date");
    return QStringLiteral("%1-%2")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'));
}

QString month_key(const QDateTime& d) {
    return month_key(d.date());
}

std::vector<QString> iter_months(const QDate& start, const QDate& end) {
    std::vector<QString> out;
    int y = start.year(), m = start.month();
    const int last = end.year() * 12 + end.month();
    while (y * 12 + m <= last) {
        out.push_back(month_key(QDate(y, m, 1)));
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return out;
}

std::pair<QDate, QDate> month_bounds(const QString& mois) {
    const QStringList parts = mois.split(u'-');
    if (parts.size() != 2) throw std::invalid_argument("not a month key: " + mois.toStdString());
    const int year = whole_number(parts[0]);
    const int month = whole_number(parts[1]);
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        throw std::invalid_argument("month out of range: " + mois.toStdString());
    const QDate first(year, month, 1);
    return {first, QDate(year, month, first.daysInMonth())};
}

QDate due_date(const QString& mois, int day) {
    const auto [first, last] = month_bounds(mois);
    const int d = std::min(std::max(day, 1), last.day());
    return QDate(first.year(), first.month(), d);
}

QString require_month_key(const QString& mois) {
    const auto digit = [&](qsizetype i) { return mois[i] >= u'0' && mois[i] <= u'9'; };
    const bool shaped = mois.size() == 7 && mois[4] == u'-' && digit(0) && digit(1) && digit(2) && digit(3) &&
                        digit(5) && digit(6);
    const int month = shaped ? (mois[5].unicode() - u'0') * 10 + (mois[6].unicode() - u'0') : 0;
    if (month < 1 || month > 12 || (shaped && mois.left(4) == QLatin1String("0000")))
        throw BusinessError(QStringLiteral("errors.invalid_month"), {{QStringLiteral("value"), mois}});
    return mois;
}

QDate require_date(const QDate& day) {
    if (!day.isValid()) throw BusinessError(QStringLiteral("errors.invalid_date"));
    return day;
}

QString require_text(const std::optional<QString>& value, const QString& field) {
    const QString text = value ? darsova::text::strip(*value) : QString();
    if (text.isEmpty())
        throw BusinessError(QStringLiteral("errors.field_required"), {{QStringLiteral("field"), field}});
    return text;
}

QString require_text(const QString& value, const QString& field) {
    return require_text(std::optional<QString>(value), field);
}

QString require_text(const char* value, const QString& field) {
    return require_text(value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt, field);
}

std::optional<QString> trimmed_or_none(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    QString t = value->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

std::optional<QDate> valid_or_none(const std::optional<QDate>& day) {
    if (day && day->isValid()) return day;
    return std::nullopt;
}

QString like_contains(const QString& text) {
    QString out = QStringLiteral("%");
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') out += u'\\';
        out += c;
    }
    return out + u'%';
}

}  // namespace darsova::services::common
