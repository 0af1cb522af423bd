#include "darsova/database/sql_value.h"

#include "darsova/foundation/clock.h"

namespace darsova::db {

QString format_datetime(const QDateTime& v) {
    // The fields as they are, no zone conversion; six digits of microseconds (Qt keeps milliseconds).
    return format_date(v.date()) + u' ' + format_time(v.time());
}

QString format_date(const QDate& v) {
    return v.toString(QStringLiteral("yyyy-MM-dd"));
}

QString format_time(const QTime& v) {
    return v.toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral("000");
}

namespace {
QTime parse_clock(QStringView text) {
    // HH:MM[:SS[.ffffff]]
    if (text.size() < 5) return {};
    bool ok1 = false, ok2 = false, ok3 = true;
    const int h = text.mid(0, 2).toInt(&ok1);
    const int m = text.mid(3, 2).toInt(&ok2);
    int s = 0, ms = 0;
    if (text.size() >= 8) s = text.mid(6, 2).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || text[2] != u':') return {};
    if (text.size() > 9 && text[8] == u'.') {
        QString frac = text.mid(9).toString().left(6);
        while (frac.size() < 6) frac.append(u'0');
        bool ok = false;
        ms = frac.toInt(&ok) / 1000;
        if (!ok) return {};
    }
    return QTime(h, m, s, ms);
}
}  // namespace

QDateTime parse_datetime(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() < 10) return {};
    const QDate d = parse_date(t.left(10));
    if (!d.isValid()) return {};
    if (t.size() == 10) return clock::wall(d);
    const QTime time = parse_clock(QStringView(t).mid(11));
    if (!time.isValid()) return {};
    // A wall-clock value: an hour that the local zone skips or repeats is read as it stands.
    return clock::wall(d, time);
}

namespace {
// Digits at [pos, pos + n), or -1. Dates are read on every row of every list, so this avoids the
// general-purpose format parser.
int digits(QStringView t, qsizetype pos, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = t[pos + i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}
}  // namespace

QDate parse_date(const QString& text) {
    QStringView t = QStringView(text).trimmed();
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-') return {};
    const int y = digits(t, 0, 4), m = digits(t, 5, 2), d = digits(t, 8, 2);
    if (y < 0 || m < 0 || d < 0) return {};
    return QDate(y, m, d);  // invalid when the day does not exist
}

QTime parse_time(const QString& text) {
    return parse_clock(QStringView(text).trimmed());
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
