/*
 * Turns a stored JSON text into one readable line. The members of the object are walked in turn,
 * and each value goes through a recursive formatter that passes strings to a second one, which
 * recognises amounts, dates and moments by their shape alone. Text that is not a JSON object comes
 * back unchanged.
 */
#include "darsova/ui/modules/students/history_details.h"

#include <QRegularExpression>
#include <QStringList>

#include "darsova/foundation/decimal.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::students {

namespace {

const QString DASH = QStringLiteral("\u2014");

// A stored text as shown: amounts are written as their decimal text with two places, dates and
// moments in ISO form (see foundation/json.h).
QString text_value(const QString& text) {
    if (text.isEmpty()) return DASH;
    // The three shapes exclude one another: "1500.00" is an amount, "2024-09-01" a date and
    // "2024-09-01T08:30:00" a moment, while "1500" or "12.5" matches none and is shown as stored.
    static const QRegularExpression amount(QStringLiteral("^-?\\d+\\.\\d{2}$"));
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression moment(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}"));
    if (amount.match(text).hasMatch())
        if (const auto d = Decimal::parse(text)) return components::fmt_money(*d);
    // The shape does not prove a real day: "2024-02-30" matches but is not valid, so it falls
    // through and is shown as stored.
    if (date.match(text).hasMatch()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid()) return components::fmt_date(d);
    }
    if (moment.match(text).hasMatch()) {
        // 19 characters reach to the seconds ("2024-09-01 08:30:00"); a fraction or an offset
        // after them is not read.
        const QDateTime t =
            QDateTime::fromString(text.left(19).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
        if (t.isValid()) return components::fmt_datetime(t);
    }
    return text;
}

QString value_text(const Json& v) {
    if (v.is_string()) return text_value(QString::fromStdString(v.get<std::string>()));
    if (v.is_boolean()) return i18n::tr(v.get<bool>() ? "common.yes" : "common.no");
    if (v.is_null()) return DASH;
    if (v.is_object()) {
        // Exactly these two members: an object with a third one is listed like any other, so that
        // nothing in it is dropped.
        if (v.size() == 2 && v.contains("avant") && v.contains("apres"))
            return i18n::tr("audit.change", {{QStringLiteral("before"), value_text(v.at("avant"))},
                                             {QStringLiteral("after"), value_text(v.at("apres"))}});
        QStringList parts;
        for (const auto& [key, value] : v.items())
            parts << QString::fromStdString(key) + QStringLiteral(": ") + value_text(value);
        return QLatin1Char('(') + parts.join(i18n::list_separator()) + QLatin1Char(')');
    }
    if (v.is_array()) {
        QStringList parts;
        for (const auto& item : v) parts << value_text(item);
        return QLatin1Char('(') + parts.join(i18n::list_separator()) + QLatin1Char(')');
    }
    return QString::fromStdString(v.dump());
}

}  // namespace

QString history_details(const QString& raw) {
    if (raw.isEmpty()) return {};
    // With exceptions turned off, malformed text gives a discarded value, tested next, instead of
    // throwing.
    const Json doc = Json::parse(raw.toStdString(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return raw;
    QStringList parts;
    for (const auto& [key, value] : doc.items())
        parts << QString::fromStdString(key) + QStringLiteral(": ") + value_text(value);
    return parts.join(i18n::list_separator());
}

}  // namespace darsova::ui::students
