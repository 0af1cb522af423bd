/*
 * Builds the bytes to append to a finished PDF so that readers find plain letters behind its
 * glyphs and widths no narrower than the advances drawn. The cross-reference table leads to each
 * composite font, then to its embedded font program, its width array and its code-to-text map.
 * Glyphs whose text is absent or is a presentation form are looked up in the source font, and
 * changed objects are written again under their old numbers, followed by a new table and trailer.
 * Stages signal failure with an empty value, so a font that cannot be followed is skipped and an
 * unreadable file gives an empty update.
 */
#include "darsova/reports/pdf_text_maps.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "darsova/reports/pdf_drawn_advances.h"
#include "darsova/reports/pdf_fonts.h"
#include "darsova/reports/subset_letters.h"

namespace darsova::reports {

namespace {

// The objects of a PDF file through its one cross-reference table, as Qt's writer ends it.
struct Objects {
    // A reference, not a copy: the PDF bytes must outlive this struct.
    const QByteArray& bytes;
    // Object number to byte offset, for entries in use ("n") only; free entries are left out, so
    // looking one up finds nothing.
    std::map<int, qsizetype> offsets;
    QByteArray trailer;
    // Where the table itself starts; the update's trailer points back to it through /Prev.
    qsizetype xref = 0;
};

bool is_space(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

qsizetype skip_spaces(const QByteArray& s, qsizetype at) {
    while (at < s.size() && is_space(s[at])) ++at;
    return at;
}

// The whole number at `at` (after spaces), and where it ends.
std::optional<std::pair<qint64, qsizetype>> number_at(const QByteArray& s, qsizetype at) {
    // The returned end position lets callers chain calls to read "12 0 R" or "0 45" piece by
    // piece.
    at = skip_spaces(s, at);
    const qsizetype from = at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
    // At most 12 digits, so the conversion to a 64-bit integer cannot overflow.
    if (at == from || at - from > 12) return std::nullopt;
    return std::pair{s.mid(from, at - from).toLongLong(), at};
}

std::optional<Objects> read_objects(const QByteArray& pdf) {
    if (!pdf.startsWith("%PDF-")) return std::nullopt;
    // The last "startxref" is the one in force; the number after its 9 letters is the table's
    // offset, which must lie before it.
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0) return std::nullopt;
    const auto xref = number_at(pdf, start + 9);
    if (!xref || xref->first <= 0 || xref->first >= start) return std::nullopt;
    Objects o{pdf, {}, {}, static_cast<qsizetype>(xref->first)};
    if (pdf.mid(o.xref, 4) != "xref") return std::nullopt;
    qsizetype at = o.xref + 4;
    for (;;) {
        // Each subsection is "first count" and then its entries. Finding no number here means the
        // subsections are over and the trailer should follow.
        const auto first = number_at(pdf, at);
        if (!first) break;
        const auto count = number_at(pdf, first->second);
        if (!count) return std::nullopt;
        at = skip_spaces(pdf, count->second);
        // An entry is exactly 20 bytes: ten digits of offset, a space, five of generation, a
        // space, the type letter at position 17, then two bytes of line end. In "0000000015 00000
        // n " the offset is 15 and the object is in use.
        for (qint64 i = 0; i < count->first; ++i, at += 20) {
            if (at + 18 > start) return std::nullopt;
            if (pdf[at + 17] == 'n')
                o.offsets[static_cast<int>(first->first + i)] = pdf.mid(at, 10).toLongLong();
        }
    }
    at = skip_spaces(pdf, at);
    if (pdf.mid(at, 7) != "trailer") return std::nullopt;
    o.trailer = pdf.mid(at + 7, start - at - 7);
    return o;
}

// The dictionary of object `number` (up to its stream or its end).
QByteArray dictionary(const Objects& o, int number) {
    // An unknown number, -1 included, gives an empty dictionary, in which every key is absent.
    // Callers can therefore chain reference() and dictionary() and test only the last result.
    const auto found = o.offsets.find(number);
    if (found == o.offsets.end() || found->second >= o.bytes.size()) return {};
    const qsizetype from = found->second;
    const qsizetype end = o.bytes.indexOf("endobj", from);
    const qsizetype stream = o.bytes.indexOf("stream", from);
    // Whichever word comes first ends the dictionary: a "stream" found after "endobj" belongs to a
    // later object. The text returned still begins with the "N 0 obj" header.
    const qsizetype to = stream >= 0 && (end < 0 || stream < end) ? stream : end;
    return to < 0 ? QByteArray() : o.bytes.mid(from, to - from);
}

// Where the value of `key` starts in `dict`; -1 when the key is not there.
qsizetype value_at(const QByteArray& dict, const char* key) {
    const QByteArray k(key);
    for (qsizetype at = dict.indexOf(k); at >= 0; at = dict.indexOf(k, at + 1)) {
        // The character after the key is checked so that a longer key does not match: "/W" must
        // not stop at "/Widths", nor "/Length" at "/Length1".
        const qsizetype after = at + k.size();
        if (after < dict.size() && (is_space(dict[after]) || dict[after] == '[' || dict[after] == '/'))
            return after;
    }
    return -1;
}

// The object number of "/Key N 0 R" or "/Key [N 0 R]"; -1 when it is none.
int reference(const QByteArray& dict, const char* key) {
    qsizetype at = value_at(dict, key);
    if (at < 0) return -1;
    at = skip_spaces(dict, at);
    if (at < dict.size() && dict[at] == '[') ++at;
    const auto n = number_at(dict, at);
    if (!n) return -1;
    // A direct number has no second number and "R" behind it, so "/Length 300 /Filter" gives -1
    // here while "/Length 12 0 R" gives 12.
    const auto generation = number_at(dict, n->second);
    if (!generation) return -1;
    const qsizetype r = skip_spaces(dict, generation->second);
    return r < dict.size() && dict[r] == 'R' ? static_cast<int>(n->first) : -1;
}

// The name behind a key without its slash, or empty when the key is absent or its value does not
// start with a slash.
QByteArray name_value(const QByteArray& dict, const char* key) {
    qsizetype at = value_at(dict, key);
    if (at < 0) return {};
    at = skip_spaces(dict, at);
    if (at >= dict.size() || dict[at] != '/') return {};
    const qsizetype from = ++at;
    while (at < dict.size() && !is_space(dict[at]) && dict[at] != '/' && dict[at] != '>' && dict[at] != '[')
        ++at;
    return dict.mid(from, at - from);
}

// The data of stream object `number`, decoded when it is deflated.
std::optional<QByteArray> stream_data(const Objects& o, int number) {
    const QByteArray dict = dictionary(o, number);
    if (dict.isEmpty()) return std::nullopt;
    qint64 length = -1;
    if (const int ref = reference(dict, "/Length"); ref >= 0) {
        // An indirect length is an object such as "7 0 obj 1234 endobj"; reading starts after
        // "obj", otherwise the object's own number 7 would be taken for the length.
        const QByteArray value = dictionary(o, ref);
        const qsizetype obj = value.indexOf("obj");
        if (const auto n = obj < 0 ? std::nullopt : number_at(value, obj + 3)) length = n->first;
    } else if (const qsizetype at = value_at(dict, "/Length"); at >= 0) {
        if (const auto n = number_at(dict, at)) length = n->first;
    }
    // The dictionary's text runs up to the word "stream", so its size plus 6 gives the end of that
    // word. The line break after it, LF or CR LF, is not part of the data.
    qsizetype data = o.offsets.at(number) + dict.size() + 6;  // past "stream"
    if (data < o.bytes.size() && o.bytes[data] == '\r') ++data;
    if (data < o.bytes.size() && o.bytes[data] == '\n') ++data;
    if (length < 0 || data + length > o.bytes.size()) return std::nullopt;
    const QByteArray raw = o.bytes.mid(data, length);
    if (name_value(dict, "/Filter").isEmpty()) return raw;
    if (name_value(dict, "/Filter") != "FlateDecode") return std::nullopt;
    // qUncompress reads the expected size ahead of the zlib data, and grows past a wrong guess.
    QByteArray framed(4, '\0');
    // For 1000 compressed bytes the guess is 4064, framed as the big-endian bytes 00 00 0F E0. The
    // cap of 64 MiB bounds the first guess, not the result.
    const quint32 guess = static_cast<quint32>(std::min<qint64>(length * 4 + 64, 1 << 26));
    for (int i = 0; i < 4; ++i) framed[i] = static_cast<char>((guess >> (24 - 8 * i)) & 0xFF);
    QByteArray out = qUncompress(framed + raw);
    if (out.isEmpty() && length > 0) return std::nullopt;
    return out;
}

// The number of glyphs in a TrueType font, from its "maxp" table. The table records are 16 bytes
// each from offset 12, with the table's offset at byte 8 of the record and the count at byte 4 of
// the table. Reads past the end give 0, so a truncated font counts no glyphs.
quint32 glyph_count(const QByteArray& font) {
    const auto u16 = [&](qsizetype at) -> quint32 {
        return at + 2 > font.size()
                   ? 0
                   : (static_cast<quint8>(font[at]) << 8) | static_cast<quint8>(font[at + 1]);
    };
    for (quint32 i = 0; i < u16(4); ++i) {
        const qsizetype record = 12 + 16 * static_cast<qsizetype>(i);
        if (font.mid(record, 4) != "maxp") continue;
        const qsizetype at = (static_cast<qsizetype>(u16(record + 8)) << 16) | u16(record + 10);
        return u16(at + 4);
    }
    return 0;
}

bool has_presentation_form(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return presentation_form(c.unicode()); });
}

