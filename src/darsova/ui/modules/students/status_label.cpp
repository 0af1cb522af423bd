/*
 * The key is assembled at run time, so searching for a full key finds nothing here.
 */
#include "darsova/ui/modules/students/status_label.h"

#include "darsova/i18n/translation.h"

namespace darsova::ui::students {

QString status_label(const QString& code) {
    return i18n::tr(QStringLiteral("status.") + code);
}

}  // namespace darsova::ui::students
