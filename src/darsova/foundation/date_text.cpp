#include "darsova/foundation/date_text.h"

#include "darsova/config.h"

namespace darsova {

QString date_format() {
    return QString::fromLatin1(config::DATE_FORMAT);
}

QString date_text(const std::optional<QDate>& d) {
    if (!d || !d->isValid()) return {};
    return d->toString(date_format());
}

QString datetime_text(const QDateTime& t, bool seconds) {
    if (!t.isValid()) return {};
    return t.toString(date_format() + (seconds ? QStringLiteral(" HH:mm:ss") : QStringLiteral(" HH:mm")));
}

}  // namespace darsova