// Four digits make one UTF-16 unit, so "06440627" becomes two characters, and one beyond U+FFFF
// arrives as its two surrogates. Fewer than four digits left at the end are ignored.
QString from_hex(QByteArrayView hex) {
    QString s;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        s.append(QChar(static_cast<char16_t>(QByteArray(hex.data() + i, 4).toUInt(nullptr, 16))));
    return s;
}

// The tokens of a CMap: hex strings (without their brackets), "[", "]" and words.
std::vector<QByteArray> tokens(const QByteArray& text) {
    std::vector<QByteArray> out;
    for (qsizetype at = 0; at < text.size();) {
        const char c = text[at];
        if (is_space(c)) {
            ++at;
        } else if (c == '<' && at + 1 < text.size() && text[at + 1] != '<') {
            const qsizetype end = text.indexOf('>', at);
            if (end < 0) break;
            // The leading "<" is kept as the mark by which hex() tells a string from a word; inner
            // spaces go because a CMap may split its digits.
            out.push_back("<" + text.mid(at + 1, end - at - 1).simplified().replace(' ', ""));
            at = end + 1;
        } else if (c == '[' || c == ']') {
            out.push_back(QByteArray(1, c));
            ++at;
        } else {
            const qsizetype from = at;
            ++at;  // a "<<" or ">>" is a word of its own
            while (at < text.size() && !is_space(text[at]) && text[at] != '<' && text[at] != '[' &&
                   text[at] != ']')
                ++at;
            out.push_back(text.mid(from, at - from));
        }
    }
    return out;
}

