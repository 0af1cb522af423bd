/*
 * Builds the technical text of a failure by walking its chain of nested exceptions, and defines
 * the program's logging category.
 */
#include "darsova/ui/log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "darsova/database/engine.h"

namespace darsova::ui {

Q_LOGGING_CATEGORY(lcDarsova, "darsova")

namespace {

QString type_name(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : mangled);
}

// Adds one line for this exception, then calls itself for the nested one. A runtime_error wrapping
// a logic_error "x" gives "Type : std::runtime_error", then "Cause : std::logic_error : x"; the
// outermost message is left to the caller.
void describe(const std::exception& e, QStringList& lines, int depth) {
    QString line = depth == 0 ? QStringLiteral("Type : ") : QStringLiteral("Cause : ");
    line += type_name(e);
    if (const auto* dbe = dynamic_cast<const db::DatabaseError*>(&e))
        line += QStringLiteral(" (SQLite %1/%2)").arg(dbe->code()).arg(dbe->extended_code());
    if (depth > 0) line += QStringLiteral(" : ") + QString::fromUtf8(e.what());
    lines << line;
    try {
        // Does nothing when the exception carries no nested one, which ends the recursion.
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        describe(inner, lines, depth + 1);
    } catch (...) {
        lines << QStringLiteral("Cause : exception d'un type inconnu");
    }
}

}  // namespace

QString failure_detail(const std::exception& e) {
    QStringList lines;
    describe(e, lines, 0);
    return lines.join(u'\n');
}

}  // namespace darsova::ui
