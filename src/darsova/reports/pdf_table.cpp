/*
 * Lays a table out over pages and draws it. The parts a table is split into share one Data and
 * differ only in the range of body rows they cover, so splitting copies no cells and a row
 * measured for one part is already measured for the next. Wrapping and splitting both ask
 * fitting() how many rows go under the repeated head; drawing uses the same cached heights. Bodies
 * kept as markup get their cells on first use and lose them after drawing.
 */
#include "darsova/reports/pdf_table.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace darsova::reports::pdf_base {

namespace {

// A height that no content reaches, kept well below the largest double so that sums with it stay
// finite.
constexpr double UNBOUNDED = std::numeric_limits<double>::max() / 4;

}  // namespace

Cell cell_of(ElementPtr element) {
    Cell c;
    c.push_back(std::move(element));
    return c;
}

// The state shared by all parts of one table. `rows`, `origin`, `fill_turn` and `heights` run in
// parallel, one entry per row with the repeated rows first, so a row inserted into one must be
// inserted into all.
struct Table::Data {
    std::vector<double> widths;
    std::vector<std::vector<Cell>> rows;  // a row of `text` is empty until made
    int repeat = 0;
    TableStyle style;
    std::optional<TextRows> text;  // the body rows' markup, when they are made on demand
    std::vector<std::shared_ptr<Paragraph::Shared>> shared;  // per column, for the rows made from text
    std::vector<int> origin;              // the row each row comes from (a divided row gives two)
    std::vector<int> fill_turn;           // which body fill a row takes
    mutable std::vector<double> heights;  // NaN until measured

    // The cells of a row, made from its markup first when the body is kept as text.
    std::vector<Cell>& row(int r) {
        std::vector<Cell>& cells = rows[r];
        // An empty vector is the mark of a body row not yet made; repeated rows are never made
        // from the text.
        if (!text || !cells.empty() || r < repeat) return cells;
        const std::size_t columns = widths.size();
        // Counted from the source row, so a divided row further up does not shift the markup of
        // later ones. With 1 repeated row and 3 columns, a row of origin 5 starts at text (5 - 1)
        // * 3 = 12.
        const std::size_t first = static_cast<std::size_t>(origin[r] - repeat) * text->columns;
        cells.resize(columns);
        if (shared.size() != columns) {
            shared.clear();
            for (std::size_t c = 0; c < columns; ++c) shared.push_back(Paragraph::make_shared_layouts());
        }
        for (std::size_t c = 0; c < columns; ++c) {
            // Mirrored with 4 columns, column 0 takes text 3 and column 3 takes text 0. The markup
            // is copied, not moved out, so the row can be made again after it was dropped.
            const std::size_t given = text->mirrored ? columns - 1 - c : c;
            QString markup = given < text->columns ? text->markup[first + given] : QString();
            const int line = given < text->columns && !text->lines.empty() ? text->lines[first + given] : -1;
            cells[c] =
                cell_of(line >= 0 ? std::make_unique<Paragraph>(std::move(markup), text->style, shared[c],
                                                                text->shaped, line)
                                  : std::make_unique<Paragraph>(std::move(markup), text->style, shared[c]));
        }
        return cells;
    }

    double inner(int column) const { return widths[column] - style.pad_left - style.pad_right; }
    double content_height(const Cell& cell, int column) const {
        double h = 0;
        for (const auto& e : cell) h += e->wrap(inner(column), UNBOUNDED).height();
        return h;
    }
};

Table::Table(std::vector<double> col_widths_pt, std::vector<std::vector<Cell>> rows, int repeat_rows,
             TableStyle style)
    : d_(std::make_shared<Data>()) {
    d_->widths = std::move(col_widths_pt);
    d_->rows = std::move(rows);
    d_->repeat = std::clamp(repeat_rows, 0, static_cast<int>(d_->rows.size()));
    d_->style = std::move(style);
    // Short rows get empty cells and surplus cells are dropped, so that later code can index every
    // row by column.
    for (auto& row : d_->rows) row.resize(d_->widths.size());
    const int n = static_cast<int>(d_->rows.size());
    d_->origin.resize(n);
    std::iota(d_->origin.begin(), d_->origin.end(), 0);
    d_->fill_turn.resize(n);
    // Body rows count from 0 whatever the number of repeated rows: with 1 repeated row the turns
    // are 0, 0, 1, 2, and the first body row takes the first fill.
    for (int r = 0; r < n; ++r) d_->fill_turn[r] = std::max(0, r - d_->repeat);
    d_->heights.assign(n, std::nan(""));
    begin_ = d_->repeat;
    end_ = n;
}