bool hex(const QByteArray& token) {
    return token.startsWith('<');
}

quint32 code(const QByteArray& token) {
    return token.mid(1).toUInt(nullptr, 16);
}

// A font's embedded subset and where its map is.
struct EmbeddedFont {
    // Object number of the font's /ToUnicode stream, under which the new map is later written.
    int map = -1;
    QByteArray base_font;
    // The embedded font program, already decompressed.
    QByteArray file;
};

std::optional<EmbeddedFont> embedded_font(const Objects& o, const QByteArray& dict) {
    if (value_at(dict, "/Type0") < 0 && !dict.contains("/Subtype /Type0")) return std::nullopt;
    EmbeddedFont f;
    f.map = reference(dict, "/ToUnicode");
    f.base_font = name_value(dict, "/BaseFont");
    // The font program hangs two levels down: the Type0 font names a descendant, whose descriptor
    // names the file. A font lacking either the map or a /FontFile2 is not handled.
    const QByteArray descendant = dictionary(o, reference(dict, "/DescendantFonts"));
    const QByteArray descriptor = dictionary(o, reference(descendant, "/FontDescriptor"));
    const int file = reference(descriptor, "/FontFile2");
    if (f.map < 0 || file < 0) return std::nullopt;
    const auto data = stream_data(o, file);
    if (!data) return std::nullopt;
    f.file = *data;
    return f;
}

QByteArray xref_entry(qsizetype offset) {
    // Ten digits plus ten fixed characters make the 20 bytes that read_objects() steps by.
    return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
}

