/*
 * Turns names and codes typed by people into group letters, display names and compact tokens.
 * Absent values are mostly treated as empty text, then stripped or collapsed before being tested,
 * so a blank counts as missing. Tokens and abbreviations lose their accents and punctuation, while
 * display names keep them. group_display_name() joins the parts and relies on
 * teacher_display_name() for the last one.
 */
#include "darsova/services/naming.h"

#include <QChar>
#include <QStringList>

#include "darsova/foundation/errors.h"

namespace darsova::services::naming {

namespace {

const QString kDash = QStringLiteral(" \u2013 ");  // EN DASH between single spaces

BusinessError field_required(const char* field) {
    return BusinessError(QStringLiteral("errors.field_required"), {{QStringLiteral("field"), field}});
}

// What passes fits in one UTF-16 unit, which is why callers can narrow it to char16_t without
// loss.
bool is_ascii_alnum(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
}

QString value_or_empty(const std::optional<QString>& value) {
    return value ? *value : QString();
}

}  // namespace

QString collapse(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool pending_space = false;
    for (const QChar ch : text) {
        if (is_white(ch.unicode())) {
            // The space is owed until another visible character arrives, so none is written at
            // either end: "  a  b " gives "a b".
            pending_space = !out.isEmpty();
            continue;
        }
        if (pending_space) out.append(u' ');
        pending_space = false;
        out.append(ch);
    }
    return out;
}

// Digits and punctuation of the block count as well: a single Arabic comma makes a Latin name
// Arabic.
bool contains_arabic(const QString& text) {
    for (const QChar ch : text)
        if (ch.unicode() >= 0x0600 && ch.unicode() <= 0x06FF) return true;
    return false;
}

QString letter_at(int index) {
    if (index < 0 || index >= LETTER_COUNT) return {};
    if (index < 26) return QString(QChar(u'A' + index));
    // Two-letter names count in base 26 from here: 52 leaves 26, giving "BA", and 701 leaves 675,
    // giving "ZZ".
    const int pair = index - 26;
    return QString(QChar(u'A' + pair / 26)) + QChar(u'A' + pair % 26);
}

LetterSequence letter_sequence() {
    return LetterSequence();
}

// Gaps are filled first: with A and C used, the result is B.
QString next_free_letter(const std::set<QString>& used) {
    for (const QString& letter : letter_sequence())
        if (used.count(letter) == 0) return letter;
    throw BusinessError(QStringLiteral("errors.no_letter_available"));
}

QString normalize_token(const std::optional<QString>& value) {
    if (!value) return {};
    const QString cleaned = text::without_marks(strip(*value));
    if (contains_arabic(cleaned)) throw BusinessError(QStringLiteral("errors.latin_name_required"));
    QString out;
    bool word_start = true;
    for (const char32_t c : cleaned.toUcs4()) {
        // Any other character ends the word and is dropped, so "d'arc" gives "DArc". Accents must
        // be removed beforehand, or an accented letter would split its word.
        if (!is_ascii_alnum(c)) {
            word_start = true;
            continue;
        }
        char16_t ch = static_cast<char16_t>(c);
        // Only the first character of a word is raised and the rest keep their case: "DE vorane"
        // gives "DEVorane". A leading digit uses up the start, so "2eme" stays as it is.
        if (word_start && ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
        out.append(QChar(ch));
        word_start = false;
    }
    return out;
}

// Arabic is tested before emptiness; otherwise an Arabic abbreviation, losing all its letters,
// would be reported as a missing field.
QString normalize_abbreviation(const std::optional<QString>& value) {
    const QString cleaned = text::without_marks(strip(value_or_empty(value)));
    if (contains_arabic(cleaned)) throw BusinessError(QStringLiteral("errors.latin_abbreviation_required"));
    QString out;
    for (const char32_t c : cleaned.toUcs4())
        if (is_ascii_alnum(c)) out.append(QChar(static_cast<char16_t>(c)));
    if (out.isEmpty()) throw field_required("abreviation");
    return out;
}

QString teacher_token(const std::optional<QString>& value) {
    const QString stripped = strip(value_or_empty(value));
    if (!contains_arabic(stripped)) return normalize_token(stripped);
    QString out;
    // Whole code points are classified, so a letter stored as a surrogate pair is kept intact.
    // Spaces, punctuation and combining vowel marks fall to the default and vanish; Latin letters
    // in a mixed name keep their case.
    for (const char32_t c : stripped.toUcs4()) {
        switch (QChar::category(c)) {
            case QChar::Letter_Uppercase:
            case QChar::Letter_Lowercase:
            case QChar::Letter_Titlecase:
            case QChar::Letter_Modifier:
            case QChar::Letter_Other:
            case QChar::Number_DecimalDigit:
            case QChar::Number_Letter:
            case QChar::Number_Other:
                out.append(QString::fromUcs4(&c, 1));
                break;
            default:
                break;
        }
    }
    return out;
}

QString teacher_display_name(const std::optional<QString>& value) {
    const QString name = collapse(value_or_empty(value));
    if (name.isEmpty()) throw field_required("nom");
    if (contains_arabic(name)) return name;
    return name.toUpper();  // full case mapping: é -> É, ß -> SS
}

// The level and subject are checked before the teacher, so their refusal comes first when several
// are missing. The letter is used as given.
QString group_display_name(const QString& letter, const std::optional<QString>& level_code,
                           const std::optional<QString>& subject_label,
                           const std::optional<QString>& teacher_family_name) {
    const QString level = strip(value_or_empty(level_code));
    const QString subject = collapse(value_or_empty(subject_label));
    if (level.isEmpty() || subject.isEmpty()) throw field_required("niveau");
    const QString teacher = teacher_display_name(teacher_family_name);
    return QStringLiteral("Groupe ") + letter + kDash + level + kDash + subject + kDash + teacher;
}

}  // namespace darsova::services::naming
