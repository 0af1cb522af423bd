#include "darsova/foundation/clock.h"

namespace darsova::clock {
namespace {
std::function<QDateTime()>& source() {
    static std::function<QDateTime()> fn;
    return fn;
}
}  // namespace

QDateTime now() {
    if (source()) return source()();
    return QDateTime::currentDateTime();
}

QDate today() {
    return now().date();
}

void set_source(std::function<QDateTime()> fn) {
    source() = std::move(fn);
}

FixedClock::FixedClock(const QDateTime& at) : at_(at) {
    set_source([this] { return at_; });
}

FixedClock::~FixedClock() {
    set_source(nullptr);
}

}  // namespace darsova::clock
