#pragma once
// One-line JSON in the caller's key order, as the audit details and pay snapshots are stored:
// ", " between items, ": " after keys, non-ASCII characters written as themselves. Amounts are
// written as strings of their decimal text, dates as YYYY-MM-DD, date-times in ISO 8601.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"

namespace darsova {

using Json = nlohmann::ordered_json;

// The one-line form described above.
std::string json_line(const Json& value);
QString json_line_q(const Json& value);
// Indented form (indent 2) for files that ask for it.
std::string json_pretty(const Json& value);

inline void to_json(Json& j, const Decimal& d) {
    j = d.to_string();
}
inline void to_json(Json& j, const Money& m) {
    j = m.to_string();
}
inline void to_json(Json& j, const Total& t) {
    j = t.to_string();
}

// A list of identifiers as one JSON array text, bound as a single SQL parameter and read back
// with json_each(?), so that a list of any length is one statement. Written digit by digit: lists
// of tens of thousands of identifiers pass through here.
template <class Ids>
QString json_ids(const Ids& ids) {
    std::string out = "[";
    char digits[24];
    for (const auto id : ids) {
        if (out.size() > 1) out += ',';
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(id)).ptr;
        out.append(digits, end);
    }
    out += ']';
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString iso_date(const QDate& d);
// YYYY-MM-DDTHH:MM:SS, plus .ffffff when the fraction is not zero.
QString iso_datetime(const QDateTime& dt);

}  // namespace darsova

namespace nlohmann {
template <>
struct adl_serializer<QString> {
    static void to_json(ordered_json& j, const QString& s) { j = s.toStdString(); }
    static void to_json(json& j, const QString& s) { j = s.toStdString(); }
    static void from_json(const ordered_json& j, QString& s) {
        s = QString::fromStdString(j.get<std::string>());
    }
    static void from_json(const json& j, QString& s) { s = QString::fromStdString(j.get<std::string>()); }
};
template <>
struct adl_serializer<QDate> {
    template <class J>
    static void to_json(J& j, const QDate& d) {
        if (d.isValid())
            j = darsova::iso_date(d).toStdString();
        else
            j = nullptr;
    }
};
template <>
struct adl_serializer<QDateTime> {
    template <class J>
    static void to_json(J& j, const QDateTime& d) {
        if (d.isValid())
            j = darsova::iso_datetime(d).toStdString();
        else
            j = nullptr;
    }
};
template <class T>
struct adl_serializer<std::optional<T>> {
    template <class J>
    static void to_json(J& j, const std::optional<T>& v) {
        if (v)
            j = *v;
        else
            j = nullptr;
    }
};
}  // namespace nlohmann
