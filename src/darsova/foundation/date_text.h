#pragma once
// The one written form of a date, on screens and in documents, exports and messages alike: the
// configured format (config::DATE_FORMAT, day/month/year), a time after it as "HH:mm".
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace darsova {

// The configured format, for a date field that types it.
QString date_format();
// None or an invalid date gives the empty text.
QString date_text(const std::optional<QDate>& d);
// The date and "HH:mm", with ":ss" when asked; an invalid moment gives the empty text.
QString datetime_text(const QDateTime& t, bool seconds = false);

}  // namespace darsova
