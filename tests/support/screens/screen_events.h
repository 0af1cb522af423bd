#pragma once
// Event-loop helpers of the offscreen screen tests.
#include <QWidget>
#include <functional>
#include <vector>

namespace darsova::ui::components {
struct AppContext;
}

namespace darsova::testing {

// What a context announces while this lives: the source of each AppContext::changed, in order.
class Announcements {
  public:
    explicit Announcements(const ui::components::AppContext& ctx);
    ~Announcements();
    Announcements(const Announcements&) = delete;
    Announcements& operator=(const Announcements&) = delete;
    const std::vector<const QWidget*>& sources() const { return sources_; }

  private:
    std::vector<const QWidget*> sources_;
    QMetaObject::Connection connection_;
};

// Runs `act` on the modal dialog as soon as it is open (from the event loop). A widget `act` does not
// find (MissingChild) fails the test and closes the dialog.
void when_modal(std::function<void(QWidget*)> act);

// Processes pending events, deferred calls included, a few times over.
void settle();

// Drawn whole: shown, and inside each of the widgets it sits in (a scroll area's viewport included,
// so nothing of it is below the fold).
bool whole_in_sight(const QWidget* w);

}  // namespace darsova::testing
