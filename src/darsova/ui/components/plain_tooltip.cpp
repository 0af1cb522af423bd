/*
 * Escapes text into rich text for tooltips; an empty string stays empty.
 */
#include "darsova/ui/components/plain_tooltip.h"

#include <QTextDocument>

namespace darsova::ui::components {

QString plain_tooltip(const QString& text) {
    if (text.isEmpty()) return {};
    return Qt::convertFromPlainText(text);
}

}  // namespace darsova::ui::components
