/*
 * Lays out and draws the text paragraphs, pictures and underlined titles of a document. A caller
 * wraps an element to learn its height, then draws it or splits it, and drawing relies on what the
 * last wrap stored. A paragraph takes one of two ways: a centred line of known width that fits is
 * drawn directly, and other text goes through QTextLayout. Finished layouts can be shared between
 * paragraphs, and the parts of a split paragraph point into one layout with different line ranges.
 */
#include "darsova/reports/pdf_elements.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_fonts.h"
#include "darsova/reports/pdf_shaped_lines.h"
#include "darsova/reports/pdf_text.h"

namespace darsova::reports::pdf_base {

// ---- Styles -------------------------------------------------------------------------------------

Styles styles() {
    register_fonts();
    const Align side = i18n::is_rtl() ? Align::Right : Align::Left;
    const QString font = FONT(), bold = FONT_BOLD();
    // The names "t" and "h2" are more than labels: build() compares them to underline titles and
    // to keep a heading with what follows it.
    return Styles{
        {"t", bold, 15, 20, Align::Centre, DARK_BLUE, 0, 0},
        {"h2", bold, 11, 15, side, DARK_BLUE, 6, 3},
        {"n", font, 9.5, 13, side, Qt::black, 0, 0},
        {"tot", bold, 11, 15, side, DARK_BLUE, 4, 2},
        {"s", font, 8, 10, side, GREY, 0, 0},
        {"c", font, CELL_PT, CELL_PT * 1.3, Align::Centre, Qt::black, 0, 0},
        {"cb", bold, CELL_PT, CELL_PT * 1.3, Align::Centre, Qt::white, 0, 0},
    };
}

// ---- Element ------------------------------------------------------------------------------------

std::vector<std::unique_ptr<Element>> Element::split(double, double) {
    // By default an element cannot be divided. build() reads the empty list as "move it whole to
    // the next page", and throws if it is already at the top of one, tables apart.
    return {};
}

void extend(Story& story, Story&& more) {
    story.reserve(story.size() + more.size());
    for (auto& e : more) story.push_back(std::move(e));
    // Only null pointers are left after the moves; clearing them keeps the caller from walking
    // over them.
    more.clear();
}

// ---- Paragraph ----------------------------------------------------------------------------------

struct Paragraph::Laid {
    // The width the lines were broken for, compared exactly before a layout is used again.
    double width = -1;
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    // One printed line: the layout it belongs to and its index inside that layout, which restarts
    // at 0 for each line of the markup.
    struct Line {
        int layout;
        int line;
        double natural_width;
    };
    std::vector<Line> lines;
};

struct Paragraph::Shared {
    // A column of unique texts (names, codes) would keep every one of them: the texts are let go
    // together once this many are kept, the few that repeat are laid out again.
    static constexpr qsizetype kMaxTexts = 256;
    // The key is the markup alone and a hit checks only the width, so paragraphs that share this
    // must have the same style.
    QHash<QString, std::shared_ptr<const Laid>> by_markup;
};

std::shared_ptr<Paragraph::Shared> Paragraph::make_shared_layouts() {
    return std::make_shared<Shared>();
}

Paragraph::Paragraph(QString markup, ParagraphStyle style, std::shared_ptr<Shared> shared)
    : markup_(std::move(markup)), style_(std::move(style)), shared_(std::move(shared)) {}

namespace {

// A drawn line may reach past its advance by its last glyph's overhang: a plain line is drawn as
// one only with this much room to spare, below which the layout decides.
constexpr double PLAIN_ROOM = 2.0;

// The font of a style and where its baseline sits under the top of its box, made once per thread
// for the thousands of cells of a list.
struct PlainFont {
    QString name;
    double size = 0;
    QFont font;
    double ascent = 0;
};

// There is one slot per thread: a call with another name or size overwrites what an earlier
// returned reference shows.
const PlainFont& plain_font(const QString& name, double size) {
    thread_local PlainFont cached;
    if (cached.size != size || cached.name != name) {
        cached.name = name;
        cached.size = size;
        cached.font = document_font(name, size);
        cached.ascent = QFontMetricsF(cached.font, metrics_device()).ascent();
    }
    return cached;
}

}  // namespace

Paragraph::Paragraph(QString markup, ParagraphStyle style, std::shared_ptr<Shared> shared,
                     double natural_width)
    : Paragraph(std::move(markup), std::move(style), std::move(shared)) {
    // The direct way draws markup_ as it stands and computes only a centred position, hence both
    // conditions. If one fails, the given width is ignored and the text is laid out.
    if (natural_width >= 0 && style_.align == Align::Centre && one_plain_line(markup_))
        plain_width_ = natural_width;
}

// The caller must pair the markup with its own shaped line: the markup is still what gets laid out
// when the column proves too narrow for the direct way.
Paragraph::Paragraph(QString markup, ParagraphStyle style, std::shared_ptr<Shared> shared,
                     std::shared_ptr<const ShapedLines> lines, int line)
    : Paragraph(std::move(markup), std::move(style), std::move(shared)) {
    if (lines && line >= 0 && style_.align == Align::Centre) {
        // The advance is read before the pointer is moved away.
        plain_width_ = lines->advance(line);
        shaped_ = std::move(lines);
        shaped_line_ = line;
    }
}

// A part of a split paragraph. The range counts lines of the whole layout, so a part must be
// wrapped at the width it was split at, or its numbers would point at other lines. The known width
// is not carried over, so a part is drawn from its layout.
Paragraph::Paragraph(const Paragraph& whole, int first, int last)
    : markup_(whole.markup_),
      style_(whole.style_),
      shared_(whole.shared_),
      laid_(whole.laid_),
      first_(first),
      last_(last) {}

// Tries the cheapest source first: the direct line, the layout already held, a shared one, then a
// new one. With an advance of 60 points, a width of 62 or more takes the direct way and 61 is laid
// out.
void Paragraph::layout(double width) {
    if (plain_width_ >= 0 && plain_width_ + PLAIN_ROOM <= width) {
        plain_in_ = width;
        laid_.reset();
        return;
    }
    // Cleared even if an earlier, wider call took the direct way, since line_count() and draw()
    // look at it before the layout.
    plain_in_ = -1;
    if (laid_ && laid_->width == width) return;
    if (shared_) {
        const auto it = shared_->by_markup.constFind(markup_);
        if (it != shared_->by_markup.cend() && (*it)->width == width) {
            // Other paragraphs may hold this same layout, so it must not be changed from here on.
            laid_ = std::const_pointer_cast<Laid>(*it);
            return;
        }
    }
    auto laid = laid_out(width);
    if (shared_) {
        // Clearing drops only the map's references: paragraphs that hold a layout keep it alive.
        if (shared_->by_markup.size() >= Shared::kMaxTexts) shared_->by_markup.clear();
        shared_->by_markup.insert(markup_, laid);
    }
    laid_ = std::move(laid);
}

// Makes one text layout per markup line and numbers the wrapped lines through all of them. A
// wholly empty text gives no lines and so takes no height.
std::shared_ptr<Paragraph::Laid> Paragraph::laid_out(double width) const {
    auto laid = std::make_shared<Laid>();
    laid->width = width;
    const QFont font = document_font(style_.font, style_.size);
    const auto lines = parse_markup(markup_, document_font(FONT_BOLD(), style_.size));
    const bool empty = lines.size() == 1 && lines.front().text.isEmpty();
    // The baseline sits so that the font's body is centred in each line's leading.
    const double baseline = (style_.leading - style_.size) / 2 + style_.size * 0.8;
    // Without AlignAbsolute, Qt swaps left and right for right-to-left text.
    const Qt::Alignment align = style_.align == Align::Centre  ? Qt::AlignHCenter
                                : style_.align == Align::Right ? (Qt::AlignRight | Qt::AlignAbsolute)
                                                               : (Qt::AlignLeft | Qt::AlignAbsolute);
    int n = 0;
    for (const auto& line : empty ? std::vector<MarkupLine>{} : lines) {
        const LaidOutLine lo = laid_out_line(line);
        auto tl = std::make_unique<QTextLayout>(lo.text, font, metrics_device());
        QTextOption opt(align);
        opt.setTextDirection(lo.direction);
        // A word wider than the column is broken inside rather than running out of it.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl->setTextOption(opt);
        if (!lo.formats.empty())
            tl->setFormats(QList<QTextLayout::FormatRange>(lo.formats.begin(), lo.formats.end()));
        tl->setCacheEnabled(true);
        tl->beginLayout();
        for (int i = 0;; ++i) {
            QTextLine tline = tl->createLine();
            if (!tline.isValid()) break;
            tline.setLineWidth(width);
            // A line is positioned by its top, so its ascent is taken off to land the baseline. In
            // the "n" style (size 9.5, leading 13) the baseline offset is 1.75 + 7.6 = 9.35, and
            // the third line's baseline falls at 26 + 9.35 = 35.35 points.
            tline.setPosition(QPointF(0, n * style_.leading + baseline - tline.ascent()));
            laid->lines.push_back({static_cast<int>(laid->layouts.size()), i, tline.naturalTextWidth()});
            ++n;
        }
        tl->endLayout();
        laid->layouts.push_back(std::move(tl));
    }
    return laid;
}

// Counts this part's lines only, and gives 0 before any layout.
int Paragraph::line_count() const {
    if (plain_in_ >= 0) return 1;
    if (!laid_) return 0;
    const int end = last_ < 0 ? static_cast<int>(laid_->lines.size()) : last_;
    return end - first_;
}

double Paragraph::widest_line() const {
    double w = 0;
    // A line's natural width counts its last glyph's overhang, which its advance does not: asked
    // for (a title's rule), the plain line is laid out after all.
    if (plain_in_ >= 0) return laid_out(plain_in_)->lines.front().natural_width;
    if (!laid_) return w;
    for (int i = first_; i < first_ + line_count(); ++i) w = std::max(w, laid_->lines[i].natural_width);
    return w;
}

// Reports the full width offered, so build() adds no centring offset and the style's alignment
// decides. Three lines with a leading of 13 give a height of 39.
QSizeF Paragraph::wrap(double avail_w, double) {
    layout(avail_w);
    return {avail_w, line_count() * style_.leading};
}

void Paragraph::draw(QPainter& p, double x, double y) {
    if (plain_in_ >= 0) {
        // Exactly where its text layout would put it: QTextLine places a line in Qt's fixed-point
        // units (1/64, positions truncated), centred on its advance, its baseline one ascent under
        // the top that layout() gives it.
        const auto fixed = [](double r) { return static_cast<long long>(static_cast<int>(r * 64)); };
        const PlainFont& f = plain_font(style_.font, style_.size);
        const double baseline = (style_.leading - style_.size) / 2 + style_.size * 0.8;
        const long long advance = std::llround(plain_width_ * 64);
        const long long ascent = std::llround(f.ascent * 64);
        // For x = 0, a width of 100 and an advance of 40.5 points: (6400 - 2592) / 2 = 1904 units,
        // which is 29.75 points.
        const long long left = fixed(x) + (fixed(plain_in_) - advance) / 2;
        const long long base = fixed(y) + fixed(baseline - f.ascent) + ascent;
        p.save();
        p.setPen(style_.colour);
        if (shaped_) {
            shaped_->draw(p, shaped_line_, left, base);
        } else {
            p.setFont(f.font);
            // The text's own direction is set because it decides on which side neutral characters
            // such as punctuation fall.
            p.setLayoutDirection(first_strong_direction(markup_));
            p.drawText(QPointF(static_cast<double>(left) / 64, static_cast<double>(base) / 64), markup_);
        }
        p.restore();
        return;
    }
    if (!laid_) return;
    p.save();
    p.setPen(style_.colour);
    const QPointF origin(x, y - first_ * style_.leading);
    for (int i = first_; i < first_ + line_count(); ++i) {
        const auto& ref = laid_->lines[i];
        laid_->layouts[ref.layout]->lineAt(ref.line).draw(&p, origin);
    }
    p.restore();
}

std::vector<std::unique_ptr<Element>> Paragraph::split(double avail_w, double avail_h) {
    layout(avail_w);
    // The small addition keeps a height that fits exactly from losing a line to floating-point
    // error. With 40 points and a leading of 13, three lines fit, and seven lines split into 3 and
    // 4.
    const int fit = static_cast<int>(std::floor(avail_h / style_.leading + 1e-9));
    const int count = line_count();
    // No room for a line, or nothing left over, means no split. A direct line counts as one and so
    // always ends here, which is why the parts below can rely on a layout.
    if (fit <= 0 || fit >= count) return {};
    std::vector<std::unique_ptr<Element>> parts;
    parts.push_back(std::unique_ptr<Paragraph>(new Paragraph(*this, first_, first_ + fit)));
    parts.push_back(std::unique_ptr<Paragraph>(new Paragraph(*this, first_ + fit, first_ + count)));
    return parts;
}

// Lets go of this paragraph's layout, though a shared one may live on. It must be wrapped again
// before drawing, otherwise nothing is drawn.
void Paragraph::release() {
    laid_.reset();
    plain_in_ = -1;
}

// ---- Picture, title -----------------------------------------------------------------------------

void Picture::draw(QPainter& p, double x, double y) {
    // The image is stretched to the stored size, whatever its own proportions.
    p.drawImage(QRectF(x, y, w_, h_), image_);
}

UnderlinedTitle::UnderlinedTitle(std::unique_ptr<Paragraph> para) : para_(std::move(para)) {}

// Keeps the width and text height for draw(), and adds the gap to the reported height so that the
// next element starts below the rule.
QSizeF UnderlinedTitle::wrap(double avail_w, double avail_h) {
    aw_ = avail_w;
    h_ = para_->wrap(avail_w, avail_h).height();
    return {avail_w, h_ + UNDERLINE_GAP};
}

void UnderlinedTitle::draw(QPainter& p, double x, double y) {
    para_->draw(p, x, y);
    const double w = rule_width();
    const Align align = para_->style().align;
    // The rule sits under the text on the side the text is aligned to: a 200-point rule in a width
    // of 500 starts at x + 150 when centred and x + 300 when right-aligned.
    const double x0 = align == Align::Centre ? x + (aw_ - w) / 2 : align == Align::Right ? x + aw_ - w : x;
    // Just under the last line's box, clear of the descenders of both scripts.
    const double ry = y + h_ + 2;
    p.save();
    p.setPen(QPen(DARK_BLUE, 0.8));
    p.drawLine(QPointF(x0, ry), QPointF(x0 + w, ry));
    p.restore();
}

}  // namespace darsova::reports::pdf_base
