#include "darsova/ui/app.h"

#include <QApplication>
#include <cstdio>
#include <exception>

#include "darsova/config.h"
#include "darsova/database/bootstrap.h"
#include "darsova/database/engine.h"
#include "darsova/services/currency.h"

namespace darsova::ui::app {

int run(int& argc, char** argv) {
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(config::APP_NAME));
    try {
        db::bootstrap();
        db::session_scope(db::Write, [](db::Session& s) { services::currency::load_active(s); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "darsova: start-up failed: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace darsova::ui::app
