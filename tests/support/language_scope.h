#pragma once
// A test that reads the program in another language, and every test after it in French again,
// whether it passes, fails or stops at an assertion.
#include <QString>

#include "darsova/i18n/translation.h"

namespace darsova::testing {

// The catalogue alone speaks the language (texts built by the services and widgets).
class CatalogueLanguage {
  public:
    explicit CatalogueLanguage(const QString& language) { i18n::set_language(language); }
    ~CatalogueLanguage() { i18n::set_language(QStringLiteral("fr")); }
    CatalogueLanguage(const CatalogueLanguage&) = delete;
    CatalogueLanguage& operator=(const CatalogueLanguage&) = delete;
};

}  // namespace darsova::testing
