#pragma once
// The one source of "now" and "today" of the program. Tests install a fixed clock so that due
// dates, lock-outs and time stamps are reproducible.
#include <QDate>
#include <QDateTime>
#include <functional>

namespace darsova::clock {

// Local wall-clock time, millisecond precision.
QDateTime now();
QDate today();

// Replaces the source of time (nullptr restores the system clock).
void set_source(std::function<QDateTime()> source);

// Holds a fixed (or advanced by hand) time for the duration of a scope; tests use it.
class FixedClock {
  public:
    explicit FixedClock(const QDateTime& at);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    void set(const QDateTime& at) { at_ = at; }
    void advance_secs(qint64 secs) { at_ = at_.addSecs(secs); }

  private:
    QDateTime at_;
};

}  // namespace darsova::clock
