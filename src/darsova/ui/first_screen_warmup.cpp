#include "darsova/ui/first_screen_warmup.h"

#include <sqlite3.h>

#include <algorithm>

#include "darsova/foundation/clock.h"
#include "darsova/foundation/decimal.h"
#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/dashboard/indicators.h"
#include "darsova/services/dashboard/series.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/ui/components/background_task.h"

namespace darsova::ui {

namespace {

namespace dash = services::dashboard;

// The dashboard's reads in parts of about the same weight, each on a thread of its own: the disk
// serves several reads at once far faster than the same reads one after another.
constexpr int kParts = 3;

std::optional<std::int64_t> active_year(db::Session& s) {
    const auto year = services::pedagogy::active_year(s);
    return year ? std::optional<std::int64_t>(year->id) : std::nullopt;
}

}  // namespace

FirstScreenWarmup::FirstScreenWarmup() {
    for (int part = 0; part < kParts; ++part) threads_.emplace_back([this, part] { read_part(part); });
}

FirstScreenWarmup::~FirstScreenWarmup() {
    stop_ = true;
    {
        const std::lock_guard lock(mutex_);
        for (sqlite3* db : running_) sqlite3_interrupt(db);
    }
    wait();
}

void FirstScreenWarmup::wait() {
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

void FirstScreenWarmup::read_part(int part) {
    try {
        components::read_off_thread([&](db::Session& s) {
            sqlite3* db = s.connection().handle();
            {
                const std::lock_guard lock(mutex_);
                if (stop_) return;
                running_.push_back(db);
            }
            // Off the list before the session gives its connection back to the pool.
            struct Leave {
                FirstScreenWarmup& w;
                sqlite3* db;
                ~Leave() {
                    const std::lock_guard lock(w.mutex_);
                    w.running_.erase(std::remove(w.running_.begin(), w.running_.end(), db), w.running_.end());
                }
            } leave{*this, db};
            const QDate today = clock::today();
            const auto year = active_year(s);
            switch (part) {
                case 0:
                    dash::read_series(s, dash::series_months(today));
                    break;
                case 1: {
                    dash::read_indicators(s, year, today, Total(), Total());
                    break;
                }
                default:
                    // The alert's count of past sessions left planned, which the indicators do
                    // not read.
                    services::attendance::unresolved_past_sessions(s, year, today);
            }
        });
    } catch (...) {
        // Interrupted, or a read that failed: the dashboard's own read comes next and reports it.
    }
}

}  // namespace darsova::ui
