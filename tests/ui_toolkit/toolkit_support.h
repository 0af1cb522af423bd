#pragma once
// What the toolkit's tests share: the application object (created once for the whole run), a
// capture of the "darsova" log lines, and helpers that answer a real modal dialog from the event
// loop so that the Qt implementation of Prompts can be tested without blocking.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"

namespace darsova::testing {

// Collects the messages of the "darsova" logging category while it exists; a capture made inside
// another one takes the messages until it ends.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const QStringList& lines() const { return lines_; }
    void add(const QString& line) { lines_.append(line); }

  private:
    LogCapture* outer_;
    QStringList lines_;
};

}  // namespace darsova::testing