// The array of a "/W" entry: where it starts ("[") and ends (past its "]"), or nothing.
std::optional<std::pair<qsizetype, qsizetype>> widths_span(const QByteArray& dict) {
    const qsizetype at = value_at(dict, "/W");
    if (at < 0) return std::nullopt;
    const qsizetype open = skip_spaces(dict, at);
    if (open >= dict.size() || dict[open] != '[') return std::nullopt;
    // Depth is counted because the array holds inner arrays: in "[3 [500 600]]" the first "]"
    // closes only the inner one.
    int depth = 0;
    for (qsizetype i = open; i < dict.size(); ++i) {
        if (dict[i] == '[') ++depth;
        if (dict[i] == ']' && --depth == 0) return std::pair{open, i + 1};
    }
    return std::nullopt;
}

// Glyph to width from a CIDFont's "/W" array: "first [w ...]" and "first last w" groups.
std::map<quint32, double> read_widths(const QByteArray& dict) {
    std::map<quint32, double> widths;
    const auto span = widths_span(dict);
    if (!span) return widths;
    // The outer brackets are cut off and the inner ones spaced out, so that a split at spaces
    // yields them as separate items.
    const QList<QByteArray> t = dict.mid(span->first + 1, span->second - span->first - 2)
                                    .replace('[', " [ ")
                                    .replace(']', " ] ")
                                    .simplified()
                                    .split(' ');
    // For "3 [500 600] 10 12 250", the first form gives glyph 3 the width 500 and glyph 4 the
    // width 600, the second gives glyphs 10 to 12 the width 250. An incomplete group at the end
    // stops the reading.
    for (qsizetype i = 0; i < t.size();) {
        const quint32 first = t[i].toUInt();
        if (i + 1 < t.size() && t[i + 1] == "[") {
            quint32 g = first;
            for (i += 2; i < t.size() && t[i] != "]"; ++i) widths[g++] = t[i].toDouble();
            ++i;
        } else if (i + 2 < t.size()) {
            for (quint32 g = first; g <= t[i + 1].toUInt(); ++g) widths[g] = t[i + 2].toDouble();
            i += 3;
        } else {
            break;
        }
    }
    return widths;
}

// The CIDFont object `number` with its widths widened to those drawn, or empty when none is.
QByteArray widened(const Objects& o, int number, const std::map<quint32, double>& drawn) {
    const QByteArray dict = dictionary(o, number);
    const auto span = widths_span(dict);
    if (!span || drawn.empty()) return {};
    std::map<quint32, double> widths = read_widths(dict);
    bool wider = false;
    for (const auto& [glyph, advance] : drawn) {
        auto w = widths.find(glyph);
        // Half a unit of rounding is no gap; nor a glyph the font draws with no width at all.
        if (w == widths.end() || w->second <= 0 || advance <= w->second + 0.5) continue;
        // Rounded up so that the stated width is never below the drawn one: with 500 stated, 500.4
        // is left alone and 512.3 becomes 513.
        w->second = std::ceil(advance);
        wider = true;
    }
    if (!wider) return {};
    QByteArray array = "[";
    std::optional<quint32> next;
    for (const auto& [glyph, width] : widths) {
        // A new group opens wherever glyph numbers stop being consecutive. Widths for glyphs 3, 4
        // and 10 come out as "[3 [500 600 ] 10 [250 ]]".
        if (next != glyph) array += (next ? "] " : "") + QByteArray::number(glyph) + " [";
        array += QByteArray::number(width) + ' ';
        next = glyph + 1;
    }
    array += "]]";
    // The copied head still carries the "N 0 obj" line, so adding "endobj" makes a complete
    // replacement object under the same number.
    return dict.mid(0, span->first) + array + dict.mid(span->second) + "endobj\n";
}

// By Type0 font, its glyphs of no width (the marks set on letters).
Marks marks_of(const Objects& o) {
    Marks marks;
    for (const auto& [number, offset] : o.offsets) {
        const QByteArray dict = dictionary(o, number);
        if (!dict.contains("/Type0")) continue;
        // Only glyphs listed in the array with no width count; a glyph absent from it is not taken
        // for a mark.
        for (const auto& [glyph, width] : read_widths(dictionary(o, reference(dict, "/DescendantFonts"))))
            if (width <= 0) marks[number].insert(glyph);
    }
    return marks;
}

// The decoded content streams of the pages.
std::vector<QByteArray> page_contents(const Objects& o) {
    std::vector<QByteArray> contents;
    for (const auto& [number, offset] : o.offsets) {
        const QByteArray dict = dictionary(o, number);
        // The whole name is compared, so the "Pages" nodes of the page tree are passed over.
        // Contents come in order of object number, which need not be page order.
        if (name_value(dict, "/Type") != "Page") continue;
        if (const auto data = stream_data(o, reference(dict, "/Contents"))) contents.push_back(*data);
    }
    return contents;
}

}  // namespace

