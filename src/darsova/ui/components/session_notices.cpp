/*
 * Creates the shared notifier on first call and returns that same object afterwards.
 */
#include "darsova/ui/components/session_notices.h"

namespace darsova::ui::components {

SessionNotices& session_notices() {
    static SessionNotices notices;
    return notices;
}

}  // namespace darsova::ui::components
