#include "darsova/services/students/typed_walk.h"

namespace darsova::services::students {
namespace {

bool has_wildcard(const QString& text) {
    return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'));
}

}  // namespace

bool TypedWalk::goes_on(db::Session& s, const QString& stripped, const QString& scope) {
    // Read before the session's first statement, the version is no later than the rows read.
    const bool fresh_snapshot = !s.in_transaction();
    const long long version = db::get_engine().data_version();
    const bool on = kept_.version && *kept_.version == version && !kept_.text.isEmpty() &&
                    scope == kept_.scope && stripped.contains(kept_.text) && !has_wildcard(stripped) &&
                    !has_wildcard(kept_.text);
    // Going on, the rows are those of the version kept, which has not changed since.
    asked_ = {stripped, scope, on || fresh_snapshot ? std::optional<long long>(version) : std::nullopt};
    return on;
}

void TypedWalk::done(bool stopped) {
    kept_ = asked_;
    stopped_ = stopped;
}

}  // namespace darsova::services::students
