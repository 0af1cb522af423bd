#include "darsova/reports/pdf_shaped_lines.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "darsova/reports/pdf_fonts.h"
#include "darsova/reports/pdf_text.h"

namespace darsova::reports::pdf_base {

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
    return !(has_arabic(markup) && has_digit(markup));
}

ShapedLines::ShapedLines(QFont font) : font_(std::move(font)) {}

int ShapedLines::add(const QString& text) {
    QTextLayout layout(text, font_, metrics_device());
    // Laid out from its left end whatever its direction, on one line as long as the text.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(first_strong_direction(text));
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    // Its glyphs are read once laid out: kept, or the layout would shape it again for them.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const double baseline = line.ascent();
    const auto fixed = [](double points) { return static_cast<int>(std::lround(points * 64)); };
    Line shaped{line.horizontalAdvance(), static_cast<int>(runs_.size()), 0};
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        int font = 0;
        while (font < static_cast<int>(fonts_.size()) && !(fonts_[font] == raw)) ++font;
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

double ShapedLines::advance(int line) const {
    return lines_[line].advance;
}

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
        glyphs.setRawData(glyphs_.data() + run.first, at.data(), run.count);
        p.drawGlyphRun(QPointF(), glyphs);
    }
}

}  // namespace darsova::reports::pdf_base
