#pragma once
// The one source of "now" and "today" of the program. Tests install a fixed clock so that due
// dates, lock-outs and time stamps are reproducible.
//
// Every date-time of the program is a wall-clock value: the local calendar fields with no time
// zone attached, as they are stored ("2024-04-14 02:30:00"). Qt's UTC time spec carries them:
// no daylight-saving rule applies to it, so a stored hour that the local zone skips stays valid,
// and differences are plain wall-clock differences, consistent with the stored values.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>

namespace darsova::clock {

// The current local wall-clock time (see above), millisecond precision.
QDateTime now();
QDate today();

// A wall-clock value from its fields.
QDateTime wall(const QDate& date, const QTime& time = QTime(0, 0));
// The wall-clock fields of v as v reads them: a local time (QDateTime::currentDateTime(), a file's
// modification time) keeps its local fields; a wall-clock value is returned unchanged.
QDateTime wall(const QDateTime& v);

// Replaces the source of time (nullptr restores the system clock). Its values are read as
// wall-clock fields.
void set_source(std::function<QDateTime()> source);

// Holds a fixed (or advanced by hand) time for the duration of a scope; tests use it. The given
// time is taken by its fields; advancing moves the wall clock.
class FixedClock {
  public:
    explicit FixedClock(const QDateTime& at);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    void set(const QDateTime& at) { at_ = wall(at); }
    void advance_secs(qint64 secs) { at_ = at_.addSecs(secs); }

  private:
    QDateTime at_;
};

}  // namespace darsova::clock
