#pragma once
// The last handler of every failure that nothing else caught: it writes a CRITICAL entry with the
// failure's trace and shows the unexpected-error box, and the program goes on running. Failures
// never unwind through Qt: the program's own slots run their bodies through components::guarded()
// (service_runner.h), which hands what it catches to excepthook, and the application object
// catches whatever still escapes an event handler or a slot in notify(), as a last resort.
#include <QApplication>
#include <QString>
#include <exception>

namespace darsova::ui {

// The failure's trace as the log shows it: the kind of failure with its nested causes, then a
// last line naming the kind and the message ("std::runtime_error: disk full").
QString failure_trace(const std::exception& e);
// The same for any captured failure (a failure of an unknown kind has no message).
QString failure_trace(const std::exception_ptr& failure);

// Handles a failure that reached the top: nothing for a QueryFailed (or a kind derived from it),
// whose read failure was logged and shown already; otherwise one CRITICAL entry
// "Exception non gérée" under "darsova" followed by the trace, and the critical box
// tr("errors.unexpected") with the failure's message as `detail`, owned by `parent` (none from
// notify()). Never throws.
void excepthook(const std::exception_ptr& failure, QWidget* parent = nullptr) noexcept;

// The application object: delivers every event through guarded(), so a failure escaping an event
// handler, or a slot run by one, ends in excepthook and the event loop goes on.
class Application : public QApplication {
    Q_OBJECT
  public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace darsova::ui
