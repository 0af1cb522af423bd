#pragma once
// The kinds of due: the one list of the category codes a due holds, each with the translation key
// of its name and its place in the receipts view. Billing, the unpaid list, the cash desk, the
// print centre's choices, the statistics and every document name and order the categories from
// here, so that a new kind of due is one more entry (and its name in both catalogues).
#include <QString>
#include <array>

#include "darsova/database/stored_codes.h"

namespace darsova::services::finance {

struct DueCategory {
    const char* code;       // as stored in ECHEANCES.categorie
    const char* label_key;  // its name in the catalogues
    int receipts_position;  // its place in the receipts view, which puts the registration fee second
    bool added_by_hand;     // a due of it may be added by hand (add_exceptional_due); the others are billed
};

// In display order: the order of every list of categories but the receipts view's.
inline constexpr std::array<DueCategory, 4> DUE_CATEGORIES = {{
    {due_category::SCOLARITE, "finance.cat_SCOLARITE", 0, false},
    {due_category::TRANSPORT, "finance.cat_TRANSPORT", 2, false},
    {due_category::INSCRIPTION, "finance.cat_INSCRIPTION", 1, true},
    {due_category::EXCEPTIONNEL, "finance.cat_EXCEPTIONNEL", 3, true},
}};

// The category's name in the display language; a code of no category comes back as it is.
QString due_category_label(const QString& code);

// The category's place in the receipts view; any other code comes after them all.
int receipts_position(const QString& code);

// Whether a due of this category may be added by hand; false for any other code.
bool added_by_hand(const QString& code);

}  // namespace darsova::services::finance
