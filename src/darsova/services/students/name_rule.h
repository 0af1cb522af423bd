#pragma once
// The one rule of every search of students and parents, for one stripped text: a value holds the
// text when `value LIKE '%text%'` says so (letter case aside, "%" and "_" typed staying wildcards,
// see like_needle.h), and a text of several words is also found where each word is in the family
// or the given name ("Tazi Yas" finds Yassine Tazi). A blank text is found everywhere.
#include <QString>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "darsova/services/students/like_needle.h"

namespace darsova::services::students {

class NameRule {
  public:
    using Value = std::optional<std::string_view>;  // UTF-8; none for NULL

    explicit NameRule(const QString& stripped);

    bool blank() const { return blank_; }
    // Whether one of the values holds the whole text.
    bool in_any(std::initializer_list<Value> values);
    // Whether the text is found in a record of these names and other values.
    bool holds(Value nom, Value prenom, std::initializer_list<Value> others) {
        return blank_ || in_any({nom, prenom}) || in_any(others) || words_in(nom, prenom);
    }

  private:
    // Whether each word of a text of several words is in the family or the given name.
    bool words_in(Value nom, Value prenom);

    bool blank_;
    LikeNeedle whole_;
    std::vector<LikeNeedle> words_;
};

}  // namespace darsova::services::students
