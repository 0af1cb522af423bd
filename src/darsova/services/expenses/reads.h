#pragma once
// What the expense screens show, read in a fixed number of statements and ready to show: the
// category lists of the journal's filter, the expense form and the categories dialog, the expense
// a form edits with the names of its stored category and payment mode, and the money-out journal
// of a period as the expenses tab lists it (lines, totals by category, total). The journal goes
// through visible_outflows, so a line the actor may not see never reaches a screen.
#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/finance.h"
#include "darsova/foundation/decimal.h"
#include "darsova/services/choice.h"
#include "darsova/services/expenses/money_out_journal.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::expenses::reads {

using Id = std::int64_t;

// The categories as list entries (label in the current language), ascending French label:
// list_categories' selection.
std::vector<Choice> category_choices(db::Session& s, bool manual_only = false, bool active_only = true);

// Every category, active or not, in ascending code order (the categories dialog).
std::vector<models::CategorieDepense> categories_by_code(db::Session& s);
// One category, whatever its state; NotFound "CATEGORIES_DEPENSES".
models::CategorieDepense category(db::Session& s, Id category_id);

// The expense a form edits, with its stored category and payment mode named in the current
// language whatever their state, so that a form can keep a reference its lists no longer offer.
// NotFound "DEPENSES".
struct ExpenseRecord {
    models::Depense expense;
    Choice category;
    std::optional<Choice> mode;
};
ExpenseRecord expense_record(db::Session& s, Id expense_id);

// What the expenses tab asks for.
struct JournalFilter {
    QDate start;
    QDate end;
    std::optional<Id> category_id;  // none, or an identifier no category has: every category
    bool with_payroll = true;       // false keeps the expense lines alone
    QString text;                   // searched in "<label> <beneficiary>", trimmed, case aside
    bool oldest_first = false;      // the lines in date order (the printed statement's), equal
                                    // totals by category then in the order of their oldest line
};

// The category's total among the listed lines.
struct CategoryTotal {
    QString code;
    QString label;
    Total total;
};

// The lines of the journal the tab lists, newest first (or oldest first), each with its category's
// label (the bare code for a code no category has); the totals by category, largest first, equal
// totals in the order their first line comes; and the total of the lines. The totals describe exactly the
// listed lines.
struct Journal {
    struct Line {
        expenses::Outflow outflow;
        QString category_label;
    };
    std::vector<Line> lines;
    std::vector<CategoryTotal> by_category;
    Total total;
};
// PermissionDenied "depenses.voir"; pay lines only as visible_outflows shows them to the actor.
Journal journal(db::Session& s, const Actor& actor, const JournalFilter& filter);

}  // namespace darsova::services::expenses::reads
