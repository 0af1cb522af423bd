#pragma once
// The statistics the page offers and what each needs: a school year, a period, the right to see
// the finances. Also the colours and the order the views share, and the count label of the sex
// view (in Arabic the noun agrees with the number).
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>

#include "darsova/services/security/access_control.h"

namespace darsova::ui::statistics {

// The order of the catalogue; the label of a code is tr("statistics." + code).
inline constexpr std::array<const char*, 9> STATS = {"by_level", "by_subject",   "by_district",
                                                     "gender",   "group_fill",   "attendance",
                                                     "finance",  "receipts_cat", "transport"};

bool needs_year(const QString& code);
bool needs_period(const QString& code);
// Offered only to actors holding "finances.voir".
bool financial(const QString& code);
// Read off the window's thread: the statistics that go through a period's marks or a year's
// payments and dues, whose read grows with the centre (the attendance of a school year takes
// seconds on a large one); the others count students and groups.
bool reads_long(const QString& code);

// The codes of STATS the actor may see, in order: the financial ones are left out without
// "finances.voir".
QStringList offered_stats(const services::Actor& actor);

// The ring colour of a due category: the palette's entry at its place in the receipts view
// (finance::receipts_position), the palette's last for any other code.
QString category_color(const QString& code);
// Boys then girls; with transport then without. Functions, so that they follow the palette
// whatever the order in which the program's globals are built.
QStringList gender_colors();
QStringList transport_colors();

// In Arabic the count phrase of `noun` ("male", "female") agreeing with n; otherwise the digits,
// a blank and `fallback`.
QString count_label(long long n, const QString& noun, const QString& fallback);

}  // namespace darsova::ui::statistics
