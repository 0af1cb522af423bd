#pragma once
// A screen test in another language: the catalogue, the layout direction and Qt's own texts, as
// the program applies them, then French again for the tests after it.
#include <QApplication>
#include <QString>

#include "darsova/ui/language.h"

namespace darsova::testing {

class AppLanguage {
  public:
    explicit AppLanguage(const QString& language) { ui::apply_language(*qApp, language); }
    ~AppLanguage() { ui::apply_language(*qApp, QStringLiteral("fr")); }
    AppLanguage(const AppLanguage&) = delete;
    AppLanguage& operator=(const AppLanguage&) = delete;
};

}  // namespace darsova::testing
