#include "darsova/ui/modules/users/audit_details.h"

#include <QStringList>

#include "darsova/foundation/json.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"

namespace darsova::ui::users {

namespace {

const QString DASH = QStringLiteral("\u2014");
// After a colon and before a comma in Arabic: a Latin key and a Latin value (or a value and the
// next Latin key) would otherwise join into one left-to-right run and read in the wrong order.
constexpr char16_t RLM = u'\u200F';

// A stored piece of text or number as placed in the line: in Arabic a Latin one is kept left to
// right, an Arabic one stays as written.
QString piece(const QString& text) {
    return i18n::is_rtl() ? i18n::isolate(text) : text;
}

QString separator() {
    return i18n::is_rtl() ? QString(RLM) + QStringLiteral("\u060C ") : QStringLiteral(", ");
}

QString member(const std::string& key, const QString& value) {
    const QString stored = QString::fromStdString(key);
    const QString field = QStringLiteral("audit.fields.") + stored;
    const QString text = i18n::tr(field);
    const QString shown = piece(text == field ? stored : text);
    return i18n::is_rtl() ? shown + u':' + RLM + u' ' + value : shown + QStringLiteral(" : ") + value;
}

QString value_text(const Json& v) {
    if (v.is_string()) {
        const QString s = QString::fromStdString(v.get<std::string>());
        return s.isEmpty() ? DASH : piece(s);
    }
    if (v.is_boolean()) return i18n::tr(v.get<bool>() ? "common.yes" : "common.no");
    if (v.is_null()) return DASH;
    if (v.is_object()) {
        if (v.size() == 2 && v.contains("avant") && v.contains("apres"))
            return i18n::tr("audit.change", {{QStringLiteral("before"), value_text(v.at("avant"))},
                                             {QStringLiteral("after"), value_text(v.at("apres"))}});
        QStringList parts;
        for (const auto& [key, item] : v.items()) parts << member(key, value_text(item));
        return u'(' + parts.join(separator()) + u')';
    }
    if (v.is_array()) {
        QStringList parts;
        for (const auto& item : v) parts << value_text(item);
        return u'(' + parts.join(separator()) + u')';
    }
    return piece(QString::fromStdString(v.dump()));  // numbers as the writer wrote them
}

}  // namespace

QString details_line(const std::optional<QString>& raw) {
    if (!raw || raw->isEmpty()) return {};
    const Json parsed = Json::parse(raw->toStdString(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return piece(*raw);
    QStringList members;
    for (const auto& [key, value] : parsed.items()) members << member(key, value_text(value));
    return members.join(separator());
}

}  // namespace darsova::ui::users
