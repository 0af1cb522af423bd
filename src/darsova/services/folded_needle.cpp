#include "darsova/services/folded_needle.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <bitset>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "darsova/foundation/text.h"

namespace darsova::services {
namespace {

// The code points of the Basic Multilingual Plane that full case folding leaves as they are.
// Full folding maps each code point on its own (no context), so a text made only of these, with
// ASCII letters lower-cased, is already its folded form. Built once from ICU itself, so it agrees
// with dv_fold whatever the ICU version.
const std::bitset<0x10000>& folds_to_itself() {
    static const auto table = [] {
        auto out = std::make_unique<std::bitset<0x10000>>();
        for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
            const auto c = static_cast<UChar>(code);
            if (U16_IS_SURROGATE(c)) continue;
            UChar folded[4];
            UErrorCode err = U_ZERO_ERROR;
            const int32_t n = u_strFoldCase(folded, 4, &c, 1, U_FOLD_CASE_DEFAULT, &err);
            if (U_SUCCESS(err) && n == 1 && folded[0] == c) out->set(code);
        }
        return out;
    }();
    return *table;
}

constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;
constexpr std::uint64_t EACH_BYTE = 0x0101010101010101ULL;

// "A".."Z" lower-cased in eight ASCII bytes at once: a byte's high bit comes up when it is at least
// "A" and, separately, when it is past "Z"; where exactly one of them did, 0x20 is added.
std::uint64_t lower_ascii(std::uint64_t word) {
    const std::uint64_t from_a = word + EACH_BYTE * (0x80 - 'A');
    const std::uint64_t past_z = word + EACH_BYTE * (0x80 - 'Z' - 1);
    return word | (((from_a ^ past_z) & HIGH_BITS) >> 2);
}

}  // namespace

FoldedNeedle::FoldedNeedle(const QString& typed) : needle_(text::fold_case(typed).toStdString()) {}

bool FoldedNeedle::found_in(std::string_view utf8) {
    // No shortcut on the lengths: folding may lengthen a text ("ŉ" is two bytes, its fold three).
    if (needle_.empty()) return false;
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return text::fold_case_utf8(utf8).find(needle_) != std::string::npos;
    const auto& stable = folds_to_itself();
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto n = static_cast<int32_t>(utf8.size());
    // The fast form keeps every byte's place: ASCII lower-cased, other code points copied.
    folded_.resize(utf8.size());
    char* out = folded_.data();
    for (int32_t i = 0; i < n;) {
        // Eight ASCII bytes at a time: most stored text is plain ASCII.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if ((word & HIGH_BITS) == 0) {
                word = lower_ascii(word);
                std::memcpy(out + i, &word, 8);
                i += 8;
                continue;
            }
        }
        const uint8_t b = s[i];
        if (b < 0x80) {
            out[i] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
            ++i;
            continue;
        }
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        // Invalid UTF-8 (ICU reads it as U+FFFD), a letter that folds to something else, or a code
        // point beyond the table: folded by ICU as a whole, exactly as dv_fold does.
        if (c < 0 || c > 0xFFFF || !stable.test(static_cast<std::size_t>(c)))
            return text::fold_case_utf8(utf8).find(needle_) != std::string::npos;
        std::memcpy(out + start, s + start, static_cast<std::size_t>(i - start));
    }
    return std::string_view(folded_).find(needle_) != std::string_view::npos;
}

}  // namespace darsova::services
