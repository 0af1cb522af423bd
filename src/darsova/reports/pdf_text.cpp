#include "darsova/reports/pdf_text.h"

#include <QRegularExpression>
#include <algorithm>

#include "darsova/i18n/bidi.h"

namespace darsova::reports::pdf_base {

namespace {

constexpr QChar LRI(0x2066);  // LEFT-TO-RIGHT ISOLATE
constexpr QChar PDI(0x2069);  // POP DIRECTIONAL ISOLATE

// A number (amount or count, with its sign) followed by Arabic words, the whole text.
const QRegularExpression& money_form() {
    static const QRegularExpression re(
        QStringLiteral(
            R"(\A\s*(-?\d[\d\x{00a0} ,.]*(?:\s[+\-]\s?)?)\s*([\x{0600}-\x{06FF}][\x{0600}-\x{06FF} ]*)\s*\z)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// A number that must read left to right as one piece in Arabic text: digit groups separated by
// single spaces ("12 500"), decimal and date separators, hyphens ("2024-2025", which Qt would
// otherwise show reversed) and a sign at the start of a word ("-120,00").
const QRegularExpression& number_run() {
    static const QRegularExpression re(
        QStringLiteral(R"((?:(?<![\w])[+\-](?=\d))?\d+(?:(?:[.,/:\-]|\x20(?=\d))\d+)*)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Only a run with a sign or a separator needs protecting: plain digits are one run already.
// Where a code that ends in the number run at `start` begins ("RC-2025-000001"): isolating only
// its digits would let the letters drift to the other side of them in a right-to-left line.
qsizetype code_start(const QString& text, qsizetype start, qsizetype floor) {
    const auto latin = [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); };
    const auto joiner = [](QChar c) { return c == u'-' || c == u'_' || c == u'/' || c == u'.'; };
    qsizetype from = start;
    while (from > floor && (latin(text[from - 1]) || joiner(text[from - 1]))) --from;
    while (from < start && !latin(text[from])) ++from;  // a leading joiner stays outside
    return from;
}

bool needs_isolate(QStringView run) {
    return std::any_of(run.begin(), run.end(), [](QChar c) { return !c.isDigit(); });
}

QString text_form(const i18n::Value& value) {
    return value.is_none() ? QString() : value.text();
}

qsizetype end_without_spaces(const QString& s, qsizetype start, qsizetype end) {
    while (end > start && s.at(end - 1).isSpace()) --end;
    return end;
}

// One &...; reference at s[i] ('&'): its character and length, or none.
bool decode_entity(const QString& s, qsizetype i, QString& out, qsizetype& length) {
    const qsizetype semi = s.indexOf(u';', i + 1);
    if (semi < 0 || semi - i > 10) return false;
    const QStringView name = QStringView(s).mid(i + 1, semi - i - 1);
    length = semi - i + 1;
    if (name == u"amp")
        out = QStringLiteral("&");
    else if (name == u"lt")
        out = QStringLiteral("<");
    else if (name == u"gt")
        out = QStringLiteral(">");
    else if (name == u"quot")
        out = QStringLiteral("\"");
    else if (name == u"apos")
        out = QStringLiteral("'");
    else if (name == u"nbsp")
        out = QString(QChar(0xA0));
    else if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.startsWith(u"#x") || name.startsWith(u"#X") ? name.mid(2).toUInt(&ok, 16)
                                                                           : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF) return false;
        const char32_t c = code;
        out = QString::fromUcs4(&c, 1);
    } else
        return false;
    return true;
}

}  // namespace

bool has_digit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool has_arabic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

QString bidi(const i18n::Value& value) {
    const QString text = i18n::strip_bidi(text_form(value));
    if (!has_arabic(text) || !has_digit(text)) return text;
    const auto m = money_form().match(text);
    if (!m.hasMatch()) return text;
    const QString number = m.captured(1);
    return number.left(end_without_spaces(number, 0, number.size())) + u' ' + m.captured(2).trimmed();
}

QString esc(const i18n::Value& value) {
    QString s = bidi(value);
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    return s;
}

namespace {

bool is_line_break(QChar ch) {
    const char16_t c = ch.unicode();
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x1C || c == 0x1D || c == 0x1E ||
           c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

QStringList split_lines(const QString& text) {
    // Nearly every cell of a list is one line: handed back shared.
    if (std::none_of(text.begin(), text.end(), is_line_break)) return {text};
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!is_line_break(text.at(i))) {
            current += text.at(i);
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        lines << current;
        current.clear();
    }
    if (!current.isEmpty() || lines.isEmpty()) lines << current;
    return lines;
}

QString cell_text(const i18n::Value& value) {
    const QStringList lines = split_lines(text_form(value));
    if (lines.size() == 1) return esc(lines.front());
    QStringList out;
    out.reserve(lines.size());
    for (const auto& line : lines) out << esc(line);
    return out.join(QStringLiteral("<br/>"));
}

std::vector<MarkupLine> parse_markup(const QString& markup, const QFont& bold_font) {
    // Text without a tag or an entity (most cells) is one plain line as it stands.
    if (!markup.contains(u'<') && !markup.contains(u'&')) return {MarkupLine{markup, {}}};
    std::vector<MarkupLine> lines(1);
    bool bold = false, underline = false;
    // Per line: the state of each character, folded into ranges at the end of the line.
    std::vector<std::pair<bool, bool>> states;
    const auto close_line = [&] {
        MarkupLine& line = lines.back();
        qsizetype start = 0;
        for (qsizetype i = 1; i <= static_cast<qsizetype>(states.size()); ++i) {
            if (i < static_cast<qsizetype>(states.size()) && states[i] == states[start]) continue;
            const auto [b, u] = states[start];
            if (b || u) {
                QTextCharFormat fmt;
                if (b) fmt.setFont(bold_font, QTextCharFormat::FontPropertiesAll);
                if (u) fmt.setFontUnderline(true);
                line.formats.push_back({static_cast<int>(start), static_cast<int>(i - start), fmt});
            }
            start = i;
        }
        states.clear();
    };
    const auto append = [&](const QString& s) {
        lines.back().text += s;
        states.insert(states.end(), s.size(), {bold, underline});
    };
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup.at(i);
        if (c == u'<') {
            const qsizetype close = markup.indexOf(u'>', i + 1);
            if (close < 0) {
                append(markup.mid(i));
                break;
            }
            QString tag = markup.mid(i + 1, close - i - 1).trimmed().toLower();
            tag.remove(u' ');
            i = close;
            if (tag == u"b" || tag == u"strong")
                bold = true;
            else if (tag == u"/b" || tag == u"/strong")
                bold = false;
            else if (tag == u"u")
                underline = true;
            else if (tag == u"/u")
                underline = false;
            else if (tag == u"br/" || tag == u"br") {
                close_line();
                lines.emplace_back();
            }
            continue;
        }
        if (c == u'&') {
            QString decoded;
            qsizetype length = 0;
            if (decode_entity(markup, i, decoded, length)) {
                append(decoded);
                i += length - 1;
                continue;
            }
        }
        append(QString(c));
    }
    close_line();
    return lines;
}

QString plain_text(const QString& markup) {
    QString out;
    for (const auto& line : parse_markup(markup, QFont())) out += line.text;
    return out;
}

Qt::LayoutDirection first_strong_direction(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Code points as toUcs4 gives them: a pair of surrogates joined, a lone one as U+FFFD.
        char32_t c = text.at(i).unicode();
        if (text.at(i).isSurrogate()) {
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                ++i;
            } else {
                c = QChar::ReplacementCharacter;
            }
        }
        switch (QChar::direction(c)) {
            case QChar::DirL:
                return Qt::LeftToRight;
            case QChar::DirR:
            case QChar::DirAL:
                return Qt::RightToLeft;
            default:
                break;
        }
    }
    return Qt::LeftToRight;
}

LaidOutLine laid_out_line(const MarkupLine& line) {
    LaidOutLine out{line.text, line.formats, first_strong_direction(line.text)};
    if (!has_arabic(line.text) || !has_digit(line.text)) return out;
    // Spans [start, end) of the text that must read left to right as one piece.
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    if (const auto m = money_form().match(line.text); m.hasMatch()) {
        spans.emplace_back(m.capturedStart(1),
                           end_without_spaces(line.text, m.capturedStart(1), m.capturedEnd(1)));
    } else {
        for (auto it = number_run().globalMatch(line.text); it.hasNext();) {
            const auto g = it.next();
            if (needs_isolate(g.capturedView()))
                spans.emplace_back(
                    code_start(line.text, g.capturedStart(), spans.empty() ? 0 : spans.back().second),
                    g.capturedEnd());
        }
    }
    if (spans.empty()) return out;
    std::vector<qsizetype> inserted;  // positions in the original text, before which a mark goes
    QString text;
    text.reserve(line.text.size() + 2 * static_cast<qsizetype>(spans.size()));
    qsizetype pos = 0;
    for (const auto& [start, end] : spans) {
        text += QStringView(line.text).mid(pos, start - pos);
        text += LRI;
        text += QStringView(line.text).mid(start, end - start);
        text += PDI;
        inserted.push_back(start);
        inserted.push_back(end);
        pos = end;
    }
    text += QStringView(line.text).mid(pos);
    out.text = text;
    const auto shift = [&](qsizetype p, bool at_start) {
        const auto n = at_start ? std::upper_bound(inserted.begin(), inserted.end(), p) - inserted.begin()
                                : std::lower_bound(inserted.begin(), inserted.end(), p) - inserted.begin();
        return p + n;
    };
    for (auto& f : out.formats) {
        const qsizetype start = shift(f.start, true);
        const qsizetype end = shift(f.start + f.length, false);
        f.start = static_cast<int>(start);
        f.length = static_cast<int>(end - start);
    }
    return out;
}

}  // namespace darsova::reports::pdf_base