// Glyph code to text from a /ToUnicode map, from single entries and ranges alike. A malformed
// range ends the reading and what was gathered so far is returned.
std::map<quint32, QString> read_text_map(const QByteArray& cmap) {
    std::map<quint32, QString> values;
    const std::vector<QByteArray> t = tokens(cmap);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == "beginbfchar") {
            for (++i; i + 1 < t.size() && hex(t[i]) && hex(t[i + 1]); i += 2)
                values[code(t[i])] = from_hex(QByteArrayView(t[i + 1]).sliced(1));
        } else if (t[i] == "beginbfrange") {
            for (++i; i + 2 < t.size() && hex(t[i]) && hex(t[i + 1]);) {
                const quint32 first = code(t[i]), last = code(t[i + 1]);
                // The limit keeps a damaged range from filling the map with a huge number of
                // entries.
                if (last < first || last - first > 0xFFFF) return values;
                if (hex(t[i + 2])) {
                    QString value = from_hex(QByteArrayView(t[i + 2]).sliced(1));
                    // With one string for the whole range, its last character goes up by one per
                    // glyph: <0003> <0005> <0041> maps 3, 4 and 5 to A, B and C.
                    for (quint32 g = first; g <= last && !value.isEmpty(); ++g) {
                        values[g] = value;
                        value.back() = QChar(static_cast<char16_t>(value.back().unicode() + 1));
                    }
                    i += 3;
                    continue;
                }
                if (t[i + 2] != "[") return values;
                i += 3;
                // With an array each glyph has its own string; surplus strings are read past but
                // not stored.
                for (quint32 g = first; i < t.size() && hex(t[i]); ++i, ++g)
                    if (g <= last) values[g] = from_hex(QByteArrayView(t[i]).sliced(1));
                if (i < t.size() && t[i] == "]") ++i;
            }
        }
    }
    return values;
}

