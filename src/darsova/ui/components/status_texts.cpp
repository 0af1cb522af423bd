#include "darsova/ui/components/status_texts.h"

#include "darsova/i18n/translation.h"

namespace darsova::ui::components {

QString status_text(const QString& code) {
    return i18n::tr(QStringLiteral("status.") + code);
}

QString due_status_text(const QString& code) {
    return i18n::tr(QStringLiteral("finance.st_%1").arg(code));
}

QString pay_status_text(const QString& code) {
    return i18n::tr(QStringLiteral("payroll.st_%1").arg(code));
}

QString audit_action_text(const QString& code) {
    const QString key = QStringLiteral("audit.actions.") + code;
    const QString text = i18n::tr(key);
    return text == key ? code : text;
}

}  // namespace darsova::ui::components