Table::Table(std::vector<double> col_widths_pt, std::vector<std::vector<Cell>> head, TextRows body,
             TableStyle style)
    : d_(std::make_shared<Data>()) {
    d_->widths = std::move(col_widths_pt);
    d_->repeat = static_cast<int>(head.size());
    d_->rows = std::move(head);
    for (auto& row : d_->rows) row.resize(d_->widths.size());
    d_->style = std::move(style);
    // Whole rows only: texts left over after the last full row are not shown, and zero columns
    // means no body rows instead of a division by zero.
    const std::size_t count = body.columns ? body.markup.size() / body.columns : 0;
    const int n = d_->repeat + static_cast<int>(count);
    // Must come after the padding of the head rows above: a body row padded to the column count
    // would no longer be empty, and row() would take its blank cells as already made.
    d_->rows.resize(n);  // the body's rows stay empty until made
    d_->origin.resize(n);
    std::iota(d_->origin.begin(), d_->origin.end(), 0);
    d_->fill_turn.resize(n);
    for (int r = 0; r < n; ++r) d_->fill_turn[r] = std::max(0, r - d_->repeat);
    d_->heights.assign(n, std::nan(""));
    d_->text = std::move(body);
    begin_ = d_->repeat;
    end_ = n;
}

Table::Table(std::shared_ptr<Data> d, int begin, int end) : d_(std::move(d)), begin_(begin), end_(end) {}

Table::~Table() = default;

const std::vector<double>& Table::col_widths() const {
    return d_->widths;
}

std::optional<double> Table::declared_width() const {
    return std::accumulate(d_->widths.begin(), d_->widths.end(), 0.0);
}

int Table::row_count() const {
    return static_cast<int>(d_->rows.size());
}

int Table::repeat_rows() const {
    return d_->repeat;
}

// `row` counts over the whole table, repeated rows included, not from this part's first row. When
// the body is kept as markup, the reference lasts only until draw() drops the row.
const Cell& Table::cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(d_->rows.size())) throw std::out_of_range("no such table row");
    return d_->row(row).at(column);
}

const TableStyle& Table::style() const {
    return d_->style;
}

// The tallest cell decides, plus the padding. The result is kept even after the row's cells are
// dropped, so asking again does not make them again.
double Table::row_height(int row) const {
    double& h = d_->heights[row];
    if (std::isnan(h)) {
        double content = 0;
        const std::vector<Cell>& cells = d_->row(row);
        for (int c = 0; c < static_cast<int>(d_->widths.size()); ++c)
            content = std::max(content, d_->content_height(cells[c], c));
        h = content + d_->style.pad_top + d_->style.pad_bottom;
    }
    return h;
}

double Table::head_height() const {
    double h = 0;
    for (int r = 0; r < d_->repeat; ++r) h += row_height(r);
    return h;
}

std::pair<int, double> Table::fitting(double avail_h) const {
    double h = head_height();
    int r = begin_;
    // Stops at the first row too many, so rows further down are neither made nor measured. With a
    // head of 20, rows of 15 and 52 available, the heights run 35, 50, 65: two rows fit and 50 is
    // returned. The small tolerance keeps rounding from pushing out a row that fits exactly.
    for (; r < end_; ++r) {
        const double next = h + row_height(r);
        if (next > avail_h + 1e-6) break;
        h = next;
    }
    return {r, h};
}

