#pragma once
// Names in the order of the user's language's alphabet: ICU's collation for French or Arabic, so
// that "Californie" comes before "CIL" and "Élise" beside "Elise", where the code order of the
// characters (what SQL's ORDER BY gives) puts every capital before every small letter.
#include <QString>
#include <algorithm>
#include <vector>

namespace darsova::i18n {

// True when `a` sorts before `b` in the current language (language()).
bool collates_before(const QString& a, const QString& b);

// Sorts the rows by the name key(row) gives, keeping the order of rows that compare equal.
template <class T, class Key>
void sort_by_name(std::vector<T>& rows, Key key) {
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const T& a, const T& b) { return collates_before(key(a), key(b)); });
}

}  // namespace darsova::i18n
