/*
 * Carries a failure as a key with parameters and puts it into text at two moments. The constructor
 * fixes what() through describe(), while message() translates afresh on each call, so it follows a
 * later change of language. The subclasses only choose the key and name its parameters.
 */
#include "darsova/foundation/errors.h"

#include "darsova/i18n/translation.h"

namespace darsova {

// Without parameters the key stands alone, with no empty braces after it.
std::string describe(const QString& key, const i18n::Params& params) {
    QString out = key;
    if (!params.empty()) {
        out += QStringLiteral(" {");
        bool first = true;
        for (const auto& [name, value] : params) {
            if (!first) out += QStringLiteral(", ");
            first = false;
            out += u'\'' + name + QStringLiteral("': ") + value.repr();
        }
        out += u'}';
    }
    return out.toStdString();
}

// The base is initialised before the members, so describe() reads key and params before they are
// moved from.
BusinessError::BusinessError(QString key, i18n::Params params)
    : std::runtime_error(describe(key, params)), key_(std::move(key)), params_(std::move(params)) {}

i18n::Value BusinessError::param(const QString& name) const {
    // Searched in order: the first of two equal names wins.
    for (const auto& [n, v] : params_)
        if (n == name) return v;
    return {};
}

QString BusinessError::message() const {
    return i18n::tr(key_, params_);
}

PermissionDenied::PermissionDenied(const QString& permission)
    : BusinessError(QStringLiteral("errors.permission_denied"), {{QStringLiteral("permission"), permission}}),
      permission_(permission) {}

NotFound::NotFound(const QString& entity, std::int64_t entity_id)
    : BusinessError(
          QStringLiteral("errors.not_found"),
          {{QStringLiteral("entity"), entity}, {QStringLiteral("id"), static_cast<long long>(entity_id)}}) {}

NotFound::NotFound(const QString& entity, const i18n::Value& entity_id)
    : BusinessError(QStringLiteral("errors.not_found"),
                    {{QStringLiteral("entity"), entity}, {QStringLiteral("id"), entity_id}}) {}

}  // namespace darsova
