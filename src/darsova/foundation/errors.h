#pragma once
// The one kind of failure that users see: a translation key with named parameters, put into
// words only when shown (message()). what() is the technical description, independent of the
// display language: the key, then the parameters as {'name': value, ...}.
#include <QString>
#include <cstdint>
#include <stdexcept>

#include "darsova/foundation/value.h"

namespace darsova {

class BusinessError : public std::runtime_error {
  public:
    explicit BusinessError(QString key, i18n::Params params = {});
    const QString& key() const { return key_; }
    const i18n::Params& params() const { return params_; }
    // The parameter's value, or none when it was not given.
    i18n::Value param(const QString& name) const;
    // The message in the current display language.
    QString message() const;

  private:
    QString key_;
    i18n::Params params_;
};

class PermissionDenied : public BusinessError {
  public:
    explicit PermissionDenied(const QString& permission);
    const QString& permission() const { return permission_; }

  private:
    QString permission_;
};

class NotFound : public BusinessError {
  public:
    NotFound(const QString& entity, std::int64_t entity_id);
    NotFound(const QString& entity, const i18n::Value& entity_id);
};

// Description text of a key and its parameters, as what() holds it.
std::string describe(const QString& key, const i18n::Params& params);

}  // namespace darsova
