#pragma once
// The one-line texts of a long table, each shaped once. A list shows thousands of short texts that
// its columns are measured with and its cells then draw; shaping each of them twice (for the width,
// then again to draw it) was most of a long list's time. Here each distinct text is shaped once in
// the cell font on the measuring device, and keeps its advance and its glyphs; a cell draws those
// glyphs item by item where Qt's own drawing of the text would put them, so the page is the same.
#include <QFont>
#include <QPoint>
#include <QRawFont>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;

namespace darsova::reports::pdf_base {

// Whether the markup of a cell is a line that Qt lays out as exactly these characters, placed by
// its advance: no tag or entity, no control, format or break character, no space at either end,
// and nothing that laid_out_line() would isolate.
bool one_plain_line(const QString& markup);

class ShapedLines {
  public:
    // In document_font(font_name, size_pt), which each thread that shapes makes for itself.
    ShapedLines(QString font_name, double size_pt);
    ~ShapedLines();
    ShapedLines(const ShapedLines&) = delete;
    ShapedLines& operator=(const ShapedLines&) = delete;

    // A text that is one_plain_line(), shaped as one line read in the direction of its first strong
    // character; the number it is known by.
    int add(const QString& text);
    // The same for each of `texts` in turn, shared out between `threads` threads (this one among
    // them); the number of the first.
    int add_all(const std::vector<QString>& texts, int threads);
    // Its advance in points (what QFontMetricsF::horizontalAdvance gives in the same font).
    double advance(int line) const;
    // Draws it in the painter's pen, the left end of the line at `left` and its baseline at
    // `baseline`, both in Qt's fixed-point unit (1/64 pt).
    void draw(QPainter& p, int line, std::int64_t left, std::int64_t baseline) const;

  private:
    struct Part;
    // The glyphs of one script item in one font, as Qt draws them in one piece.
    struct Run {
        int font;
        int first;
        int count;
    };
    struct Line {
        double advance;
        int first_run;
        int runs;
    };
    // What another thread shaped, appended in order. A font engine belongs to the thread that made
    // it and goes with it: the part names its fonts, and a line in a font this thread has not met
    // is shaped again here.
    void append(Part&& part, const std::vector<QString>& texts, std::size_t from);
    Part part() &&;

    QString font_name_;
    double size_pt_;
    QFont font_;
    std::vector<QRawFont> fonts_;
    std::vector<Run> runs_;
    std::vector<Line> lines_;
    std::vector<quint32> glyphs_;
    std::vector<QPoint> positions_;  // 1/64 pt from the line's left end on its baseline
};

}  // namespace darsova::reports::pdf_base
