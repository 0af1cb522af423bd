#include "darsova/ui/modules/teachers/teacher_pay_mode.h"

#include "darsova/i18n/translation.h"

namespace darsova::ui::teachers {

namespace {

// Prefixes of a family of keys, completed by the code.
const QString MODE_KEY = QStringLiteral("teachers.pay_");
const QString VALUE_KEY = QStringLiteral("teachers.pay_value_");

}  // namespace

QString pay_mode_text(const QString& mode) {
    return i18n::tr(MODE_KEY + mode);
}

QString pay_value_caption(const QString& mode) {
    return i18n::tr(VALUE_KEY + mode);
}

}  // namespace darsova::ui::teachers
