#pragma once
// What a write can learn about the signed-in session itself: that its account, or the account's
// role, was disabled since the sign-in (services::security::SessionEnded). The write's refusal is
// shown as any other; then the notice goes out, and the main window ends its session.
#include <QObject>

namespace darsova::ui::components {

class SessionNotices : public QObject {
    Q_OBJECT
  signals:
    // After the refusal's message was shown.
    void account_disabled();
};

// The process's one notifier.
SessionNotices& session_notices();

}  // namespace darsova::ui::components
