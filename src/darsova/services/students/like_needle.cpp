#include "darsova/services/students/like_needle.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "darsova/foundation/text.h"

namespace darsova::services::students {
namespace {

bool has_wildcard(const QString& text) {
    return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'));
}

// The code points of a UTF-8 text, ASCII letters lower-cased as LIKE compares them; a byte that
// is not UTF-8 reads as U+FFFD.
void decode(std::string_view utf8, std::u32string& out) {
    out.clear();
    const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto n = static_cast<std::int32_t>(utf8.size());
    for (std::int32_t i = 0; i < n;) {
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        if (c < 0) c = 0xFFFD;
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        out.push_back(static_cast<char32_t>(c));
    }
}

// The piece at `at` in `value`, "_" matching any one character.
bool piece_at(const std::u32string& value, std::size_t at, const std::u32string& piece) {
    for (std::size_t k = 0; k < piece.size(); ++k)
        if (piece[k] != U'_' && piece[k] != value[at + k]) return false;
    return true;
}

}  // namespace

LikeNeedle::LikeNeedle(const QString& typed) {
    if (!has_wildcard(typed)) {
        plain_.emplace(typed);
        return;
    }
    std::u32string folded;
    decode(text::fold_case(typed).toStdString(), folded);
    std::u32string piece;
    for (const char32_t c : folded) {
        if (c != U'%') {
            piece.push_back(c);
            continue;
        }
        if (!piece.empty()) pieces_.push_back(std::move(piece));
        piece.clear();
    }
    if (!piece.empty()) pieces_.push_back(std::move(piece));
}

bool LikeNeedle::found_in(std::optional<std::string_view> utf8) {
    if (!utf8) return false;
    if (plain_) return plain_->found_in(*utf8);
    if (holds(*utf8)) return true;
    const bool ascii =
        std::all_of(utf8->begin(), utf8->end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !ascii && holds(text::fold_case_utf8(*utf8));
}

bool LikeNeedle::holds(std::string_view utf8) {
    decode(utf8, decoded_);
    // Between "%" signs every piece has a fixed length: the earliest place of each, after the one
    // before it, leaves the most room for the next.
    std::size_t from = 0;
    for (const auto& piece : pieces_) {
        bool placed = false;
        for (std::size_t at = from; at + piece.size() <= decoded_.size(); ++at)
            if (piece_at(decoded_, at, piece)) {
                from = at + piece.size();
                placed = true;
                break;
            }
        if (!placed) return false;
    }
    return true;
}

}  // namespace darsova::services::students