QSizeF Table::wrap(double, double avail_h) {
    const double width = *declared_width();
    const auto [stop, h] = fitting(avail_h);
    // Past the first row that does not fit the height only needs to tell that it does not.
    return {width, stop == end_ ? h : h + row_height(stop)};
}

std::vector<std::unique_ptr<Element>> Table::split(double, double avail_h) {
    const auto [stop, h] = fitting(avail_h);
    (void)h;
    // Nothing to split when even the first row does not fit, or when all rows do; the caller gets
    // an empty list in both cases.
    if (stop == begin_ || stop == end_) return {};
    std::vector<std::unique_ptr<Element>> parts;
    parts.push_back(std::unique_ptr<Table>(new Table(d_, begin_, stop)));
    parts.push_back(std::unique_ptr<Table>(new Table(d_, stop, end_)));
    return parts;
}

std::vector<std::unique_ptr<Element>> Table::split_oversized(double avail_w, double avail_h) {
    if (begin_ >= end_) return {};
    // What is left for the content of one row under the repeated head; without any, no division
    // can help.
    const double room = avail_h - head_height() - d_->style.pad_top - d_->style.pad_bottom;
    if (room <= 0) return {};
    const int r = begin_;
    std::vector<Cell> first(d_->widths.size()), rest(d_->widths.size());
    bool divided = false;
    // Makes the cells if need be, since the loop below reads `rows` directly.
    d_->row(r);
    for (int c = 0; c < static_cast<int>(d_->widths.size()); ++c) {
        Cell& cell = d_->rows[r][c];
        double used = 0;
        std::size_t i = 0;
        for (; i < cell.size(); ++i) {
            const double h = cell[i]->wrap(d_->inner(c), UNBOUNDED).height();
            if (used + h <= room + 1e-6) {
                used += h;
                first[c].push_back(std::move(cell[i]));
                continue;
            }
            // The first element that does not fit whole is offered the space left: with room 100
            // and 60 used, it may fill 40. If it cannot be divided, it moves whole to the rest.
            auto parts = cell[i]->split(d_->inner(c), room - used);
            if (parts.size() == 2) {
                first[c].push_back(std::move(parts[0]));
                rest[c].push_back(std::move(parts[1]));
                // This element is already shared out between both halves, so the loop below must
                // start after it.
                ++i;
            }
            break;
        }
        // Everything after the cut follows it, even an element small enough to fit, so that the
        // order within the cell is kept.
        for (; i < cell.size(); ++i) rest[c].push_back(std::move(cell[i]));
        divided = divided || !rest[c].empty();
        if (first[c].empty() && !rest[c].empty() && d_->content_height(rest[c], c) > room) {
            // Something in this cell can neither fit nor be divided: put the row back as it was.
            for (int k = 0; k <= c; ++k) {
                Cell back = std::move(first[k]);
                for (auto& e : rest[k]) back.push_back(std::move(e));
                d_->rows[r][k] = std::move(back);
            }
            return {};
        }
    }
    if (!divided) return {};
    d_->rows[r] = std::move(first);
    d_->rows.insert(d_->rows.begin() + r + 1, std::move(rest));
    // Both halves keep the source row's origin and fill turn, so they share its background, cell
    // fills and rule, and the rows below keep their colours.
    d_->origin.insert(d_->origin.begin() + r + 1, d_->origin[r]);
    d_->fill_turn.insert(d_->fill_turn.begin() + r + 1, d_->fill_turn[r]);
    // The old height was that of the undivided row; both halves have to be measured anew.
    d_->heights[r] = std::nan("");
    d_->heights.insert(d_->heights.begin() + r + 1, std::nan(""));
    ++end_;
    // The cut now falls after the first half at the earliest. The second half opens the next part
    // and can be divided again there if it is still too tall.
    auto parts = split(avail_w, avail_h);
    if (parts.empty()) throw std::logic_error("a divided table row still does not fit");
    return parts;
}

