#pragma once
// What the window's thread lives while something runs: `start` is called from the event loop (as
// a click or a timer calls it), then the loop runs until `finished()`; a 1 ms timer measures the
// loop's longest gap. Both figures in milliseconds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace darsova::bench {

struct LoopGaps {
    double longest_gap_ms = 0;
    double total_ms = 0;
};

inline LoopGaps loop_gaps(const std::function<void()>& start, const std::function<bool()>& finished) {
    QElapsedTimer tick, total;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout,
                     [&] { longest = std::max(longest, tick.nsecsElapsed()), tick.restart(); });
    bool started = false;
    beat.start();
    tick.start();
    total.start();
    QTimer::singleShot(0, &beat, [&] {
        start();
        started = true;
    });
    while (!started || !finished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    longest = std::max(longest, tick.nsecsElapsed());
    return LoopGaps{static_cast<double>(longest) / 1e6, static_cast<double>(total.nsecsElapsed()) / 1e6};
}

}  // namespace darsova::bench
