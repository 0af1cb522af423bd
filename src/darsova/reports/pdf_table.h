#pragma once
// A table in the document flow: fixed column widths, cells that each hold a stack of elements,
// leading rows repeated at the top of every page the table runs onto, fills, rules and
// alignment per row, column or cell. A table splits between rows; a single row taller than a whole
// page is divided between its cells' lines.
#include <QColor>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "darsova/reports/pdf_elements.h"

namespace darsova::reports::pdf_base {

struct Rule {
    double width = 0.4;
    QColor colour = RULE_GREY;
};

enum class VAlign { Top, Middle };

// What one cell shows, top to bottom.
using Cell = std::vector<ElementPtr>;
Cell cell_of(ElementPtr element);

struct TableStyle {
    double pad_left = 6, pad_right = 6, pad_top = 3, pad_bottom = 3;
    VAlign valign = VAlign::Middle;
    std::optional<QColor> head_fill;                       // the repeated rows
    std::vector<QColor> body_fills;                        // taken in turn by the other rows
    std::optional<Rule> grid;                              // along every cell edge
    std::vector<std::pair<int, Rule>> lines_below;         // under a row (by its index)
    std::vector<std::tuple<int, int, QColor>> cell_fills;  // row, column, fill
    std::vector<std::pair<int, Align>> column_align;       // placement of pictures and spaces
};

// The body of a long table kept as its cells' markup only, one text per cell row after row in the
// callers' column order: a row's paragraphs are made when it is first measured and let go once it
// is drawn, so that a table of thousands of rows holds the elements of about one page at a time.
struct TextRows {
    std::vector<QString> markup;  // row after row, `columns` texts each
    std::size_t columns = 0;
    ParagraphStyle style;
    bool mirrored = false;  // right to left: the first text goes to the last column
    // Beside `markup` when the texts were measured for their columns: the line of `shaped` that
    // each one was shaped as in the style's font (-1 for a text that is not one plain line), so
    // that it is never shaped again.
    std::shared_ptr<const ShapedLines> shaped;
    std::vector<int> lines;
};

class Table : public Element {
  public:
    Table(std::vector<double> col_widths_pt, std::vector<std::vector<Cell>> rows, int repeat_rows,
          TableStyle style);
    // `head` rows (repeated on every page) over the rows of `body`.
    Table(std::vector<double> col_widths_pt, std::vector<std::vector<Cell>> head, TextRows body,
          TableStyle style);
    ~Table() override;

    const std::vector<double>& col_widths() const;
    std::optional<double> declared_width() const override;
    int row_count() const;
    int repeat_rows() const;
    const Cell& cell(int row, int column) const;  // a body row of TextRows is made if it has to be
    const TableStyle& style() const;

    QSizeF wrap(double avail_w, double avail_h) override;
    void draw(QPainter& p, double x, double y) override;
    std::vector<std::unique_ptr<Element>> split(double avail_w, double avail_h) override;
    // For a page with nothing else on it: also divides a row that is taller than the page.
    std::vector<std::unique_ptr<Element>> split_oversized(double avail_w, double avail_h);

  private:
    struct Data;
    Table(std::shared_ptr<Data> d, int begin, int end);
    double row_height(int row) const;
    double head_height() const;
    // The first row from begin_ that does not fit under the head in avail_h (end_ when all fit),
    // and the height of what fits.
    std::pair<int, double> fitting(double avail_h) const;
    std::shared_ptr<Data> d_;
    int begin_;  // this part's rows after the repeated ones: [begin_, end_)
    int end_;
};

}  // namespace darsova::reports::pdf_base