void Table::draw(QPainter& p, double x, double y) {
    const TableStyle& st = d_->style;
    const int columns = static_cast<int>(d_->widths.size());
    std::vector<double> col_x(columns + 1, x);
    for (int c = 0; c < columns; ++c) col_x[c + 1] = col_x[c] + d_->widths[c];
    std::vector<int> shown;
    for (int r = 0; r < d_->repeat; ++r) shown.push_back(r);
    for (int r = begin_; r < end_; ++r) shown.push_back(r);
    std::vector<double> row_y(shown.size() + 1, y);
    for (std::size_t i = 0; i < shown.size(); ++i) row_y[i + 1] = row_y[i] + row_height(shown[i]);

    // Backgrounds go first, then contents, then rules, so that a fill covers neither text nor grid
    // lines.
    p.save();
    p.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int r = shown[i];
        QColor fill;
        if (r < d_->repeat)
            fill = st.head_fill.value_or(QColor());
        else if (!st.body_fills.empty())
            fill = st.body_fills[d_->fill_turn[r] % st.body_fills.size()];
        if (fill.isValid())
            p.fillRect(QRectF(col_x[0], row_y[i], col_x[columns] - col_x[0], row_y[i + 1] - row_y[i]), fill);
        // Painted over the row's own fill. Rows are matched by origin, so a style's row numbers
        // stay right after a row has been divided.
        for (const auto& [fr, fc, colour] : st.cell_fills)
            if (fr == d_->origin[r] && fc >= 0 && fc < columns)
                p.fillRect(QRectF(col_x[fc], row_y[i], d_->widths[fc], row_y[i + 1] - row_y[i]), colour);
    }
    p.restore();

    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int r = shown[i];
        const double inner_h = row_y[i + 1] - row_y[i] - st.pad_top - st.pad_bottom;
        const std::vector<Cell>& cells = d_->row(r);
        for (int c = 0; c < columns; ++c) {
            const Cell& cell = cells[c];
            const double w = d_->inner(c);
            double cy = row_y[i] + st.pad_top;
            if (st.valign == VAlign::Middle) cy += (inner_h - d_->content_height(cell, c)) / 2;
            // Places each element by the width it leaves free in the cell; if a column is listed
            // more than once, the last entry counts.
            Align align = Align::Left;
            for (const auto& [col, a] : st.column_align)
                if (col == c) align = a;
            for (const auto& e : cell) {
                const QSizeF size = e->wrap(w, UNBOUNDED);
                const double free = w - size.width();
                const double dx = align == Align::Centre ? free / 2 : align == Align::Right ? free : 0;
                e->draw(p, col_x[c] + st.pad_left + dx, cy);
                cy += size.height();
            }
        }
    }

    p.save();
    const auto line = [&](const Rule& rule, QPointF a, QPointF b) {
        QPen pen(rule.colour, rule.width);
        // Square caps run half a pen width past each end, which closes the corners of the grid.
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        p.drawLine(a, b);
    };
    if (st.grid) {
        for (const double ly : row_y) line(*st.grid, {col_x.front(), ly}, {col_x.back(), ly});
        for (const double lx : col_x) line(*st.grid, {lx, row_y.front()}, {lx, row_y.back()});
    }
    // Within a part, a divided row gets its rule only under its last half: for origins 0, 4, 4, 5
    // a rule for row 4 is drawn once, after the second 4. At the end of a part it is drawn even if
    // the row goes on in the next.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (const auto& [row, rule] : st.lines_below)
            if (row == d_->origin[shown[i]] && (i + 1 == shown.size() || d_->origin[shown[i + 1]] != row))
                line(rule, {col_x.front(), row_y[i + 1]}, {col_x.back(), row_y[i + 1]});
    p.restore();

    // Rows after the repeated ones are drawn once: their layouts are no longer needed, nor the
    // cells made from markup.
    for (int r = begin_; r < end_; ++r) {
        if (d_->text) {
            // Swapping with an empty vector frees the memory, which clear() would keep, and leaves
            // the row marked as not made.
            std::vector<Cell>().swap(d_->rows[r]);
            continue;
        }
        for (auto& cell : d_->rows[r])
            for (auto& e : cell) e->release();
    }
}

}  // namespace darsova::reports::pdf_base
