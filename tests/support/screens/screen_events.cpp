#include "support/screens/screen_events.h"

#include <QApplication>
#include <QRect>
#include <QTimer>

#include "darsova/ui/components/app_events.h"
#include "darsova/ui/components/service_runner.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

Announcements::Announcements(const ui::components::AppContext& ctx)
    : connection_(QObject::connect(ctx.events.get(), &ui::components::AppEvents::changed,
                                   [this](QWidget* source) { sources_.push_back(source); })) {}

Announcements::~Announcements() {
    QObject::disconnect(connection_);
}

void when_modal(std::function<void(QWidget*)> act) {
    // Polls from the event loop until the dialog is up; a nested loop of the dialog runs it.
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            // An exception must not cross the event loop (Qt aborts): a widget the test could not
            // find fails the test, and the dialog is closed so that the test runs to its end.
            try {
                act(modal);
            } catch (const MissingChild&) {  // recorded as a failure already
                modal->close();
            }
        }
    });
    timer->start();
}

void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool whole_in_sight(const QWidget* w) {
    if (!w->isVisible()) return false;
    const QWidget* window = w->window();
    const QRect own(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (!QRect(p->mapTo(window, QPoint(0, 0)), p->size()).contains(own)) return false;
        if (p == window) break;
    }
    return true;
}

}  // namespace darsova::testing
