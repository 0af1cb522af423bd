/*
 * Joins figures with their unit or separator, then passes the finished string to i18n::ltr so one
 * wrapper covers it all.
 */
#include "darsova/ui/components/screen_texts.h"

#include "darsova/i18n/bidi.h"

namespace darsova::ui::components {

i18n::Value remark_cell(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return {};
    // isRightToLeft goes by the first strongly directional character, so "17 min" is wrapped.
    return text->isRightToLeft() ? *text : i18n::ltr(*text);
}

QString ratio_text(long long a, long long b) {
    return i18n::ltr(QStringLiteral("%1 / %2").arg(a).arg(b));
}

QString percent_text(const QString& number) {
    return i18n::ltr(number + QStringLiteral(" %"));
}

QString minutes_text(long long minutes) {
    return i18n::ltr(QString::number(minutes) + QStringLiteral(" min"));
}

}  // namespace darsova::ui::components
