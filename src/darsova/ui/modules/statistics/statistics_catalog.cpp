/*
 * Answers, for a statistic's code, which filters it needs, whether it takes the finance right and
 * whether its read is long; the page asks these before it shows filters or reads. It also picks
 * the shared colours from the pie palette and words the counts. The answers rest on lists of codes
 * kept here, so a code added to STATS must be entered in each list that concerns it; one found in
 * no list counts as short, open and without filters.
 */
#include "darsova/ui/modules/statistics/statistics_catalog.h"

#include <algorithm>

#include "darsova/i18n/arabic_count.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/ui/components/chart_model.h"

namespace darsova::ui::statistics {

namespace {

bool is_one_of(const QString& code, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return code == QLatin1String(c); });
}

}  // namespace

bool needs_year(const QString& code) {
    return is_one_of(code, {"by_level", "by_subject", "group_fill", "finance", "receipts_cat"});
}

bool needs_period(const QString& code) {
    return code == QLatin1String("attendance");
}

bool financial(const QString& code) {
    return is_one_of(code, {"finance", "receipts_cat"});
}

bool reads_long(const QString& code) {
    return is_one_of(code, {"attendance", "finance", "receipts_cat"});
}

QStringList offered_stats(const services::Actor& actor) {
    const bool finances = actor.can(perm::FINANCES_VOIR);
    QStringList out;
    for (const char* code : STATS) {
        const QString c = QString::fromLatin1(code);
        if (!financial(c) || finances) out << c;
    }
    return out;
}

QString category_color(const QString& code) {
    const auto& palette = components::charts::PIE_PALETTE;
    const int position = services::finance::receipts_position(code);
    const auto categories = static_cast<int>(services::finance::DUE_CATEGORIES.size());
    // Position 2 takes colour 2; past the palette's end the modulo starts again at the first
    // colour, so two categories may then share one.
    return position >= categories ? palette.back() : palette.at(position % palette.size());
}

QStringList gender_colors() {
    return {components::charts::PIE_PALETTE.at(0), components::charts::PIE_PALETTE.at(4)};
}

QStringList transport_colors() {
    // Index 7 requires a palette of at least eight colours.
    return {components::charts::PIE_PALETTE.at(1), components::charts::PIE_PALETTE.at(7)};
}

QString count_label(long long n, const QString& noun, const QString& fallback) {
    if (i18n::is_rtl()) return i18n::arabic_count::count_phrase(n, noun);
    return QString::number(n) + QLatin1Char(' ') + fallback;
}

}  // namespace darsova::ui::statistics
