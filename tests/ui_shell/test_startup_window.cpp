#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "darsova/foundation/progress.h"
#include "darsova/ui/startup_window.h"

namespace darsova::testing {
namespace {

QWidget* shown_startup_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("startup_window") && w->isVisible()) return w;
    return nullptr;
}

// Waits, on the work's thread, until the window's thread let it go (a few seconds at most, so that
// a fault ends the test instead of hanging it).
template <class Released>
void wait_for(Released released) {
    for (int i = 0; i < 500 && !released(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(StartupWindow, AStartThatTakesAMomentShowsWhatIsDoneAndHowFarItGot) {
    std::atomic<bool> released{false};
    std::atomic<bool> work_thread_differs{false};
    const auto window_thread = std::this_thread::get_id();
    QStringList texts;
    int bar_value = -1, bar_max = -1;
    // Polls from the window's event loop, as the user's eyes would, until the window shows the
    // step the work reported.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* w = shown_startup_window();
        if (!w) return;
        auto* bar = w->findChild<QProgressBar*>(QStringLiteral("startup_progress"));
        if (!bar || bar->maximum() != 3) return;
        for (auto* label : w->findChildren<QLabel*>()) texts << label->text();
        bar_value = bar->value();
        bar_max = bar->maximum();
        released = true;
    });
    look.start(10);

    ui::startup_window::run(
        [&] {
            work_thread_differs = std::this_thread::get_id() != window_thread;
            progress::current()->set(1, 3);
            wait_for([&] { return released.load(); });
        },
        0);
    look.stop();

    EXPECT_TRUE(work_thread_differs);
    ASSERT_TRUE(released) << "the window never showed the work's progress";
    EXPECT_EQ(bar_value, 1);
    EXPECT_EQ(bar_max, 3);
    EXPECT_TRUE(texts.contains(QString::fromUtf8(ui::startup_window::TEXT)));
    EXPECT_TRUE(texts.contains(QString::fromUtf8(ui::startup_window::TEXT_AR)));
    EXPECT_EQ(shown_startup_window(), nullptr) << "the window is gone once the work returned";
}

// The migrations count their scripts, then the repairs that follow report no steps: the bar moves
// to and fro again rather than stand full while they run.
TEST(StartupWindow, WorkThatStopsCountingMovesTheBarToAndFroAgain) {
    std::atomic<int> stage{0};
    int busy_max = -1;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* w = shown_startup_window();
        auto* bar = w ? w->findChild<QProgressBar*>(QStringLiteral("startup_progress")) : nullptr;
        if (!bar) return;
        if (stage == 0 && bar->maximum() == 3) stage = 1;
        if (stage == 2) {
            busy_max = bar->maximum();
            stage = 3;
        }
    });
    look.start(10);
    ui::startup_window::run(
        [&] {
            progress::current()->set(3, 3);
            wait_for([&] { return stage == 1; });
            progress::current()->set(0, 0);
            // Two ticks of the window's own follow-up pass before the test's look reads it.
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            stage = 2;
            wait_for([&] { return stage == 3; });
        },
        0);
    look.stop();
    EXPECT_EQ(busy_max, 0) << "the bar stood at its last count while the work reported none";
}

TEST(StartupWindow, AQuickStartShowsNothing) {
    bool ran = false;
    bool seen = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] { seen = seen || shown_startup_window(); });
    look.start(1);
    ui::startup_window::run([&] { ran = true; }, 60'000);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(seen);
    EXPECT_EQ(shown_startup_window(), nullptr);
}

TEST(StartupWindow, WhatTheWorkThrowsReachesTheCaller) {
    EXPECT_THROW(ui::startup_window::run([] { throw std::runtime_error("cannot open"); }, 0),
                 std::runtime_error);
    EXPECT_EQ(shown_startup_window(), nullptr);
}

}  // namespace
}  // namespace darsova::testing
