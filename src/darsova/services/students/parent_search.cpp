#include "darsova/services/students/parent_search.h"

#include <QStringList>
#include <algorithm>
#include <string>
#include <string_view>

#include "darsova/services/folded_needle.h"

namespace darsova::services::students {

std::optional<std::vector<ParentFound>> parents_holding(db::Session& s, const QString& text, int limit) {
    if (text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'))) return std::nullopt;
    FoldedNeedle whole(text);
    // As the SQL search splits it: each word in the family or the given name ("Tazi Yas").
    std::vector<FoldedNeedle> words;
    const QStringList split = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (split.size() >= 2)
        for (const QString& word : split) words.emplace_back(word);

    std::vector<ParentFound> out;
    if (limit == 0) return out;
    // In the order of ix_parents_search, which holds every column read: the walk stops at the
    // last parent listed.
    auto st =
        s.prepare(std::string("SELECT id, nom, prenom, telephone, cin, code FROM \"PARENTS\" WHERE actif = 1 "
                              "ORDER BY nom, prenom, id"));
    while (st.step()) {
        const std::string_view nom = st.column_utf8(1);
        const std::string_view prenom = st.column_utf8(2);
        const std::string_view telephone = st.column_utf8(3);
        const std::string_view code = st.column_utf8(5);
        bool hit = whole.found_in(nom) || whole.found_in(prenom) || whole.found_in(telephone) ||
                   whole.found_in(st.column_utf8(4)) || whole.found_in(code);
        if (!hit && !words.empty())
            hit = std::all_of(words.begin(), words.end(),
                              [&](FoldedNeedle& w) { return w.found_in(nom) || w.found_in(prenom); });
        if (!hit) continue;
        const auto text_of = [](std::string_view v) {
            return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
        };
        out.push_back({st.column_int64(0), text_of(code), text_of(nom), text_of(prenom),
                       st.is_null(3) ? std::nullopt : std::optional<QString>(text_of(telephone))});
        if (limit > 0 && static_cast<int>(out.size()) == limit) break;
    }
    return out;
}

}  // namespace darsova::services::students
