/*
 * Shapes single lines of text once and keeps their glyphs in flat arrays, to be drawn any number
 * of times without a new layout. A line points to a range of runs, and a run to a font and a range
 * of glyphs and positions, all by index. Large batches are shaped on several threads, each with
 * its own store, and the results are then joined in text order. Positions are whole 64ths of a
 * point, measured from the line's left end and baseline.
 */
#include "darsova/reports/pdf_shaped_lines.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <span>
#include <thread>

#include "darsova/reports/pdf_fonts.h"
#include "darsova/reports/pdf_text.h"

namespace darsova::reports::pdf_base {

// Tells whether the markup's characters can be shaped exactly as they stand, on one line. Tags,
// entities, control and format characters, no-break spaces, soft hyphens and outer spaces rule it
// out: "Total" passes, "A &amp; B" does not. Empty text is refused first, since front() and back()
// need a character.
bool one_plain_line(const QString& markup) {
    if (markup.isEmpty() || markup.front().isSpace() || markup.back().isSpace()) return false;
    for (const QChar c : markup) {
        const char16_t u = c.unicode();
        if (u == u'<' || u == u'&' || u < 0x20 || (u >= 0x7F && u <= 0xA0) || u == 0xAD || u == 0xFFFC)
            return false;
        const auto category = c.category();
        if (category == QChar::Other_Format || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return false;
    }
    // Arabic letters or digits alone pass; the two together are refused.
    return !(has_arabic(markup) && has_digit(markup));
}

namespace {

// A description of a font that can be compared across threads. A QRawFont belongs to the thread
// that made it, so workers hand over these values instead. Size is included because glyph
// positions depend on it.
struct FontName {
    QString family, style;
    double pixel_size = 0;
    int weight = 0;
    QFont::Style slant = QFont::StyleNormal;
    bool operator==(const FontName&) const = default;
};

FontName name_of(const QRawFont& font) {
    return {font.familyName(), font.styleName(), font.pixelSize(), font.weight(), font.style()};
}

}  // namespace

// What a worker hands back. Its indexes count from the start of its own arrays and must be shifted
// when joined to another store.
struct ShapedLines::Part {
    std::vector<FontName> fonts;
    std::vector<Run> runs;
    std::vector<Line> lines;
    std::vector<quint32> glyphs;
    std::vector<QPoint> positions;
};

ShapedLines::ShapedLines(QString font_name, double size_pt)
    : font_name_(std::move(font_name)), size_pt_(size_pt), font_(document_font(font_name_, size_pt_)) {}

ShapedLines::~ShapedLines() = default;

int ShapedLines::add(const QString& text) {
    QTextLayout layout(text, font_, metrics_device());
    // Laid out from its left end whatever its direction, on one line as long as the text.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(first_strong_direction(text));
    // With wrapping off and a very large width, createLine() takes the whole text.
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    // Its glyphs are read once laid out: kept, or the layout would shape it again for them.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const double baseline = line.ascent();
    // Rounds to 64ths of a point: 10.5 becomes 672.
    const auto fixed = [](double points) { return static_cast<int>(std::lround(points * 64)); };
    Line shaped{line.horizontalAdvance(), static_cast<int>(runs_.size()), 0};
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        int font = 0;
        while (font < static_cast<int>(fonts_.size()) && !(fonts_[font] == raw)) ++font;
        // Fonts are stored once per store, and runs refer to them by index.
        if (font == static_cast<int>(fonts_.size())) fonts_.push_back(raw);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        runs_.push_back({font, static_cast<int>(glyphs_.size()), static_cast<int>(glyphs.size())});
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            glyphs_.push_back(glyphs[i]);
            positions_.emplace_back(fixed(at[i].x()), fixed(at[i].y() - baseline));
        }
        ++shaped.runs;
    }
    lines_.push_back(shaped);
    return static_cast<int>(lines_.size()) - 1;
}

