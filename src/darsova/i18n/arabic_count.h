#pragma once
// Arabic number agreement: the phrase for a number of a counted noun ("تلميذ واحد", "تلميذان",
// "3 تلاميذ", "11 تلميذاً", ...) and the expansion of count tokens such as {n:student} or
// {n:student:f} in Arabic catalogue texts.
#include <QString>
#include <cstddef>

#include "darsova/foundation/value.h"

namespace darsova::i18n::arabic_count {

// The five forms of a noun for one gender (UTF-8).
struct NounForms {
    const char* singular;    // for one (followed by `one`) and after ...00, ...01, ...02
    const char* dual;        // two, used alone
    const char* plural;      // three to ten, and after "لا يوجد " for zero
    const char* accusative;  // eleven to ninety-nine
    const char* one;         // the adjective "one" agreeing with the noun
};

struct GenderForms {
    char gender;  // 'm' or 'f'
    NounForms forms;
};

// A noun with one or two genders; the first listed gender is the default.
struct Noun {
    const char* key;
    GenderForms genders[2];
    std::size_t gender_count;
};

// clang-format off
inline constexpr Noun NOUNS[] = {
    {"student", {{'m', {"تلميذ", "تلميذان", "تلاميذ", "تلميذاً", "واحد"}},
                 {'f', {"تلميذة", "تلميذتان", "تلميذات", "تلميذةً", "واحدة"}}}, 2},
    {"teacher", {{'m', {"أستاذ", "أستاذان", "أساتذة", "أستاذاً", "واحد"}},
                 {'f', {"أستاذة", "أستاذتان", "أساتذة", "أستاذةً", "واحدة"}}}, 2},
    {"staff", {{'m', {"موظف", "موظفان", "موظفين", "موظفاً", "واحد"}},
               {'f', {"موظفة", "موظفتان", "موظفات", "موظفةً", "واحدة"}}}, 2},
    {"parent", {{'m', {"ولي أمر", "وليا أمر", "أولياء الأمور", "ولياً أمر", "واحد"}}}, 1},
    {"child", {{'m', {"ابن", "ابنان", "أبناء", "ابناً", "واحد"}},
               {'f', {"ابنة", "ابنتان", "بنات", "ابنةً", "واحدة"}}}, 2},
    {"driver", {{'m', {"سائق", "سائقان", "سائقين", "سائقاً", "واحد"}}}, 1},
    {"male", {{'m', {"ذكر", "ذكران", "ذكور", "ذكراً", "واحد"}}}, 1},
    {"female", {{'f', {"أنثى", "أنثيان", "إناث", "أنثى", "واحدة"}}}, 1},
    {"group", {{'m', {"فوج", "فوجان", "أفواج", "فوجاً", "واحد"}}}, 1},
    {"absence", {{'m', {"غياب", "غيابان", "غيابات", "غياباً", "واحد"}}}, 1},
    {"line", {{'m', {"سطر", "سطران", "أسطر", "سطراً", "واحد"}}}, 1},
    {"installment", {{'m', {"قسط", "قسطان", "أقساط", "قسطاً", "واحد"}}}, 1},
    {"payment", {{'m', {"أداء", "أداءان", "أداءات", "أداءً", "واحد"}}}, 1},
    {"permit", {{'f', {"رخصة", "رخصتان", "رخص", "رخصةً", "واحدة"}}}, 1},
    {"seat", {{'m', {"مقعد", "مقعدان", "مقاعد", "مقعداً", "واحد"}}}, 1},
    {"session", {{'f', {"حصة", "حصتان", "حصص", "حصةً", "واحدة"}}}, 1},
    {"month", {{'m', {"شهر", "شهران", "أشهر", "شهراً", "واحد"}}}, 1},
    {"day", {{'m', {"يوم", "يومان", "أيام", "يوماً", "واحد"}}}, 1},
    {"dirham", {{'m', {"درهم", "درهمان", "دراهم", "درهماً", "واحد"}}}, 1},
    {"alert", {{'m', {"تنبيه", "تنبيهان", "تنبيهات", "تنبيهاً", "واحد"}}}, 1},
    {"registration", {{'m', {"تسجيل", "تسجيلان", "تسجيلات", "تسجيلاً", "واحد"}}}, 1},
    {"receipt", {{'m', {"وصل", "وصلان", "وصولات", "وصلاً", "واحد"}}}, 1},
};
// clang-format on

// The written number of a count phrase sits between RIGHT-TO-LEFT ISOLATE and POP DIRECTIONAL
// ISOLATE, so that it forms an isolated run inside the Arabic phrase.
inline constexpr char16_t NUMBER_OPEN = u'\u2067';
inline constexpr char16_t NUMBER_CLOSE = u'\u2069';

bool is_noun(const QString& noun);

// Internal: the forms of `noun` for `gender` ("m", "f", or empty for none), falling back to the
// noun's first listed gender when it has no such gender. Throws std::invalid_argument
// ("nom inconnu : <noun>") for a noun outside NOUNS.
NounForms form(const QString& noun, const QString& gender = {});

// The phrase for n of noun. n may be a whole number, a floating-point number or an amount
// (truncated toward zero) or a text holding a decimal whole number (optional sign, blanks around).
// Throws std::invalid_argument for an unknown noun ("nom inconnu : <noun>", checked first) and for
// a count that is not a whole number.
QString count_phrase(const Value& n, const QString& noun, const QString& gender = {});

// text with every count token {param:noun} or {param:noun:m|f} replaced by its phrase, when the
// parameter is given and the noun is known; other tokens stay as written. An unconvertible count
// throws as count_phrase does.
QString expand(const QString& text, const Params& params);

}  // namespace darsova::i18n::arabic_count
