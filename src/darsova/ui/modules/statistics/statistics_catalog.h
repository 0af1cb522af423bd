#pragma once
// The statistics the page offers and what each needs: a school year, a period, the right to see
// the finances. Also the colours and the order the views share, and the count label of the sex
// view (in Arabic the noun agrees with the number).
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>

#include "darsova/database/stored_codes.h"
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

// The due categories in the order of the receipts view, the registration fee second (elsewhere
// they follow finance::CATEGORIES); a category's position picks its colour.
inline constexpr std::array<const char*, 4> RECEIPT_CATEGORY_ORDER = {
    due_category::SCOLARITE, due_category::INSCRIPTION, due_category::TRANSPORT, due_category::EXCEPTIONNEL};
// Position of a category in RECEIPT_CATEGORY_ORDER, 99 for any other.
int category_position(const QString& code);
// The ring colour of a category: the palette's entry at its position, the palette's last for
// any other.
QString category_color(const QString& code);
// Boys then girls; with transport then without. Functions, so that they follow the palette
// whatever the order in which the program's globals are built.
QStringList gender_colors();
QStringList transport_colors();

// In Arabic the count phrase of `noun` ("male", "female") agreeing with n; otherwise the digits,
// a blank and `fallback`.
QString count_label(long long n, const QString& noun, const QString& fallback);

}  // namespace darsova::ui::statistics
