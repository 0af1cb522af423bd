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
    unchanged_ = kept_.version && *kept_.version == version;
    const bool on = unchanged_ && !kept_.text.isEmpty() && scope == kept_.scope &&
                    stripped.contains(kept_.text) && !has_wildcard(stripped) && !has_wildcard(kept_.text);
    // Unchanged, the rows are those of the version kept, whenever the session's snapshot was taken.
    asked_ = {stripped, scope,
              unchanged_ || fresh_snapshot ? std::optional<long long>(version) : std::nullopt};
    return on;
}

void TypedWalk::done(bool stopped) {
    kept_ = asked_;
    stopped_ = stopped;
}

}  // namespace darsova::services::students
