/*
 * Works out which letters each glyph of a font stands for, and keeps them in a table indexed by
 * glyph number. The constructor first names the glyphs that the font maps directly from a
 * character, then reads the font's GSUB table into a flat list of substitutions and lets
 * propagate_letters carry the names across it. This order matters, because propagation fills only
 * entries that are still empty. Glyphs reached by neither step stay without letters, and an
 * invalid font leaves the whole table empty. The parsing helpers rely on Table to answer 0 for
 * fields beyond the end.
 */
#include "darsova/reports/font_letters.h"

#include <QRawFont>
#include <optional>
#include <utility>

namespace darsova::reports {

namespace {

// Big-endian fields of a font table, read with their bounds checked: a field past the end reads 0.
class Table {
  public:
    explicit Table(QByteArray data) : data_(std::move(data)) {}
    // The high byte comes first: bytes 01 02 read as 258. In a table of 4 bytes the last position
    // that can be read is 2.
    quint32 u16(qsizetype at) const {
        if (at < 0 || at + 2 > data_.size()) return 0;
        return (byte(at) << 8) | byte(at + 1);
    }
    // Made of two checked halves, so a field cut by the end of the table keeps its first half and
    // reads 0 for the rest.
    quint32 u32(qsizetype at) const { return (u16(at) << 16) | u16(at + 2); }

