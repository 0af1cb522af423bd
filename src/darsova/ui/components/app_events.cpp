/*
 * Carries two kinds of announcement through the signal object a context holds: a change reloads
 * what the source's window shows, and a changed setting runs the functions registered for it.
 */
#include "darsova/ui/components/app_events.h"

#include <QWidget>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::components {

AppEvents::AppEvents() {
    connect(this, &AppEvents::changed, this, [](QWidget* source) { reload_shown(source); });
}

void reload_shown(QWidget* source) {
    if (!source) return;
    QWidget* top = source->window();
    guarded(source, [&] {
        if (auto* frame = dynamic_cast<Frame*>(top)) {
            frame->reload_shown();
            return;
        }
        Page* outermost = nullptr;
        // The walk includes the window itself, then stops; later matches overwrite earlier ones,
        // so for page B inside page A, A is refreshed.
        for (QWidget* w = source; w; w = w == top ? nullptr : w->parentWidget())
            if (auto* page = dynamic_cast<Page*>(w)) outermost = page;
        if (outermost) outermost->refresh();
    });
}

std::shared_ptr<AppEvents> new_app_events() {
    return std::make_shared<AppEvents>();
}

void follow_setting(QWidget* receiver, const AppContext& ctx, Setting which, std::function<void()> apply) {
    // With the receiver as context object, Qt drops the connection when it is destroyed, so the
    // captured pointer is not used afterwards.
    QObject::connect(ctx.events.get(), &AppEvents::setting_changed, receiver,
                     [receiver, which, apply = std::move(apply)](Setting changed) {
                         if (changed == which) guarded(receiver, apply);
                     });
}

void AppContext::changed(QWidget* source) const {
    emit events->changed(source);
}

void AppContext::setting_changed(Setting which) const {
    emit events->setting_changed(which);
}

}  // namespace darsova::ui::components
