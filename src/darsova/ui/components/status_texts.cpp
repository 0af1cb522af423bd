/*
 * Turns stored codes into display text by appending them to a fixed key prefix and translating the
 * result. The status functions return whatever i18n::tr gives, while the audit ones go through
 * text_or_code.
 */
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

namespace {

// The catalogue's text of prefix + code, or the code itself when no catalogue has one.
QString text_or_code(const QString& prefix, const QString& code) {
    const QString key = prefix + code;
    const QString text = i18n::tr(key);
    // An untranslated key is recognised by i18n::tr returning it unchanged, so "x" is shown
    // without its prefix.
    return text == key ? code : text;
}

}  // namespace

QString audit_action_text(const QString& code) {
    return text_or_code(QStringLiteral("audit.actions."), code);
}

QString audit_table_text(const QString& code) {
    return text_or_code(QStringLiteral("audit.tables."), code);
}

}  // namespace darsova::ui::components
