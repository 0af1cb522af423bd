#include "darsova/ui/components/service_runner.h"

#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/session_notices.h"
#include "darsova/ui/exception_hook.h"
#include "darsova/ui/log.h"

namespace darsova::ui::components {

namespace {

QString text_of(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

void log_failure(const char* format_prefix, const std::exception& e) {
    qCCritical(lcDarsova, "%s%s\n%s", format_prefix, qUtf8Printable(text_of(e)),
               qUtf8Printable(failure_detail(e)));
}

void show_unexpected(QWidget* parent, const std::exception& e) {
    prompts().critical(parent, i18n::tr("errors.unexpected", {{QStringLiteral("detail"), text_of(e)}}));
}

}  // namespace

namespace detail {

void write_failed(const std::exception& e, QWidget* parent) {
    if (const auto* refusal = dynamic_cast<const darsova::BusinessError*>(&e)) {
        prompts().warn(parent, refusal->message());
        if (dynamic_cast<const services::security::SessionEnded*>(&e))
            emit session_notices().account_disabled();
        return;
    }
    log_failure("Erreur inattendue : ", e);
    show_unexpected(parent, e);
}

bool run_write(QWidget* parent, const std::function<void(db::Session&)>& body, const QString& success_key,
               const i18n::Params& params) {
    try {
        db::session_scope(db::Write, body);
    } catch (const std::exception& e) {
        write_failed(e, parent);
        return false;
    }
    // The change is stored: whatever happens from here on, the caller must treat the call as a
    // success, or a cashier told that a payment failed might record it twice.
    if (!success_key.isEmpty()) {
        try {
            prompts().info(parent, i18n::tr(success_key, params));
        } catch (const std::exception& e) {
            log_failure("Erreur inattendue : ", e);
        }
    }
    return true;
}

void read_failed(const std::exception& e, QWidget* parent, bool required) {
    log_failure("Erreur de lecture : ", e);
    if (parent || required) show_unexpected(parent, e);
    if (required) std::throw_with_nested(QueryFailed(e.what()));
}

void slot_failed(const std::exception_ptr& failure, QWidget* parent) noexcept {
    // The same handling as a failure reaching the top, QueryFailed left silent included; only the
    // box has an owner here.
    excepthook(failure, parent);
}

}  // namespace detail

bool confirm(QWidget* parent, const QString& text) {
    return prompts().confirm(parent, text);
}

}  // namespace darsova::ui::components