// Returns the index of the first new line; texts[i] becomes line first + i. The thread count is
// limited to the number of texts and is at least one, so an empty list adds nothing.
int ShapedLines::add_all(const std::vector<QString>& texts, int threads) {
    const int first = static_cast<int>(lines_.size());
    const std::size_t n = texts.size();
    const auto parts = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), 1,
                                               std::max<std::size_t>(n, 1));
    // Contiguous shares that differ by at most one text: 10 texts in 4 parts start at 0, 2, 5 and
    // 7.
    const auto from = [&](std::size_t k) { return n * k / parts; };
    std::vector<Part> done(parts);
    {
        std::vector<std::jthread> workers;
        for (std::size_t k = 1; k < parts; ++k)
            workers.emplace_back([&, k] {
                ShapedLines own(font_name_, size_pt_);
                for (std::size_t i = from(k); i < from(k + 1); ++i) own.add(texts[i]);
                done[k] = std::move(own).part();
            });
        // The calling thread shapes the first share itself, which also fills fonts_ for append()
        // to match against. The workers are joined at the end of this block, before their results
        // are read.
        for (std::size_t i = 0; i < from(1); ++i) add(texts[i]);
    }
    for (std::size_t k = 1; k < parts; ++k) append(std::move(done[k]), texts, from(k));
    return first;
}

ShapedLines::Part ShapedLines::part() && {
    Part part{{}, std::move(runs_), std::move(lines_), std::move(glyphs_), std::move(positions_)};
    for (const QRawFont& font : fonts_) part.fonts.push_back(name_of(font));
    // Releases the raw fonts here, on the worker thread that made them.
    fonts_.clear();
    return part;
}

void ShapedLines::append(Part&& part, const std::vector<QString>& texts, std::size_t from) {
    std::vector<FontName> mine;
    for (const QRawFont& font : fonts_) mine.push_back(name_of(font));
    // Maps each font number of the part to this store's number, or -1 when no font here has the
    // same description.
    std::vector<int> to(part.fonts.size(), -1);
    for (std::size_t f = 0; f < part.fonts.size(); ++f)
        for (std::size_t i = 0; i < mine.size(); ++i)
            if (mine[i] == part.fonts[f]) to[f] = static_cast<int>(i);
    for (std::size_t l = 0; l < part.lines.size(); ++l) {
        const Line& line = part.lines[l];
        const auto runs = std::span(part.runs).subspan(static_cast<std::size_t>(line.first_run),
                                                       static_cast<std::size_t>(line.runs));
        // A line with an unmatched font is shaped again on this thread, which gives it a usable
        // raw font and still adds exactly one line, so the numbering holds.
        if (std::any_of(runs.begin(), runs.end(), [&](const Run& r) { return to[r.font] < 0; })) {
            add(texts[from + l]);
            continue;
        }
        lines_.push_back({line.advance, static_cast<int>(runs_.size()), line.runs});
        for (const Run& run : runs) {
            // Glyph indexes are rebased to the current end of the arrays, so the run must be
            // recorded before its glyphs are inserted.
            runs_.push_back({to[run.font], static_cast<int>(glyphs_.size()), run.count});
            glyphs_.insert(glyphs_.end(), part.glyphs.begin() + run.first,
                           part.glyphs.begin() + run.first + run.count);
            positions_.insert(positions_.end(), part.positions.begin() + run.first,
                              part.positions.begin() + run.first + run.count);
        }
    }
}

double ShapedLines::advance(int line) const {
    return lines_[line].advance;
}

// Left and baseline are in 64ths of a point, like the stored positions. The colour is that of the
// painter's pen.
void ShapedLines::draw(QPainter& p, int line, std::int64_t left, std::int64_t baseline) const {
    // The glyphs' places on the page, in the units they were laid out in: exact in a double.
    thread_local std::vector<QPointF> at;
    const Line& shaped = lines_[line];
    for (int r = shaped.first_run; r < shaped.first_run + shaped.runs; ++r) {
        const Run& run = runs_[r];
        at.resize(static_cast<std::size_t>(run.count));
        for (int i = 0; i < run.count; ++i) {
            const QPoint& g = positions_[run.first + i];
            at[i] =
                QPointF(static_cast<double>(left + g.x()) / 64, static_cast<double>(baseline + g.y()) / 64);
        }
        QGlyphRun glyphs;
        glyphs.setRawFont(fonts_[run.font]);
        // setRawData() does not copy: both arrays must stay unchanged until the run is drawn.
        glyphs.setRawData(glyphs_.data() + run.first, at.data(), run.count);
        p.drawGlyphRun(QPointF(), glyphs);
    }
}

}  // namespace darsova::reports::pdf_base
