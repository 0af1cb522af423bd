#include "darsova/ui/modules/teachers/teacher_pay_mode.h"

#include "darsova/i18n/translation.h"

namespace darsova::ui::teachers {

QString pay_mode_text(const QString& mode) {
    return i18n::tr(QStringLiteral("teachers.pay_") + mode);
}

QString pay_value_caption(const QString& mode) {
    return i18n::tr(QStringLiteral("teachers.pay_value_") + mode);
}

}  // namespace darsova::ui::teachers
