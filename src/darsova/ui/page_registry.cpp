#include "darsova/ui/page_registry.h"

namespace darsova::ui {

PageFactories page_factories() {
    PageFactories factories;
    // Each screen module adds its page here as it is built, for example
    //   factories[QStringLiteral("students")] = [](components::AppContext& ctx) { return new
    //   StudentsPage(ctx); };
    // Until then its navigation entry opens the pending page.
    return factories;
}

bool key_refresh_on_show(const QString&) {
    return true;
}

}  // namespace darsova::ui
