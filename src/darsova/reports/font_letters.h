#pragma once
// The letters each glyph of a TrueType font stands for once text is shaped in it. The font's
// character map gives its plain glyphs; every glyph that its substitutions (the GSUB table: joined
// forms, contextual alternates, ligatures) put in place of others stands for the letters of what it
// replaced, a ligature for all of its components' in their order (lam-alef: U+0644 U+0627). The
// presentation forms of the character map (U+FB50 to U+FDFF, U+FE70 to U+FEFF) are never given:
// a search or a copy does not fold them back to the letters stored.
#include <QByteArray>
#include <QString>
#include <vector>

namespace darsova::reports {

// Whether a code point is one of the Arabic presentation forms.
bool presentation_form(char16_t u);

class FontLetters {
  public:
    // From the bytes of a TrueType or OpenType font file; a file that cannot be read as a font
    // gives no letters at all.
    explicit FontLetters(const QByteArray& font_file);

    // What `glyph` stands for; empty when nothing the font shapes produces it.
    const QString& letters(quint32 glyph) const;
    quint32 glyph_count() const { return static_cast<quint32>(letters_.size()); }

  private:
    std::vector<QString> letters_;
};

// The substitutions of a GSUB table, each an input sequence replaced by an output sequence (one
// glyph for a single, alternate or ligature substitution, several for a multiple one), in the
// order of the table's lookups. Nested and contextual lookups add nothing of their own: the
// lookups they call are listed in their turn. A table cut short gives what could be read.
struct Substitution {
    std::vector<quint32> input;
    std::vector<quint32> output;
};
std::vector<Substitution> gsub_substitutions(const QByteArray& gsub);

// The letters of every glyph, from `known` (the character map's, indexed by glyph) through the
// substitutions until nothing more is learnt: an output takes its input's letters the first time
// all of the input is known (the first output of a multiple substitution takes them, its others
// are the marks the font splits off and keep their own).
void propagate_letters(std::vector<QString>& known, const std::vector<Substitution>& substitutions);

}  // namespace darsova::reports
