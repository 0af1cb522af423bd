#pragma once
// A typed text looked for inside stored texts the way the searches compare them in SQL:
// instr(dv_fold(stored), fold_case(typed)) > 0, with full Unicode case folding on both sides and
// every character standing for itself. Done here rather than in SQL so that the usual stored text
// (ASCII, or letters that fold to themselves: accented lower case, Arabic) is lower-cased byte by
// byte instead of going through ICU; a text holding anything else is folded by ICU as dv_fold
// folds it.
#include <QString>
#include <string>
#include <string_view>

namespace darsova::services {

class FoldedNeedle {
  public:
    // `typed` as the user typed it (not trimmed here); empty is found nowhere.
    explicit FoldedNeedle(const QString& typed);

    bool empty() const { return needle_.empty(); }
    // Whether the folded form of `utf8` holds the folded needle.
    bool found_in(std::string_view utf8);

  private:
    std::string needle_;  // folded, UTF-8
    std::string folded_;  // reused between calls: one scan folds many texts
};

}  // namespace darsova::services
