#pragma once
// The parents a typed text finds, compared here rather than in SQL. Every keystroke of the cash
// desk's payer search runs over the active parents: five LIKE comparisons and five folds a row in
// SQL cost far more than reading the row from its covering index, while FoldedNeedle compares the
// usual stored text byte by byte. The rows found are the ones the SQL search finds: a column holds
// the text when its folded form holds the folded text, which is what `column LIKE '%text%'` (ASCII
// letters folded) or its fold beyond ASCII says of a text without wildcards.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"

namespace darsova::services::students {

// What a list of parents shows of each parent found.
struct ParentFound {
    std::int64_t id = 0;
    QString code, nom, prenom;
    std::optional<QString> telephone;
};

// The active parents whose family name, given name, telephone, CIN or code holds `text` (trimmed,
// not empty), or, for a text of several words, whose family or given name holds each word; by
// family name, given name, then identifier, at most `limit` (all for a negative limit). None for a
// text holding a LIKE wildcard ("%" or "_"), which only the SQL search reads as one.
std::optional<std::vector<ParentFound>> parents_holding(db::Session& s, const QString& text, int limit);

}  // namespace darsova::services::students
