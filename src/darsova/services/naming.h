#pragma once
// The text rules by which teaching groups are named: group letters (A..Z, then AA..ZZ), the
// automatic display name "Groupe <letter> – <level> – <subject> – <TEACHER>", the teacher's name
// as group names show it, compact ASCII tokens of Latin names and cleaned subject abbreviations.
// Pure functions of their arguments: no database, no actor; refusals are BusinessError.
#include <QString>
#include <cstddef>
#include <iterator>
#include <optional>
#include <set>

#include "darsova/foundation/text.h"

namespace darsova::services::naming {

// Number of letters a group can take within one year, level and subject: 26 + 26 * 26.
inline constexpr int LETTER_COUNT = 702;

// The letter at a position of the sequence (0 gives "A", 26 gives "AA", 701 gives "ZZ").
QString letter_at(int index);

// The 702 group letters in order, produced one at a time while iterating.
class LetterSequence {
  public:
    class iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QString;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QString;

        explicit iterator(int index = LETTER_COUNT) : index_(index) {}
        QString operator*() const { return letter_at(index_); }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++index_;
            return old;
        }
        bool operator==(const iterator& o) const { return index_ == o.index_; }

      private:
        int index_;
    };
    iterator begin() const { return iterator(0); }
    iterator end() const { return iterator(LETTER_COUNT); }
};

// A fresh letter sequence, starting at "A".
LetterSequence letter_sequence();

// The first letter of the sequence that is not in `used` (exact text comparison, letter case
// counts); "errors.no_letter_available" when all 702 are taken.
QString next_free_letter(const std::set<QString>& used);

// Words of a Latin name as one ASCII token, each word with a capital first character
// ("kéltis de vorane" -> "KeltisDeVorane"); an absent value gives the empty text;
// "errors.latin_name_required" when the cleaned text contains Arabic.
QString normalize_token(const std::optional<QString>& value);

// A subject abbreviation reduced to ASCII letters and digits, letter case kept ("S.V.T" -> "SVT");
// "errors.latin_abbreviation_required" for Arabic, "errors.field_required" (field "abreviation")
// when nothing is left.
QString normalize_abbreviation(const std::optional<QString>& value);

// A teacher's family name as a compact token: an Arabic name keeps only its letters and digits,
// a Latin one goes through normalize_token. Never refuses an empty name.
QString teacher_token(const std::optional<QString>& value);

// A teacher's family name as group names show it: white space collapsed, upper-cased unless it
// contains Arabic; "errors.field_required" (field "nom") when empty.
QString teacher_display_name(const std::optional<QString>& value);

// "Groupe <letter> – <level> – <subject> – <TEACHER>", each dash an EN DASH between single
// spaces. "errors.field_required" with field "niveau" when the level code or the subject label is
// empty, then the refusals of teacher_display_name.
QString group_display_name(const QString& letter, const std::optional<QString>& level_code,
                           const std::optional<QString>& subject_label,
                           const std::optional<QString>& teacher_family_name);

// ---- Text helpers shared with the services that name things --------------------------------

using text::is_white;
using text::strip;
// Every run of white space replaced by one space, none at either end.
QString collapse(const QString& text);
// True when at least one character lies in the Arabic block U+0600..U+06FF.
bool contains_arabic(const QString& text);

}  // namespace darsova::services::naming
