/*
 * Looks a stored category code up in DUE_CATEGORIES through one shared linear search, each public
 * function choosing its own answer for an unlisted code.
 */
#include "darsova/services/finance/due_categories.h"

#include <algorithm>

#include "darsova/i18n/translation.h"

namespace darsova::services::finance {

namespace {

const DueCategory* find_category(const QString& code) {
    const auto it = std::find_if(DUE_CATEGORIES.begin(), DUE_CATEGORIES.end(),
                                 [&](const DueCategory& c) { return code == QLatin1String(c.code); });
    // Points into the constant array itself, so it never dangles.
    return it == DUE_CATEGORIES.end() ? nullptr : &*it;
}

}  // namespace

QString due_category_label(const QString& code) {
    const DueCategory* c = find_category(code);
    return c ? i18n::tr(c->label_key) : code;
}

int receipts_position(const QString& code) {
    const DueCategory* c = find_category(code);
    // With four entries at positions 0 to 3, an unknown code gets 4; positions must stay below the
    // list's size.
    return c ? c->receipts_position : static_cast<int>(DUE_CATEGORIES.size());
}

bool added_by_hand(const QString& code) {
    const DueCategory* c = find_category(code);
    return c && c->added_by_hand;
}

}  // namespace darsova::services::finance
