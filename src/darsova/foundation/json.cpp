/*
 * Turns JSON values and Qt dates into text. json_line() walks the value through the recursive
 * write(), which places brackets and separators itself and leaves keys and scalars to dump(),
 * while json_pretty() hands the whole value to dump().
 */
#include "darsova/foundation/json.h"

namespace darsova {
namespace {
// dump(-1) puts no space after commas and colons, so containers are walked here: {"a":[1,2]} comes
// out as {"a": [1, 2]}.
void write(const Json& v, std::string& out) {
    if (v.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [k, item] : v.items()) {
            if (!first) out += ", ";
            first = false;
            out += Json(k).dump(-1, ' ', false);
            out += ": ";
            write(item, out);
        }
        out += '}';
    } else if (v.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : v) {
            if (!first) out += ", ";
            first = false;
            write(item, out);
        }
        out += ']';
    } else {
        // Strings keep non-ASCII characters as they are; invalid UTF-8 is replaced, not fatal.
        out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}
}  // namespace

std::string json_line(const Json& value) {
    std::string out;
    write(value, out);
    return out;
}

QString json_line_q(const Json& value) {
    return QString::fromStdString(json_line(value));
}

std::string json_pretty(const Json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

// An invalid date gives an empty text.
QString iso_date(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString iso_datetime(const QDateTime& dt) {
    QString s = dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const int ms = dt.time().msec();
    // Milliseconds become six-digit microseconds: 45 ms is 45000, written .045000.
    if (ms != 0) s += QStringLiteral(".%1").arg(ms * 1000, 6, 10, QLatin1Char('0'));
    return s;
}

}  // namespace darsova
