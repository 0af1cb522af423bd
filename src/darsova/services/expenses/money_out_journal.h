#pragma once
// The money-out journal: every sum that left the centre in a period, from seven sources: the
// valid expenses, and the valid settlements and advances of teachers ("REM_ENSEIGNANTS"),
// drivers ("SAL_CHAUFFEURS") and salaried staff (the person's current category). Pay is never an
// expense (expenses refuses the pay categories), and an advance is counted on the day it
// was paid while its imputation only lowers the month's settlement, so each sum counts once.
//
// Read-only, in the caller's session. The lines are computed afresh at each call: one statement
// per source read, names joined in it, whatever the number of rows. The sums by month, by category
// and in all are read from those the database keeps by day and category as the sources' rows are
// written (migration kept_year_sums), the lines themselves never made. Takes no actor, except
// visible_outflows, which leaves out the pay lines the actor may not see.
#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/money.h"
#include "darsova/services/expenses/expenses.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::expenses {

// The source codes of the journal's lines.
inline constexpr const char* SOURCES[] = {
    "DEPENSE",          "REGLEMENT_ENSEIGNANT", "AVANCE_ENSEIGNANT", "REGLEMENT_CHAUFFEUR",
    "AVANCE_CHAUFFEUR", "REGLEMENT_PERSONNEL",  "AVANCE_PERSONNEL"};

// One line of the journal; plain values, usable after the session ends.
struct Outflow {
    QDate date;           // the row's own date
    QString category;     // an expense category code
    QString label;        // description (else the category's French label), pay month or advance reason
    QString beneficiary;  // may be empty
    Money amount;         // positive
    QString source;       // one of SOURCES
    Id source_id = 0;     // the row's identifier in its table
};

// Which families of sources to read.
struct SourceSet {
    bool expenses = true;
    bool teachers = true;
    bool drivers = true;
    bool staff = true;
};

// What the actor may see: the expenses always; teacher and driver pay only with both
// "paie_enseignants.voir" and "paie_chauffeurs.voir"; salaried-staff pay only with those two and
// "paie_personnel.voir" as well.
SourceSet visible_sources(const Actor& actor);

// The journal of start..end (both included), newest first: by (date, source, source_id)
// descending. A category code keeps only the lines filed under it (sources that cannot carry it
// are not read). A start after the end gives nothing.
std::vector<Outflow> outflows(db::Session& s, const QDate& start, const QDate& end,
                              const std::optional<QString>& category = std::nullopt,
                              const SourceSet& sources = {});

// outflows restricted to visible_sources(actor); PermissionDenied "depenses.voir".
std::vector<Outflow> visible_outflows(db::Session& s, const Actor& actor, const QDate& start,
                                      const QDate& end,
                                      const std::optional<QString>& category = std::nullopt);

// How totals by category are ordered.
enum class CategoryOrder {
    FirstSeen,  // as each category first appears among the lines
    Largest,    // largest total first, equal totals as they first appear
};

// The one sum of journal lines by category: what the expenses tab and the expenses statement show
// by category, over the lines each keeps, in the order they are given. outflows_by_category gives
// the same totals of the whole journal, from the kept sums.
std::vector<std::pair<QString, Total>> totals_by_category(const std::vector<Outflow>& lines,
                                                          CategoryOrder order = CategoryOrder::FirstSeen);

// The month sums of start..end (as outflows_by_month) and the category totals of first..last (as
// outflows_by_category, or with Largest as totals_by_category orders the journal's lines: equal
// totals as they first appear), from one read of the kept sums over both periods: what the annual
// report prints of its year, whose whole months and own dates differ.
struct OutflowSums {
    std::map<QString, Total> by_month;
    std::vector<std::pair<QString, Total>> by_category;
};
OutflowSums outflow_sums(db::Session& s, const QDate& start, const QDate& end, const QDate& first,
                         const QDate& last, CategoryOrder order = CategoryOrder::FirstSeen);

// Totals per category over all sources, keyed in the order each category first appears in the
// newest-first journal; from the kept sums (and, for categories whose newest lines share a day,
// that one day's journal).
std::vector<std::pair<QString, Total>> outflows_by_category(db::Session& s, const QDate& start,
                                                            const QDate& end);

// The total of every line of the period, over all sources, from the kept sums.
Total outflows_total(db::Session& s, const QDate& start, const QDate& end);

// What outflows(s, start, end) adds up month by month ("yyyy-MM" keys, months without a line left
// out), from the kept sums: the lines themselves are never made.
std::map<QString, Total> outflows_by_month(db::Session& s, const QDate& start, const QDate& end);

}  // namespace darsova::services::expenses
