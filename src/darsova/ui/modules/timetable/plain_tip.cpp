/*
 * Wraps the escaped text in a whitespace-preserving paragraph; empty text stays empty, so no blank
 * tip appears.
 */
#include "darsova/ui/modules/timetable/plain_tip.h"

namespace darsova::ui::timetable {

QString plain_tip(const QString& text) {
    if (text.isEmpty()) return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace darsova::ui::timetable
