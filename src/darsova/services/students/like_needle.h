#pragma once
// A typed text looked for inside stored texts as the parent search has always read it:
// `value LIKE '%text%'` with the text folded, where "%" stands for any run of characters and "_"
// for any one character, the stored value compared as it is (LIKE matches ASCII letters
// case-blind) or, when it holds more than ASCII, in its full fold. Without a wildcard that is
// FoldedNeedle's comparison, which it hands over to; the wildcards are matched here, so that one
// walk over the parents decides what every search of them finds.
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "darsova/services/folded_needle.h"

namespace darsova::services::students {

class LikeNeedle {
  public:
    // `typed` as the user typed it (not trimmed here).
    explicit LikeNeedle(const QString& typed);

    // Whether a stored value (NULL is found by nothing) holds the text.
    bool found_in(std::optional<std::string_view> utf8);

  private:
    // The pieces between the "%" of the folded text, "_" standing for any character.
    std::vector<std::u32string> pieces_;
    std::optional<FoldedNeedle> plain_;  // the text holds no wildcard
    std::u32string decoded_;             // reused between calls
    bool holds(std::string_view utf8);
};

}  // namespace darsova::services::students
