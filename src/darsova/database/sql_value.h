#pragma once
// The values that cross the SQLite boundary and their stored forms: DATETIME as
// "YYYY-MM-DD HH:MM:SS.ffffff" (local wall-clock time, read into clock::wall values), DATE as
// "YYYY-MM-DD", TIME as "HH:MM:SS.ffffff", BOOLEAN as 0/1, amounts as numbers (the nearest
// double) read back as exact decimals.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"

namespace darsova::db {

using SqlValue = std::variant<std::monostate, long long, double, QString>;

QString format_datetime(const QDateTime& v);
QString format_date(const QDate& v);
QString format_time(const QTime& v);
// Read both the program's form (with microseconds) and SQLite's CURRENT_TIMESTAMP form into a
// wall-clock value (see clock::wall); an unreadable text gives an invalid value. The UTF-8 forms
// read a column's text where SQLite holds it, as the mapper does.
QDateTime parse_datetime(const QString& text);
QDateTime parse_datetime(std::string_view text);
QDate parse_date(const QString& text);
QDate parse_date(std::string_view text);
QTime parse_time(const QString& text);
QTime parse_time(std::string_view text);
// An exact decimal from whatever SQLite stored (integer, real or text).
Decimal decimal_from_sql(const SqlValue& v);

inline SqlValue to_sql(std::monostate) {
    return {};
}
inline SqlValue to_sql(std::nullptr_t) {
    return {};
}
inline SqlValue to_sql(bool v) {
    return static_cast<long long>(v ? 1 : 0);
}
inline SqlValue to_sql(int v) {
    return static_cast<long long>(v);
}
inline SqlValue to_sql(long v) {
    return static_cast<long long>(v);
}
inline SqlValue to_sql(long long v) {
    return v;
}
inline SqlValue to_sql(unsigned v) {
    return static_cast<long long>(v);
}
inline SqlValue to_sql(double v) {
    return v;
}
inline SqlValue to_sql(const QString& v) {
    return v;
}
inline SqlValue to_sql(const char* v) {
    return QString::fromUtf8(v);
}
inline SqlValue to_sql(const std::string& v) {
    return QString::fromStdString(v);
}
inline SqlValue to_sql(const QDate& v) {
    return v.isValid() ? SqlValue(format_date(v)) : SqlValue();
}
inline SqlValue to_sql(const QDateTime& v) {
    return v.isValid() ? SqlValue(format_datetime(v)) : SqlValue();
}
inline SqlValue to_sql(const QTime& v) {
    return v.isValid() ? SqlValue(format_time(v)) : SqlValue();
}
inline SqlValue to_sql(const Decimal& v) {
    return v.to_double();
}
inline SqlValue to_sql(const Money& v) {
    return v.decimal().to_double();
}
inline SqlValue to_sql(const SqlValue& v) {
    return v;
}
template <class T>
SqlValue to_sql(const std::optional<T>& v) {
    return v ? to_sql(*v) : SqlValue();
}

// Reading one column of a row into a C++ value; NULL gives the type's empty value (or nullopt).
template <class T>
struct Codec;

template <>
struct Codec<long long> {
    template <class St>
    static long long read(const St& st, int c) {
        return st.column_int64(c);
    }
};
template <>
struct Codec<long> : Codec<long long> {};
template <>
struct Codec<int> {
    template <class St>
    static int read(const St& st, int c) {
        return static_cast<int>(st.column_int64(c));
    }
};
template <>
struct Codec<bool> {
    template <class St>
    static bool read(const St& st, int c) {
        return st.column_int64(c) != 0;
    }
};
template <>
struct Codec<double> {
    template <class St>
    static double read(const St& st, int c) {
        return st.column_double(c);
    }
};
template <>
struct Codec<QString> {
    template <class St>
    static QString read(const St& st, int c) {
        return st.column_text(c);
    }
};
template <>
struct Codec<QDate> {
    template <class St>
    static QDate read(const St& st, int c) {
        return st.is_null(c) ? QDate() : parse_date(st.column_utf8(c));
    }
};
template <>
struct Codec<QDateTime> {
    template <class St>
    static QDateTime read(const St& st, int c) {
        return st.is_null(c) ? QDateTime() : parse_datetime(st.column_utf8(c));
    }
};
template <>
struct Codec<QTime> {
    template <class St>
    static QTime read(const St& st, int c) {
        return st.is_null(c) ? QTime() : parse_time(st.column_utf8(c));
    }
};
template <>
struct Codec<Decimal> {
    template <class St>
    static Decimal read(const St& st, int c) {
        return decimal_from_sql(st.column_value(c));
    }
};
template <class T>
struct Codec<std::optional<T>> {
    template <class St>
    static std::optional<T> read(const St& st, int c) {
        if (st.is_null(c)) return std::nullopt;
        return Codec<T>::read(st, c);
    }
};

template <class T, class St>
T from_sql(const St& st, int col) {
    return Codec<T>::read(st, col);
}

}  // namespace darsova::db
