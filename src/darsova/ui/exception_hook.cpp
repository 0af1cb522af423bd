/*
 * Turns a failure that reached the top of the program into log text and an error box.
 * Application::notify captures what escapes an event and passes it to excepthook, which rethrows
 * it to sort it by kind, logs the text built by failure_trace, then shows the prompt.
 */
#include "darsova/ui/exception_hook.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/log.h"
#include "darsova/ui/log_file.h"

namespace darsova::ui {

namespace {

QString type_name(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free as deleter. A non-zero status
    // falls back to the mangled name.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

}  // namespace

QString failure_trace(const std::exception& e) {
    return failure_detail(e) + u'\n' + type_name(typeid(e)) + QStringLiteral(": ") +
           QString::fromUtf8(e.what());
}

QString failure_trace(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return failure_trace(e);
    } catch (...) {
        // The type can be asked for only while the exception is being handled, so inside this
        // block; it may be null for an exception that did not come from C++.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return QStringLiteral("Type : ") + (type ? type_name(*type) : QStringLiteral("inconnu")) +
               QStringLiteral("\nexception d'un type inconnu");
    }
}

void excepthook(const std::exception_ptr& failure, QWidget* parent) noexcept {
    // Rethrowing a null pointer would be undefined behaviour.
    if (!failure) return;
    QString message;
    try {
        std::rethrow_exception(failure);
    } catch (const components::QueryFailed&) {
        return;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // Logging and prompting each have their own try block: a log that cannot be written still
    // leaves the box to show, and nothing escapes this noexcept function, which would end the
    // program through std::terminate.
    try {
        log_file::log(log_file::Level::Critical, QStringLiteral("darsova"),
                      QStringLiteral("Exception non gérée\n") + failure_trace(failure));
    } catch (...) {
    }
    try {
        components::prompts().critical(parent,
                                       i18n::tr("errors.unexpected", {{QStringLiteral("detail"), message}}));
    } catch (...) {
    }
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        excepthook(std::current_exception());
    }
    return false;
}

}  // namespace darsova::ui