// The reverse of read_text_map(): ranges are not rebuilt, each glyph gets its own line, such as
// "<0003> <06440627>" for a glyph that stands for two letters.
QByteArray write_text_map(const std::map<quint32, QString>& values) {
    QByteArray out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    constexpr std::size_t BLOCK = 100;  // entries a block may hold
    auto it = values.begin();
    while (it != values.end()) {
        // 250 entries make blocks of 100, 100 and 50, each announcing its own count.
        const std::size_t n = std::min<std::size_t>(BLOCK, std::distance(it, values.end()));
        out += QByteArray::number(static_cast<qulonglong>(n)) + " beginbfchar\n";
        for (std::size_t k = 0; k < n; ++k, ++it) {
            out += '<' + QByteArray::number(it->first, 16).rightJustified(4, '0').toUpper() + "> <";
            for (const QChar c : it->second)
                out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

QByteArray text_map_update(const QByteArray& pdf, const FontSource& fonts) {
    const auto objects = read_objects(pdf);
    // Only one table is read, so a file whose trailer has /Prev would show just part of its
    // objects; it gets no update.
    if (!objects || value_at(objects->trailer, "/Prev") >= 0) return {};
    const int root = reference(objects->trailer, "/Root"), info = reference(objects->trailer, "/Info");
    const qsizetype size_at = value_at(objects->trailer, "/Size");
    const auto size = size_at < 0 ? std::nullopt : number_at(objects->trailer, size_at);
    if (root < 0 || !size) return {};

    QByteArray body;
    std::map<int, qsizetype> placed;        // the new objects, by number
    // Offsets count from the start of the whole file, so the result is valid only when appended
    // directly to these same bytes.
    const qsizetype base = pdf.size() + 1;  // the body starts after a line break of its own
    const auto add = [&](int number, const QByteArray& object) {
        // The position must be taken before the body grows. An object added twice keeps its last
        // position.
        placed[number] = base + body.size();
        body += object;
    };
    // Filled at the first font that needs it and then shared, since it takes decoding the contents
    // of every page.
    std::optional<DrawnAdvances> drawn;
    for (const auto& [number, offset] : objects->offsets) {
        const QByteArray dict = dictionary(*objects, number);
        if (!dict.contains("/Type0")) continue;
        const auto font = embedded_font(*objects, dict);
        const SubsetLetters* source = font ? fonts(QString::fromLatin1(font->base_font)) : nullptr;
        const auto old_map = source ? stream_data(*objects, font->map) : std::nullopt;
        if (!old_map) continue;
        std::map<quint32, QString> values = read_text_map(*old_map);
        std::vector<quint32> missing;
        // Glyph 0 is left out: it is the font's sign for a missing character and stands for no
        // text.
        for (quint32 g = 1, count = glyph_count(font->file); g < count; ++g) {
            const auto v = values.find(g);
            if (v == values.end() || v->second.isEmpty() || has_presentation_form(v->second))
                missing.push_back(g);
        }
        // A font that shows every glyph's text already and no Arabic letter reads back as it is.
        if (missing.empty() && std::none_of(values.begin(), values.end(), [](const auto& v) {
                return std::any_of(v.second.begin(), v.second.end(),
                                   [](QChar c) { return c.script() == QChar::Script_Arabic; });
            }))
            continue;
        const int descendant = reference(dict, "/DescendantFonts");
        // Widths are dealt with before the text map, because a font with no text missing may still
        // need them widened.
        if (!drawn) drawn = right_to_left_advances(page_contents(*objects), marks_of(*objects));
        if (const QByteArray wider = widened(*objects, descendant, (*drawn)[number]); !wider.isEmpty())
            add(descendant, wider);
        if (missing.empty()) continue;
        const std::vector<QString> letters = source->letters_of(font->file, missing);
        bool learnt = false;
        for (std::size_t i = 0; i < missing.size(); ++i) {
            // A glyph the source font cannot explain keeps its old entry; if none is explained the
            // old map stays in force.
            if (letters[i].isEmpty()) continue;
            values[missing[i]] = letters[i];
            learnt = true;
        }
        if (!learnt) continue;
        const QByteArray map = write_text_map(values);
        // The map is stored uncompressed, so its length is simply its size. Reusing the object
        // number means the font's own dictionary needs no change.
        add(font->map, QByteArray::number(font->map) + " 0 obj\n<< /Length " +
                           QByteArray::number(map.size()) + " >>\nstream\n" + map + "endstream\nendobj\n");
    }
    if (body.isEmpty()) return {};
    QByteArray xref = "xref\n0 1\n0000000000 65535 f \n";
    // Each object has a subsection of its own, since the numbers are seldom consecutive; the
    // ordered map keeps them ascending.
    for (const auto& [number, at] : placed) xref += QByteArray::number(number) + " 1\n" + xref_entry(at);
    // /Size stays the same because no new object number is introduced.
    QByteArray trailer = "trailer\n<< /Size " + QByteArray::number(size->first) + " /Root " +
                         QByteArray::number(root) + " 0 R";
    if (info >= 0) trailer += " /Info " + QByteArray::number(info) + " 0 R";
    // Through /Prev a reader still finds the objects that were not replaced.
    trailer += " /Prev " + QByteArray::number(objects->xref) + " >>\n";
    // For a PDF of 1000 bytes and a body of 300, the body starts at 1001, after the line break,
    // and the new table at 1301.
    return "\n" + body + xref + trailer + "startxref\n" + QByteArray::number(base + body.size()) +
           "\n%%EOF\n";
}

QByteArray text_map_update(const QByteArray& pdf) {
    // Each font file is read and its substitutions followed once per process.
    static std::mutex mutex;
    // Entries are never erased and each object is held by its own pointer, so an address handed
    // out stays valid after the lock is released and while the map grows.
    static std::map<QString, std::unique_ptr<SubsetLetters>> by_name;
    static QStringList loaded;
    const FontSource source = [](const QString& postscript_name) -> const SubsetLetters* {
        const std::lock_guard lock(mutex);
        // The list is checked at each lookup, so a font registered later is still picked up.
        for (const QString& file : pdf_base::registered_font_files()) {
            if (loaded.contains(file)) continue;
            // Noted before opening, so a file that cannot be read is not tried again.
            loaded.append(file);
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) continue;
            auto letters = std::make_unique<SubsetLetters>(f.readAll());
            const QString name = letters->postscript_name();
            // When two files carry the same PostScript name, the first one loaded is kept.
            if (!name.isEmpty()) by_name.emplace(name, std::move(letters));
        }
        const auto found = by_name.find(postscript_name);
        return found == by_name.end() ? nullptr : found->second.get();
    };
    return text_map_update(pdf, source);
}

}  // namespace darsova::reports
