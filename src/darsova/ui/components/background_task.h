#pragma once
// Long work off the window's thread: a whole year's document or export, a search over a year, the
// reading of an import file. The work runs on a thread of its own while the window goes on
// painting under a window-modal progress dialog (with a Cancel button when the work can stop);
// what it returns is handed to `done` on the window's thread, which writes what belongs to it
// there as before. One such task at a time for the process: a second one asked for meanwhile is
// refused with "common.task_running", unless it reloads the running task's own page
// (BackgroundOptions::reload).
//
// The work reads through read_off_thread (its own read session, which refuses to write) and polls
// progress::check() in its long loops; a cancel unwinds it and nothing more is said. A failure
// is shown as run_service shows one: a business refusal as a warning, anything else logged and
// shown as "errors.unexpected".
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "darsova/database/engine.h"

class QWidget;

namespace darsova::ui::components {

struct BackgroundOptions {
    QString label;  // translated: what the progress dialog says
    bool cancellable = false;
    // False for work whose window says itself that it works (the login dialog's button): no
    // progress dialog then, nor Cancel.
    bool progress_dialog = true;
    // A page's reload (its list read again on a showing, a filter or a click): asked for again by
    // the same page while its last one reads, it is not refused but run once that one has been
    // handed back; of several asked for meanwhile, only the last. The running one's outcome is then
    // not shown, neither its result nor its failure (the reload reads anew): the page shows only
    // the last read.
    bool reload = false;
};

namespace detail {
// Starts work() on its own thread; done() runs on the window's thread after it returned.
bool start_background(QWidget* parent, const BackgroundOptions& options, std::function<void()> work,
                      std::function<void()> done);
// A connection that refuses every write while the work reads (PRAGMA query_only).
class QueryOnly {
  public:
    explicit QueryOnly(db::Session& s);
    ~QueryOnly();
    QueryOnly(const QueryOnly&) = delete;
    QueryOnly& operator=(const QueryOnly&) = delete;

  private:
    db::Connection& conn_;
};
}  // namespace detail

// Runs work() off the window's thread, then done(result) on it (not after a failure or a cancel,
// nor when `parent` is gone by then). Returns false when another task is running (said to the
// user) and true once started. work and done are copied: capture by value.
template <class Work, class Done>
bool run_in_background(QWidget* parent, const BackgroundOptions& options, Work work, Done done) {
    using R = std::decay_t<std::invoke_result_t<Work&>>;
    auto result = std::make_shared<std::optional<R>>();
    return detail::start_background(
        parent, options, [work = std::move(work), result]() mutable { result->emplace(work()); },
        [done = std::move(done), result]() mutable { done(std::move(**result)); });
}

// One read transaction on the calling (worker) thread's own connection; fn(session)'s value.
template <class Fn>
auto read_off_thread(Fn&& fn) {
    return db::session_scope(db::Read, [&](db::Session& s) {
        const detail::QueryOnly guard(s);
        return fn(s);
    });
}

// One write transaction on the worker thread's own connection, committed when fn returns (rolled
// back when it throws); fn(session)'s value. For a long write that nothing on screen waits for
// until it is done (an import's commit): the work then holds the write lock off the window's thread.
template <class Fn>
auto write_off_thread(Fn&& fn) {
    return db::session_scope(db::Write, [&](db::Session& s) { return fn(s); });
}

// True from a start until its done (or failure) has been handled.
bool background_running();
// Blocks until the running task, if any, has finished, and hands its result over now, then does
// the same for a reload it started (closing the window, tests).
void wait_for_background();

}  // namespace darsova::ui::components
