#include "darsova/i18n/bidi.h"

#include <algorithm>

#include "darsova/i18n/translation.h"

namespace darsova::i18n {

namespace {

bool is_bidi_mark(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// Only the Arabic block itself counts: a text written with presentation forms alone is treated
// as a left-to-right fragment.
bool has_arabic_letter(const QString& s) {
    return std::any_of(s.begin(), s.end(),
                       [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

bool is_group_name(const QString& s) {
    return s.startsWith(QStringView(GROUP_PREFIX));
}

// "-3", "-12,50": in a right-to-left cell the minus would otherwise be shown after the digits.
bool is_negative_number(const QString& s) {
    return s.size() > 1 && s.front() == u'-' &&
           std::all_of(s.begin() + 1, s.end(), [](QChar c) { return c.isDigit() || c == u',' || c == u'.'; });
}

bool keeps_left_to_right(const QString& s) {
    return is_group_name(s) || is_negative_number(s);
}

QString wrap(const QString& s) {
    return QChar(LTR_OPEN) + s + QChar(LTR_CLOSE);
}

}  // namespace

QString strip_bidi(const QString& text) {
    // Most texts hold no mark: they are handed back shared, not copied.
    if (std::none_of(text.begin(), text.end(), is_bidi_mark)) return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!is_bidi_mark(c)) out += c;
    return out;
}

QString isolate(const Value& value) {
    const QString s = value.text();
    if (s.isEmpty()) return s;
    if (!has_arabic_letter(s) || is_group_name(s)) return wrap(s);
    return s;
}

QString bidi_cell(const QString& text) {
    return is_rtl() && keeps_left_to_right(text) ? wrap(text) : text;
}

QString bidi_cell(QString&& text) {
    return is_rtl() && keeps_left_to_right(text) ? wrap(text) : std::move(text);
}

QString ltr(const QString& text) {
    return is_rtl() ? wrap(text) : text;
}

QString ltr(const Value& value) {
    return ltr(value.text());
}

}  // namespace darsova::i18n
