/*
 * Builds one needle for the whole text and one per word, then tests them against the values of a
 * record.
 */
#include "darsova/services/students/name_rule.h"

#include <QStringList>
#include <algorithm>

namespace darsova::services::students {

NameRule::NameRule(const QString& stripped) : blank_(stripped.isEmpty()), whole_(stripped) {
    const QStringList split = stripped.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A single word would add nothing to whole_, so words_ stays empty.
    if (split.size() >= 2)
        for (const QString& word : split) words_.emplace_back(word);
}

bool NameRule::in_any(std::initializer_list<Value> values) {
    return std::any_of(values.begin(), values.end(), [this](Value v) { return whole_.found_in(v); });
}

bool NameRule::words_in(Value nom, Value prenom) {
    // all_of is true over an empty list, hence the first test.
    return !words_.empty() && std::all_of(words_.begin(), words_.end(), [&](LikeNeedle& w) {
        return w.found_in(nom) || w.found_in(prenom);
    });
}

}  // namespace darsova::services::students
