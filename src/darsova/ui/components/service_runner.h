#pragma once
// The road by which every screen reaches the database: the context a screen receives, one write
// operation in one write transaction (run_service), one read in a read transaction (query), the
// yes/no question asked before destructive actions (confirm), and the boundary of every slot that
// calls services (guarded). Every failure is shown to the user exactly once, through the process's
// Prompts, and never reaches the caller as an exception (apart from QueryFailed, on purpose, which
// guarded then stops).
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "darsova/database/engine.h"
#include "darsova/foundation/value.h"
#include "darsova/services/security/access_control.h"

class QWidget;

namespace darsova::ui::components {

class AppEvents;
enum class Setting;
std::shared_ptr<AppEvents> new_app_events();

// What every page, tab and dialog receives: the signed-in user, the active school year and the
// events shared with the frame (app_events.h). One per main window, shared by its pages.
struct AppContext {
    services::Actor actor;
    std::optional<std::int64_t> year_id;
    // Shared by every copy of the context.
    std::shared_ptr<AppEvents> events = new_app_events();

    // `source` committed a write: the frame reloads what is shown, once.
    void changed(QWidget* source) const;
    // A setting was saved: whatever follows it applies it.
    void setting_changed(Setting which) const;
};

// Raised by a required query() after its failure has been logged and shown; the application's
// global exception hook lets it pass silently. Carries the original failure as its nested cause.
class QueryFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace detail {
// One write session around `body`, then the success message. Returns true when the transaction
// committed; a failure before the commit is shown (and logged unless it is a business refusal),
// and false is returned.
bool run_write(QWidget* parent, const std::function<void(db::Session&)>& body, const QString& success_key,
               const i18n::Params& params);
// Shows a failed write: a business refusal as a warning with its message (not logged), anything
// else logged with its detail and shown as "errors.unexpected".
void write_failed(const std::exception& e, QWidget* parent);
// Logs a failed read, shows it when asked, and throws QueryFailed when required.
void read_failed(const std::exception& e, QWidget* parent, bool required);
// What guarded() does with a failure that left a slot's body.
void slot_failed(const std::exception_ptr& failure, QWidget* parent) noexcept;
}  // namespace detail

// Runs fn(session) in one write transaction. After the commit, shows tr(success_key, params) as an
// information box when success_key is not empty. Returns fn's value (true for a function that
// returns nothing), or nothing after a failure: a business refusal is shown as a warning with its
// translated message and not logged; anything else is logged with its detail and shown as
// "errors.unexpected". The transaction is rolled back on every failure. Once the commit has
// succeeded the call is a success: a failure while showing the success message is only logged.
template <class Fn>
auto run_service(QWidget* parent, Fn&& fn, const QString& success_key = {}, const i18n::Params& params = {}) {
    using R = std::decay_t<std::invoke_result_t<Fn&, db::Session&>>;
    if constexpr (std::is_void_v<R>) {
        std::optional<bool> out;
        if (detail::run_write(
                parent, [&](db::Session& s) { fn(s); }, success_key, params))
            out = true;
        return out;
    } else {
        std::optional<R> out;
        if (!detail::run_write(
                parent, [&](db::Session& s) { out.emplace(fn(s)); }, success_key, params))
            out.reset();
        return out;
    }
}

// Runs fn(session) in a read transaction and returns its value, or nothing after a failure. A
// failure (a business error included) is always logged; it is shown as "errors.unexpected" when a
// parent is given or the read is required; a required read then throws QueryFailed.
template <class Fn>
auto query(Fn&& fn, QWidget* parent = nullptr, bool required = false) {
    using R = std::decay_t<std::invoke_result_t<Fn&, db::Session&>>;
    static_assert(!std::is_void_v<R>, "a read returns what it read");
    std::optional<R> out;
    try {
        out.emplace(db::session_scope(db::Read, [&](db::Session& s) -> R { return fn(s); }));
    } catch (const QueryFailed&) {
        throw;
    } catch (const std::exception& e) {
        out.reset();
        detail::read_failed(e, parent, required);
    }
    return out;
}

// Runs the body of a slot (or of an event handler) that calls services, so that no failure crosses
// the event loop, where Qt leaves exceptions undefined. Returns true when the body ran to its end.
// A QueryFailed stops the body there and nothing more is said: its read failure was logged and
// shown already. Any other failure, business errors included, is handled as the application's
// exception hook handles one: a CRITICAL entry "Exception non gérée" with its trace, and the
// critical box "errors.unexpected" with the failure's message, owned by `parent`.
//   connect(btn_save, &QPushButton::clicked, this, [this] { guarded(this, [this] { _save(); }); });
template <class Fn>
bool guarded(QWidget* parent, Fn&& body) noexcept {
    try {
        std::forward<Fn>(body)();
        return true;
    } catch (...) {
        detail::slot_failed(std::current_exception(), parent);
        return false;
    }
}

// The yes/no question (already translated): true only when the user clicked yes.
bool confirm(QWidget* parent, const QString& text);

}  // namespace darsova::ui::components
