#include "darsova/database/sql_value.h"

#include <algorithm>
#include <cstddef>

#include "darsova/foundation/clock.h"

namespace darsova::db {

namespace {

// Every row written carries two or three of these texts (its time stamps, the journal's moment):
// Qt's formatting by pattern was a fifth of an insert, so the fixed forms are written digit by
// digit. What Qt's patterns would give is the reference; a year outside 1..9999 (which the
// fixed form cannot hold in four digits) and an invalid value still go through them.
bool fixed_year(const QDate& d) {
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

char16_t* put_digits(char16_t* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// "YYYY-MM-DD" at out; returns the position after it.
char16_t* put_date(char16_t* out, const QDate& d) {
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    out = put_digits(out, y, 4);
    *out++ = u'-';
    out = put_digits(out, m, 2);
    *out++ = u'-';
    return put_digits(out, day, 2);
}

// "HH:MM:SS.ffffff" at out (milliseconds, then three zeros); returns the position after it.
char16_t* put_time(char16_t* out, const QTime& t) {
    out = put_digits(out, t.hour(), 2);
    *out++ = u':';
    out = put_digits(out, t.minute(), 2);
    *out++ = u':';
    out = put_digits(out, t.second(), 2);
    *out++ = u'.';
    return put_digits(out, t.msec() * 1000, 6);
}

char16_t* units(QString& s) {
    return reinterpret_cast<char16_t*>(s.data());
}

QString qt_date(const QDate& v) {
    return v.toString(QStringLiteral("yyyy-MM-dd"));
}

QString qt_time(const QTime& v) {
    return v.toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral("000");
}

}  // namespace

QString format_datetime(const QDateTime& v) {
    // The fields as they are, no zone conversion; six digits of microseconds (Qt keeps milliseconds).
    const QDate d = v.date();
    const QTime t = v.time();
    if (!fixed_year(d) || !t.isValid()) return format_date(d) + u' ' + format_time(t);
    QString out(26, Qt::Uninitialized);
    char16_t* p = put_date(units(out), d);
    *p++ = u' ';
    put_time(p, t);
    return out;
}

QString format_date(const QDate& v) {
    if (!fixed_year(v)) return qt_date(v);
    QString out(10, Qt::Uninitialized);
    put_date(units(out), v);
    return out;
}

QString format_time(const QTime& v) {
    if (!v.isValid()) return qt_time(v);
    QString out(15, Qt::Uninitialized);
    put_time(units(out), v);
    return out;
}

namespace {

// The code unit at i of an ASCII (UTF-8) or UTF-16 text.
char16_t unit(std::string_view t, std::size_t i) {
    return static_cast<unsigned char>(t[i]);
}
char16_t unit(QStringView t, qsizetype i) {
    return t[i].unicode();
}

std::string_view trimmed(std::string_view t) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    return t;
}
QStringView trimmed(QStringView t) {
    return t.trimmed();
}

std::string_view from(std::string_view t, std::size_t pos) {
    return t.substr(pos);
}
QStringView from(QStringView t, qsizetype pos) {
    return t.sliced(pos);
}

// Digits at [pos, pos + n), or -1. Dates and times are read on every row of every list, so this
// reads the stored text where it lies: no copy, no general-purpose parser.
template <class View>
int digits(View t, std::size_t pos, std::size_t n) {
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = unit(t, pos + i);
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// YYYY-MM-DD at the start of a trimmed text.
template <class View>
QDate date_in(View t) {
    if (t.size() < 10 || unit(t, 4) != u'-' || unit(t, 7) != u'-') return {};
    const int y = digits(t, 0, 4), m = digits(t, 5, 2), d = digits(t, 8, 2);
    if (y < 0 || m < 0 || d < 0) return {};
    return QDate(y, m, d);  // invalid when the day does not exist
}

// HH:MM[:SS[.ffffff]]; a longer fraction is cut to microseconds, and milliseconds are kept.
template <class View>
QTime clock_in(View t) {
    if (t.size() < 5 || unit(t, 2) != u':') return {};
    const int h = digits(t, 0, 2), m = digits(t, 3, 2);
    const int s = t.size() >= 8 ? digits(t, 6, 2) : 0;
    if (h < 0 || m < 0 || s < 0) return {};
    int ms = 0;
    if (t.size() > 9 && unit(t, 8) == u'.') {
        const std::size_t n = std::min<std::size_t>(t.size() - 9, 6);
        int micro = digits(t, 9, n);
        if (micro < 0) return {};
        for (std::size_t i = n; i < 6; ++i) micro *= 10;
        ms = micro / 1000;
    }
    return QTime(h, m, s, ms);
}

template <class View>
QDateTime datetime_in(View t) {
    t = trimmed(t);
    if (t.size() < 10) return {};
    const QDate d = date_in(t);
    if (!d.isValid()) return {};
    if (t.size() == 10) return clock::wall(d);
    const QTime time = clock_in(from(t, 11));
    if (!time.isValid()) return {};
    // A wall-clock value: an hour that the local zone skips or repeats is read as it stands.
    return clock::wall(d, time);
}

}  // namespace

QDateTime parse_datetime(const QString& text) {
    return datetime_in(QStringView(text));
}
QDateTime parse_datetime(std::string_view text) {
    return datetime_in(text);
}

QDate parse_date(const QString& text) {
    return date_in(trimmed(QStringView(text)));
}
QDate parse_date(std::string_view text) {
    return date_in(trimmed(text));
}

QTime parse_time(const QString& text) {
    return clock_in(trimmed(QStringView(text)));
}
QTime parse_time(std::string_view text) {
    return clock_in(trimmed(text));
}

Decimal decimal_from_sql(const SqlValue& v) {
    if (const auto* i = std::get_if<long long>(&v)) return Decimal(*i);
    if (const auto* d = std::get_if<double>(&v)) return Decimal::from_double(*d);
    if (const auto* s = std::get_if<QString>(&v)) {
        if (auto p = Decimal::parse(*s)) return *p;
        throw DecimalError("not a number in an amount column: " + s->toStdString());
    }
    return Decimal();
}

}  // namespace darsova::db
