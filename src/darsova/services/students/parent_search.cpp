#include "darsova/services/students/parent_search.h"

#include <QStringList>
#include <algorithm>
#include <string>
#include <string_view>

#include "darsova/foundation/text.h"
#include "darsova/services/students/like_needle.h"

namespace darsova::services::students {

std::vector<ParentFound> parents_holding(db::Session& s, const QString& text, int limit) {
    const QString trimmed = text::strip(text);
    LikeNeedle whole(trimmed);
    // Each word in the family or the given name ("Tazi Yas").
    std::vector<LikeNeedle> words;
    const QStringList split = trimmed.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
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
        const auto value = [&st](int col) {
            return st.is_null(col) ? std::nullopt : std::optional<std::string_view>(st.column_utf8(col));
        };
        const auto nom = value(1);
        const auto prenom = value(2);
        const auto telephone = value(3);
        const auto code = value(5);
        bool hit = trimmed.isEmpty() || whole.found_in(nom) || whole.found_in(prenom) ||
                   whole.found_in(telephone) || whole.found_in(value(4)) || whole.found_in(code);
        if (!hit && !words.empty())
            hit = std::all_of(words.begin(), words.end(),
                              [&](LikeNeedle& w) { return w.found_in(nom) || w.found_in(prenom); });
        if (!hit) continue;
        const auto text_of = [](std::optional<std::string_view> v) {
            return v ? QString::fromUtf8(v->data(), static_cast<qsizetype>(v->size())) : QString();
        };
        out.push_back({st.column_int64(0), text_of(code), text_of(nom), text_of(prenom),
                       telephone ? std::optional<QString>(text_of(telephone)) : std::nullopt});
        if (limit > 0 && static_cast<int>(out.size()) == limit) break;
    }
    return out;
}

}  // namespace darsova::services::students
