#include "darsova/foundation/date_text.h"

#include <iterator>
#include <string_view>

#include "darsova/config.h"

namespace darsova {

QString date_format() {
    return QString::fromLatin1(config::DATE_FORMAT);
}

QString date_text(const std::optional<QDate>& d) {
    if (!d || !d->isValid()) return {};
    // A list writes one date a row: the usual day/month/year form is put together digit by digit
    // instead of parsing the format again for each.
    if (std::string_view(config::DATE_FORMAT) == "dd/MM/yyyy" && d->year() >= 1000 && d->year() <= 9999) {
        const int parts[] = {d->day() / 10,    d->day() % 10,        -1,
                             d->month() / 10,  d->month() % 10,      -1,
                             d->year() / 1000, d->year() / 100 % 10, d->year() / 10 % 10,
                             d->year() % 10};
        QString out(static_cast<qsizetype>(std::size(parts)), Qt::Uninitialized);
        for (std::size_t i = 0; i < std::size(parts); ++i)
            out[static_cast<qsizetype>(i)] = parts[i] < 0 ? QChar(u'/') : QChar(u'0' + parts[i]);
        return out;
    }
    return d->toString(date_format());
}

QString datetime_text(const QDateTime& t, bool seconds) {
    if (!t.isValid()) return {};
    return t.toString(date_format() + (seconds ? QStringLiteral(" HH:mm:ss") : QStringLiteral(" HH:mm")));
}

}  // namespace darsova
