#include "darsova/reports/pdf_base.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <deque>
#include <stdexcept>

#include "darsova/foundation/progress.h"
#include "darsova/reports/document_file.h"

namespace darsova::reports::pdf_base {

namespace {

// Widths that add up to the portrait width may come out a hair above it in floating point.
constexpr double WIDTH_TOLERANCE_MM = 1e-6;

class Pages {
  public:
    Pages(const QString& path, bool landscape) : file_(path), writer_(&file_) {
        const QSizeF paper = paper_size_mm();
        const QSizeF size = landscape ? paper.transposed() : paper;
        writer_.setPageSize(QPageSize(paper, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
        writer_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer_.setResolution(72);  // one unit of the painter is one point
        width_ = mm(size.width());
        height_ = mm(size.height());
        if (!painter_.begin(&writer_))
            throw std::runtime_error("cannot write the PDF file " + path.toStdString());
        number_page();
    }
    void next() {
        writer_.newPage();
        ++page_;
        number_page();
    }
    // The writer does not look at what its writes return: the file tells whether all arrived.
    void finish() {
        const bool ended = painter_.end();
        file_.finish();
        if (!ended) throw std::runtime_error("cannot finish the PDF file");
    }
    QPainter& painter() { return painter_; }
    double width() const { return width_; }
    double height() const { return height_; }

  private:
    void number_page() {
        painter_.save();
        const QFont font = document_font(FONT(), PAGE_NUMBER_PT);
        const QString text = QString::number(page_);
        const double w = QFontMetricsF(font, metrics_device()).horizontalAdvance(text);
        painter_.setFont(font);
        painter_.setPen(GREY);
        painter_.drawText(QPointF(width_ / 2 - w / 2, height_ - mm(PAGE_NUMBER_MM)), text);
        painter_.restore();
    }
    DocumentFile file_;
    QPdfWriter writer_;
    QPainter painter_;
    double width_ = 0, height_ = 0;
    int page_ = 1;
};

// A title or section heading: it belongs with what follows it.
bool is_heading(const Element& e) {
    const Paragraph* para = dynamic_cast<const Paragraph*>(&e);
    if (const auto* title = dynamic_cast<const UnderlinedTitle*>(&e)) para = &title->paragraph();
    return para && (para->style().name == u"h2" || para->style().name == u"t");
}

// Whether the start of what follows a heading fits in `room` under it: the first element that is
// not a space, past the spaces before it, whole or its first part. Nothing following fits.
bool next_starts_within(std::deque<ElementPtr>& queue, double width, double room) {
    for (auto& next : queue) {
        if (dynamic_cast<PageBreak*>(next.get())) return true;
        room -= next->space_before();
        if (room <= 0) return false;
        const QSizeF size = next->wrap(width, room);
        if (dynamic_cast<Spacer*>(next.get())) {
            room -= size.height() + next->space_after();
            continue;
        }
        return size.height() <= room + 1e-6 || next->split(width, room).size() == 2;
    }
    return true;
}

}  // namespace

double widest_table_mm(const Story& story) {
    double widest = 0;
    for (const auto& e : story)
        if (const auto w = e->declared_width()) widest = std::max(widest, *w / PT_PER_MM);
    return widest;
}

Story underline_titles(Story story) {
    for (auto& e : story) {
        auto* para = dynamic_cast<Paragraph*>(e.get());
        if (!para) continue;
        const QString& name = para->style().name;
        if ((name != u"t" && name != u"h2") || para->markup().contains(QLatin1String("<u>"))) continue;
        e.release();
        e = std::make_unique<UnderlinedTitle>(std::unique_ptr<Paragraph>(para));
    }
    return story;
}

QString build(const QString& path, Story story, std::optional<bool> landscape) {
    register_fonts();
    const bool wide = landscape.value_or(widest_table_mm(story) > portrait_width_mm() + WIDTH_TOLERANCE_MM);
    std::deque<ElementPtr> queue;
    for (auto& e : underline_titles(std::move(story))) queue.push_back(std::move(e));

    Pages pages(path, wide);
    const double inset = mm(MARGIN_MM) + FRAME_PADDING;
    const double left = inset, top = inset;
    const double aw = pages.width() - 2 * inset, bottom = pages.height() - inset;
    double y = top;
    bool at_top = true;
    const auto new_page = [&] {
        pages.next();
        y = top;
        at_top = true;
    };
    while (!queue.empty()) {
        progress::check();  // a long document stops at its next piece when the user cancels
        ElementPtr e = std::move(queue.front());
        queue.pop_front();
        if (dynamic_cast<PageBreak*>(e.get())) {
            if (!at_top) new_page();
            continue;
        }
        const double before = at_top ? 0 : e->space_before();
        const double avail = bottom - y - before;
        const QSizeF size = e->wrap(aw, avail);
        // A heading that would stand alone at the foot of the page goes over with what follows,
        // unless what follows could not start under it on a new page either.
        const double under = size.height() + e->space_after();
        if (!at_top && size.height() <= avail + 1e-6 && is_heading(*e) &&
            !next_starts_within(queue, aw, avail - under) &&
            next_starts_within(queue, aw, bottom - top - under)) {
            queue.push_front(std::move(e));
            new_page();
            continue;
        }
        if (size.height() <= avail + 1e-6) {
            // Paragraphs take the whole width; tables and pictures are centred.
            e->draw(pages.painter(), left + (aw - size.width()) / 2, y + before);
            y += before + size.height() + e->space_after();
            at_top = false;
            continue;
        }
        if (dynamic_cast<Spacer*>(e.get())) {  // space at the foot of a page is not carried over
            new_page();
            continue;
        }
        auto parts = e->split(aw, avail);
        if (parts.empty() && at_top)
            if (auto* table = dynamic_cast<Table*>(e.get())) parts = table->split_oversized(aw, avail);
        if (parts.size() == 2) {
            queue.push_front(std::move(parts[1]));
            queue.push_front(std::move(parts[0]));
            continue;
        }
        if (at_top) throw std::runtime_error("a document element is too large for the page");
        queue.push_front(std::move(e));
        new_page();
    }
    pages.finish();
    return path;
}

}  // namespace darsova::reports::pdf_base
