#include "darsova/ui/modules/users/audit_details.h"

#include <QStringList>

#include "darsova/foundation/json.h"

namespace darsova::ui::users {

namespace {

QString quoted(const QString& s) {
    QString out = s;
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + out + u'\'';
}

// Top-level strings stand bare; inside a list or a nested object they are quoted, so that a list
// of codes reads as one value.
QString value_text(const Json& v, bool nested) {
    if (v.is_string()) {
        const QString s = QString::fromStdString(v.get<std::string>());
        return nested ? quoted(s) : s;
    }
    if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.is_null()) return QStringLiteral("None");
    if (v.is_array()) {
        QStringList items;
        for (const auto& item : v) items << value_text(item, true);
        return u'[' + items.join(QStringLiteral(", ")) + u']';
    }
    if (v.is_object()) {
        QStringList items;
        for (const auto& [key, item] : v.items())
            items << quoted(QString::fromStdString(key)) + QStringLiteral(": ") + value_text(item, true);
        return u'{' + items.join(QStringLiteral(", ")) + u'}';
    }
    return QString::fromStdString(v.dump());  // numbers as the writer wrote them
}

}  // namespace

QString details_line(const std::optional<QString>& raw) {
    if (!raw || raw->isEmpty()) return {};
    const Json parsed = Json::parse(raw->toStdString(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return *raw;
    QStringList members;
    for (const auto& [key, value] : parsed.items())
        members << QString::fromStdString(key) + QStringLiteral(": ") + value_text(value, false);
    return members.join(QStringLiteral(", "));
}

}  // namespace darsova::ui::users
