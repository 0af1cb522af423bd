/*
 * Keeps one replaceable time source; its readings pass through wall(), which relabels their fields
 * as UTC.
 */
#include "darsova/foundation/clock.h"

namespace darsova::clock {
namespace {
std::function<QDateTime()>& source() {
    static std::function<QDateTime()> fn;
    return fn;
}
}  // namespace

QDateTime wall(const QDate& date, const QTime& time) {
    return QDateTime(date, time, Qt::UTC);
}

QDateTime wall(const QDateTime& v) {
    // Relabels without converting: 02:30 local becomes 02:30 UTC.
    if (v.timeSpec() == Qt::UTC || !v.date().isValid() || !v.time().isValid()) return v;
    return wall(v.date(), v.time());
}

QDateTime now() {
    return wall(source() ? source()() : QDateTime::currentDateTime());
}

QDate today() {
    return now().date();
}

void set_source(std::function<QDateTime()> fn) {
    source() = std::move(fn);
}

FixedClock::FixedClock(const QDateTime& at) : at_(wall(at)) {
    // The source reads at_ through this, so it must be removed before the object dies.
    set_source([this] { return at_; });
}

FixedClock::~FixedClock() {
    set_source(nullptr);
}

}  // namespace darsova::clock
