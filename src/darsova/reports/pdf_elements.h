#pragma once
// The pieces a PDF document is made of, in one top-to-bottom flow: paragraphs in the seven
// document styles, spaces, images, page breaks and titles with their rule. Every length is in
// points; coordinates have y growing downwards from the top-left corner of an element's box.
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace darsova::reports::pdf_base {

class ShapedLines;

inline constexpr double PT_PER_MM = 72.0 / 25.4;
inline double mm(double millimetres) {
    return millimetres * PT_PER_MM;
}

// Document colours.
inline const QColor DARK_BLUE{0x1F, 0x4E, 0x79};  // titles, centre name, rules, table headers, totals
inline const QColor GREY{0x5D, 0x6D, 0x7E};       // identity lines, small print, page numbers
inline const QColor PALE{0xF4, 0xF6, 0xF9};       // alternate rows, total labels
inline const QColor RULE_GREY{0xD5, 0xDB, 0xE3};  // 0.4 pt table rules

enum class Align { Left, Centre, Right };

struct ParagraphStyle {
    QString name;  // "t" and "h2" get a rule under them in a document
    QString font;  // FONT() or FONT_BOLD() at the time the style was made
    double size = 9.5;
    double leading = 13;
    Align align = Align::Left;
    QColor colour = Qt::black;
    double space_before = 0;
    double space_after = 0;
};

// The seven document styles; "h2", "normal", "total" and "small" are right-aligned while the
// interface is right to left. Registers the fonts first.
struct Styles {
    ParagraphStyle title, h2, normal, total, small, cell, cellb;
};
Styles styles();

// One piece of the flow.
class Element {
  public:
    virtual ~Element() = default;
    // Lays the element out for the width and height still available and returns its size. The
    // height may exceed avail_h: the page then splits the element or moves it on.
    virtual QSizeF wrap(double avail_w, double avail_h) = 0;
    // Draws the element as last wrapped, its box's top-left corner at (x, y).
    virtual void draw(QPainter& p, double x, double y) = 0;
    // The part that fits in avail_h followed by the rest; empty when it cannot be divided there.
    virtual std::vector<std::unique_ptr<Element>> split(double avail_w, double avail_h);
    virtual double space_before() const { return 0; }
    virtual double space_after() const { return 0; }
    // The sum of a table's column widths in points; none for anything else.
    virtual std::optional<double> declared_width() const { return std::nullopt; }
    // Forgets what the last wrap computed (called once an element is drawn for good).
    virtual void release() {}
};
using ElementPtr = std::unique_ptr<Element>;
using Story = std::vector<ElementPtr>;

// Moves every element of `more` to the end of `story`.
void extend(Story& story, Story&& more);

// Markup text (see pdf_text.h) laid out in a style. Wrapped lines of every language come in
// reading order from top to bottom; each line's direction is that of its first strong character.
class Paragraph : public Element {
  public:
    // Layouts kept for the paragraphs of one style that show the same markup at the same width (the
    // cells of a table's column, whose months, amounts and dates repeat from row to row): each
    // distinct text is laid out once while it is kept. Holds a bounded number of texts.
    struct Shared;
    static std::shared_ptr<Shared> make_shared_layouts();

    Paragraph(QString markup, ParagraphStyle style, std::shared_ptr<Shared> shared = nullptr);
    // A paragraph whose markup may be one plain line `natural_width` points wide, as
    // text_width_pt() measures it in the style's font (a table cell measured for its column). A
    // centred plain line that fits its width is drawn as that line, with no text layout kept for
    // it; anything else (markup, a break, a line that may wrap) is laid out as above.
    Paragraph(QString markup, ParagraphStyle style, std::shared_ptr<Shared> shared, double natural_width);
    // The same with the markup's line shaped already, as line `line` of `lines` (in the style's
    // font): a line that fits is drawn from those glyphs, never shaped again.
    Paragraph(QString markup, ParagraphStyle style, std::shared_ptr<Shared> shared,
              std::shared_ptr<const ShapedLines> lines, int line);
    QSizeF wrap(double avail_w, double avail_h) override;
    void draw(QPainter& p, double x, double y) override;
    std::vector<std::unique_ptr<Element>> split(double avail_w, double avail_h) override;
    double space_before() const override { return style_.space_before; }
    double space_after() const override { return style_.space_after; }
    void release() override;

    const QString& markup() const { return markup_; }
    const ParagraphStyle& style() const { return style_; }
    // After a wrap: the widest laid-out line, in points.
    double widest_line() const;
    int line_count() const;

  private:
    struct Laid;
    Paragraph(const Paragraph& whole, int first, int last);
    void layout(double width);
    std::shared_ptr<Laid> laid_out(double width) const;
    QString markup_;
    ParagraphStyle style_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Laid> laid_;
    std::shared_ptr<const ShapedLines> shaped_;  // where the plain line's glyphs are, if anywhere
    int shaped_line_ = -1;
    double plain_width_ = -1;  // the width of the one plain line, when the markup is one
    double plain_in_ = -1;     // the width it was last placed in, while it is drawn as that line
    int first_ = 0;            // the lines of laid_ that this part shows
    int last_ = -1;            // -1: to the end
};

// Empty room.
class Spacer : public Element {
  public:
    Spacer(double width, double height) : w_(width), h_(height) {}
    QSizeF wrap(double, double) override { return {w_, h_}; }
    void draw(QPainter&, double, double) override {}

  private:
    double w_, h_;
};

// Everything after it starts on a new page.
class PageBreak : public Element {
  public:
    QSizeF wrap(double, double) override { return {0, 0}; }
    void draw(QPainter&, double, double) override {}
};

// A picture drawn at a given size.
class Picture : public Element {
  public:
    Picture(QImage image, double width, double height) : image_(std::move(image)), w_(width), h_(height) {}
    QSizeF wrap(double, double) override { return {w_, h_}; }
    void draw(QPainter& p, double x, double y) override;

  private:
    QImage image_;
    double w_, h_;
};

// Room under a title that holds its rule: 3 mm.
inline const double UNDERLINE_GAP = mm(3);

// A title or section heading with a 0.8 pt rule in the title colour under it, as long as its
// widest line and placed by the style's alignment. Never divided between pages.
class UnderlinedTitle : public Element {
  public:
    explicit UnderlinedTitle(std::unique_ptr<Paragraph> para);
    QSizeF wrap(double avail_w, double avail_h) override;
    void draw(QPainter& p, double x, double y) override;
    double space_before() const override { return para_->space_before(); }
    double space_after() const override { return para_->space_after(); }
    const Paragraph& paragraph() const { return *para_; }
    double rule_width() const { return para_->widest_line(); }

  private:
    std::unique_ptr<Paragraph> para_;
    double aw_ = 0, h_ = 0;
};

}  // namespace darsova::reports::pdf_base
