#include "darsova/services/settings/screen_layout.h"

#include <algorithm>
#include <cmath>

#include "darsova/services/settings/settings.h"

namespace darsova::services::settings {

namespace {

constexpr double kLeastShare = 0.05;

// Not seeded: a row exists once the user moved the line.
QString split_key(const QString& name) {
    return QStringLiteral("ecran.partage.") + name;
}

}  // namespace

std::optional<double> list_split(db::Session& s, const QString& name) {
    bool read = false;
    const double share = get(s, split_key(name)).toDouble(&read);
    if (!read || !std::isfinite(share) || share <= 0 || share >= 1) return std::nullopt;
    // Held as a drag is saved: a share stored by hand or by another build never hides a list.
    return std::clamp(share, kLeastShare, 1 - kLeastShare);
}

void save_list_split(db::Session& s, const Actor&, const QString& name, double share) {
    if (!std::isfinite(share)) return;
    const double kept = std::clamp(share, kLeastShare, 1 - kLeastShare);
    store_setting(s, split_key(name), QString::number(kept, 'f', 4));
}

}  // namespace darsova::services::settings