  private:
    // The cast keeps a byte such as 0xFF at 255 where char is signed. Bounds are the caller's
    // concern; u16 checks them.
    quint32 byte(qsizetype at) const { return static_cast<quint8>(data_[at]); }
    QByteArray data_;  // shared, not copied
};

// The glyphs of a coverage table, in coverage order.
std::vector<quint32> coverage(const Table& t, qsizetype at) {
    std::vector<quint32> glyphs;
    const quint32 format = t.u16(at), count = t.u16(at + 2);
    for (quint32 i = 0; i < count; ++i) {
        // Format 1 lists the glyphs one by one. Format 2 holds six-byte ranges with both ends
        // included, so 10 to 12 gives 10, 11, 12. Another format gives an empty list.
        if (format == 1) {
            glyphs.push_back(t.u16(at + 4 + 2 * i));
        } else if (format == 2) {
            const qsizetype range = at + 4 + 6 * i;
            for (quint32 g = t.u16(range); g <= t.u16(range + 2) && g < 0x10000; ++g) glyphs.push_back(g);
        }
    }
    return glyphs;
}

// Each covered glyph replaced by the glyphs of the array of glyph ids at `arrays[i]`.
void add_arrays(const Table& t, const std::vector<quint32>& covered, qsizetype base, qsizetype count_at,
                bool each_alone, std::vector<Substitution>& out) {
    const quint32 count = t.u16(count_at);
    // The position in the coverage picks the array, and the shorter of the two lists ends the
    // loop. For glyph 5 with the array 8, 9, `each_alone` gives 5 to 8 and 5 to 9; otherwise one
    // entry gives 5 to the pair 8, 9.
    for (quint32 i = 0; i < count && i < covered.size(); ++i) {
        const qsizetype array = base + t.u16(count_at + 2 + 2 * i);
        std::vector<quint32> glyphs;
        for (quint32 k = 0; k < t.u16(array); ++k) glyphs.push_back(t.u16(array + 2 + 2 * k));
        if (each_alone) {
            for (quint32 g : glyphs) out.push_back({{covered[i]}, {g}});
        } else if (!glyphs.empty()) {
            out.push_back({{covered[i]}, std::move(glyphs)});
        }
    }
}

// Coverage supplies the first glyph of each ligature and the table stores only the others, though
// its component count includes the first. A count of 3 therefore means two stored glyphs, which is
// why the inner loop starts at 1.
void add_ligatures(const Table& t, const std::vector<quint32>& covered, qsizetype at,
                   std::vector<Substitution>& out) {
    const quint32 sets = t.u16(at + 4);
    for (quint32 i = 0; i < sets && i < covered.size(); ++i) {
        const qsizetype set = at + t.u16(at + 6 + 2 * i);
        for (quint32 l = 0; l < t.u16(set); ++l) {
            const qsizetype lig = set + t.u16(set + 2 + 2 * l);
            Substitution s{{covered[i]}, {t.u16(lig)}};
            for (quint32 c = 1; c < t.u16(lig + 2); ++c) s.input.push_back(t.u16(lig + 4 + 2 * (c - 1)));
            out.push_back(std::move(s));
        }
    }
}

void add_subtable(const Table& t, quint32 type, qsizetype at, std::vector<Substitution>& out) {
    if (type == 7) {  // extension: the real subtable further on, 32-bit offset
        if (t.u16(at) == 1) add_subtable(t, t.u16(at + 2), at + t.u32(at + 4), out);
        return;
    }
    const quint32 format = t.u16(at);
    // The types handled below keep their coverage offset at this place. For the types left to the
    // default case the list is not used.
    const std::vector<quint32> covered = coverage(t, at + t.u16(at + 2));
    switch (type) {
        case 1:
            for (std::size_t i = 0; i < covered.size(); ++i) {
                // Format 1 adds one difference to every glyph, modulo 65536: a stored 0xFFFF acts
                // as minus 1 and turns 20 into 19. Format 2 lists a substitute for each covered
                // glyph.
                const quint32 to = format == 1 ? (covered[i] + t.u16(at + 4)) & 0xFFFF
                                               : t.u16(at + 6 + 2 * static_cast<qsizetype>(i));
                if (format == 1 || i < t.u16(at + 4)) out.push_back({{covered[i]}, {to}});
            }
            break;
        case 2:
            add_arrays(t, covered, at, at + 4, false, out);
            break;
        case 3:
            add_arrays(t, covered, at, at + 4, true, out);
            break;
        case 4:
            add_ligatures(t, covered, at, out);
            break;
        case 8: {  // reverse chaining: one substitute per covered glyph after the two contexts
            // `p` steps over two counted lists of offsets. With 1 backtrack and 2 lookahead
            // coverages it moves from at + 4 to at + 8, then to at + 14, where the substitutes are
            // counted.
            qsizetype p = at + 4;
            p += 2 + 2 * t.u16(p);  // backtrack coverages
            p += 2 + 2 * t.u16(p);  // lookahead coverages
            for (quint32 i = 0; i < t.u16(p) && i < covered.size(); ++i)
                out.push_back({{covered[i]}, {t.u16(p + 2 + 2 * i)}});
            break;
        }
        default:  // contextual lookups only call others
            break;
    }
}

}  // namespace

// The two Unicode blocks of Arabic presentation forms. The constructor leaves them out, so that a
// shaped glyph gets its name from the ordinary letters through the substitutions.
bool presentation_form(char16_t u) {
    return (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF);
}

std::vector<Substitution> gsub_substitutions(const QByteArray& gsub) {
    const Table t(gsub);
    std::vector<Substitution> out;
    // Goes straight to the lookup list and takes every lookup, whatever script or feature uses it.
    // A font without this table reads 0 here and gives no substitutions.
    const qsizetype list = t.u16(8);
    if (list == 0) return out;
    for (quint32 l = 0; l < t.u16(list); ++l) {
        const qsizetype lookup = list + t.u16(list + 2 + 2 * l);
        const quint32 type = t.u16(lookup);
        for (quint32 s = 0; s < t.u16(lookup + 4); ++s)
            add_subtable(t, type, lookup + t.u16(lookup + 6 + 2 * s), out);
    }
    return out;
}

void propagate_letters(std::vector<QString>& known, const std::vector<Substitution>& substitutions) {
    const auto letters_of = [&](const std::vector<quint32>& glyphs) -> std::optional<QString> {
        QString s;
        for (quint32 g : glyphs) {
            // All or nothing: one unnamed input glyph withholds the name until a later pass.
            if (g >= known.size() || known[g].isEmpty()) return std::nullopt;
            s += known[g];
        }
        return s;
    };
    // Passes repeat because a substitution may be listed before the one that names its input. Each
    // pass that leads to another fills at least one empty entry and none is ever cleared, so the
    // loop ends. This needs inputs that are not empty, which the parsers ensure by starting each
    // with a covered glyph.
    for (bool learnt = true; learnt;) {
        learnt = false;
        for (const Substitution& s : substitutions) {
            // Only the first output glyph receives the letters. When one glyph becomes several,
            // the text is thus not repeated on the others.
            const quint32 first = s.output.front();
            if (first >= known.size() || !known[first].isEmpty()) continue;
            if (const auto letters = letters_of(s.input)) {
                known[first] = *letters;
                learnt = true;
            }
        }
    }
}

FontLetters::FontLetters(const QByteArray& font_file) {
    const QRawFont font(font_file, 12, QFont::PreferNoHinting);
    if (!font.isValid()) return;
    const Table maxp(font.fontTable("maxp"));
    // Sized by the glyph count the font declares; the checks against this size protect every later
    // access.
    letters_.resize(maxp.u16(4));
    // Every code point of the basic plane but the surrogates, private use and presentation forms,
    // in rising order: of two that share a glyph, the lower (the Arabic letter before its Persian
    // or Urdu look-alike) names it.
    QString chars;
    for (char32_t u = 0x20; u < 0xFFFE; ++u) {
        if ((u >= 0xD800 && u <= 0xF8FF) || presentation_form(static_cast<char16_t>(u))) continue;
        chars.append(QChar(static_cast<char16_t>(u)));
    }
    // Surrogates were left out, so each character is one code unit and position i means the same
    // character in both lists.
    const QList<quint32> glyphs = font.glyphIndexesForString(chars);
    for (qsizetype i = 0; i < glyphs.size() && i < chars.size(); ++i) {
        const quint32 g = glyphs[i];
        // Glyph 0 stands for characters the font lacks, so it must not take a name. The test for
        // empty keeps the first, lowest character.
        if (g != 0 && g < letters_.size() && letters_[g].isEmpty()) letters_[g] = chars[i];
    }
    propagate_letters(letters_, gsub_substitutions(font.fontTable("GSUB")));
}

const QString& FontLetters::letters(quint32 glyph) const {
    // Static because the function returns a reference, which must outlive the call.
    static const QString none;
    return glyph < letters_.size() ? letters_[glyph] : none;
}

}  // namespace darsova::reports
