/*
 * Turns weekly sessions into merged blocks and shows them in a table widget. layout_blocks()
 * converts times to rows and merges overlapping sessions; fill_grid() then creates one item per
 * block, and fit_rows() enlarges rows using the same blocks and the current column widths, so it
 * has to run again when those widths change. The delegate at the end recognises a block of several
 * sessions by the id list fill_grid() stored on its item, and its wrapping must agree with what
 * fit_rows() measured.
 */
#include "darsova/ui/modules/timetable/timetable_grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <algorithm>

#include "darsova/i18n/bidi.h"
#include "darsova/ui/components/plain_tooltip.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::timetable {

namespace {

// Division rounding towards minus infinity (a session before START_H has negative minutes).
int floor_div(int a, int b) {
    // Needs a positive b. For ten minutes before the grid, floor_div(-10, 30) is -((10 + 29) / 30)
    // = -1, where plain division would give 0, the first row.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int minutes_from_start(const QTime& t) {
    return (t.hour() - START_H) * 60 + t.minute();
}

// Room an item's text needs beyond its lines: the theme pads items by 6 px on each side and 2 px
// above and below, and the cell has its grid line and focus frame.
constexpr int CELL_PADDING = 8;
constexpr int CELL_SIDES = 16;

// A session's line in a block of several.
QString line_of(const services::pedagogy::reads::SessionRow& se, const QString& hours) {
    return se.group + QStringLiteral(" \u00B7 ") + se.room + QStringLiteral(" \u00B7 ") + hours;
}

}  // namespace

// The start rounds down and the end rounds up, so a partly used row counts as covered. 08:45 to
// 10:10 gives minutes 45 and 130, hence rows 1 up to 5 excluded, drawn from 08:30 to 10:30.
RowRange session_rows(const QTime& start, const QTime& end) {
    const int s = minutes_from_start(start);
    const int e = minutes_from_start(end);
    return {std::max(0, floor_div(s, STEP)), std::min(ROWS, floor_div(e + STEP - 1, STEP))};
}

QStringList row_labels() {
    QStringList out;
    for (int r = 0; r < ROWS; ++r) {
        const int minutes = r * STEP;
        out << QStringLiteral("%1:%2")
                   .arg(START_H + minutes / 60, 2, 10, QLatin1Char('0'))
                   .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return out;
}

QColor group_colour(std::int64_t group_id) {
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again: -3 gives -3, then 5, a valid index.
    const auto n = static_cast<std::int64_t>(PALETTE.size());
    return QColor(QString::fromLatin1(PALETTE[static_cast<std::size_t>(((group_id % n) + n) % n)]));
}

std::vector<Block> layout_blocks(const std::vector<services::pedagogy::reads::SessionRow>& sessions) {
    struct Placed {
        RowRange rows;
        const services::pedagogy::reads::SessionRow* row;
    };
    // Placed points into the caller's vector, which must stay unchanged until the blocks are
    // built.
    std::array<std::vector<Placed>, DAYS> by_day;
    for (const auto& se : sessions) {
        // Also protects the by_day index below.
        if (se.day < 1 || se.day > DAYS) continue;
        const RowRange rows = session_rows(se.start, se.end);
        if (rows.start >= ROWS) continue;  // starts after the grid's last row: listed only
        // A session ending before its start row still takes that one row.
        by_day[static_cast<std::size_t>(se.day - 1)].push_back(
            {{rows.start, std::max(rows.end, rows.start + 1)}, &se});
    }
    std::vector<Block> out;
    for (int column = 0; column < DAYS; ++column) {
        auto& day = by_day[static_cast<std::size_t>(column)];
        // Read order is by start time already; sorting by row keeps it within a row.
        std::stable_sort(day.begin(), day.end(),
                         [](const Placed& a, const Placed& b) { return a.rows.start < b.rows.start; });
        // The first row after the current block, reset for each weekday.
        int block_end = -1;
        QString first_line;  // the line of the block's first session, once it lists several
        for (const Placed& p : day) {
            const auto& se = *p.row;
            const QString hours = components::fmt_time_range(se.start, se.end);
            const QString text = se.group + QLatin1Char('\n') + se.teacher + QLatin1Char('\n') + se.room +
                                 QLatin1Char('\n') + hours;
            const QString label = se.group + QStringLiteral(" \u00B7 ") + hours;
            // Rows are compared, not times: 08:00 to 09:15 covers rows 0 to 2, so a session
            // starting at 09:15 (row 2) joins its block. Joining also chains, so rows 0-3, 2-5 and
            // 4-7 make one block although the first and last do not meet. The column test keeps
            // the last block of an earlier weekday out.
            if (!out.empty() && out.back().column == column && p.rows.start < block_end) {
                Block& b = out.back();
                b.ids.push_back(se.id);
                b.labels << label;
                b.tip += SEPARATOR + text;
                const int listed = static_cast<int>(b.ids.size());
                // Until now the text was the four-line detail of a single session; the second one
                // switches the block to one line per session.
                if (listed == 2) b.text = first_line;
                // Up to four sessions each add a line. The fifth keeps the first four lines and
                // adds "+1"; the sixth cuts that counter off again and writes "+2".
                if (listed <= BLOCK_LINES)
                    b.text += QLatin1Char('\n') + line_of(se, hours);
                else
                    b.text = b.text.section(QLatin1Char('\n'), 0, BLOCK_LINES - 1) + QStringLiteral("\n+") +
                             QString::number(listed - BLOCK_LINES);
                // A later start can have an earlier end, so the block must never shrink: rows 0-6
                // joined by 2-4 still end at 6.
                block_end = std::max(block_end, p.rows.end);
                b.span = block_end - b.row;
                continue;
            }
            Block b;
            b.row = p.rows.start;
            b.span = p.rows.end - p.rows.start;
            b.column = column;
            b.ids.push_back(se.id);
            b.labels << label;
            b.text = text;
            b.tip = text;
            first_line = line_of(se, hours);
            b.group_id = se.group_id;
            block_end = p.rows.end;
            out.push_back(std::move(b));
        }
    }
    return out;
}

void fill_grid(QTableWidget* grid, const std::vector<Block>& blocks) {
    // Clearing the contents leaves spans in place, so they are removed separately; otherwise old
    // spans would cover cells of the new blocks.
    grid->clearSpans();
    grid->clearContents();
    for (const Block& b : blocks) {
        auto* item = new QTableWidgetItem(b.text);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<qlonglong>(b.ids.front())));
        QVariantList ids;
        for (const auto id : b.ids) ids << QVariant::fromValue(static_cast<qlonglong>(id));
        item->setData(SESSIONS_ROLE, ids);
        item->setData(LABELS_ROLE, b.labels);
        item->setBackground(group_colour(b.group_id));
        item->setTextAlignment(Qt::AlignTop | Qt::AlignHCenter);
        item->setToolTip(components::plain_tooltip(b.tip));
        // The table takes ownership of the item, and clearContents() deletes it at the next fill.
        grid->setItem(b.row, b.column, item);
        if (b.span > 1) grid->setSpan(b.row, b.column, b.span, 1);
    }
}

int TextHeights::height(const QFont& font, int width, const QString& text, bool wrap) {
    // Another font (a change of language or theme) measures everything anew; so does a cache grown
    // far past a week's blocks (many views and widths seen).
    if (font != font_ || heights_.size() > 20000) {
        font_ = font;
        heights_.clear();
    }
    // Width and wrapping are packed into one number without clashes: width 100 gives 200 or 201,
    // width 101 starts at 202. The font is not part of the key because a new font empties the
    // cache.
    const QPair<QString, int> key(text, width * 2 + (wrap ? 1 : 0));
    if (const auto it = heights_.constFind(key); it != heights_.constEnd()) return *it;
    const int h =
        QFontMetrics(font)
            .boundingRect(QRect(0, 0, width, 1 << 20), (wrap ? Qt::TextWordWrap : 0) | Qt::AlignHCenter, text)
            .height();
    heights_.insert(key, h);
    return h;
}

void fit_rows(QTableWidget* grid, const std::vector<Block>& blocks, TextHeights& heights) {
    QHeaderView* rows = grid->verticalHeader();
    const int base = rows->defaultSectionSize();
    std::vector<int> height(static_cast<std::size_t>(grid->rowCount()), base);
    const QFont font = grid->font();
    const QFontMetrics fm(font);
    for (const Block& b : blocks) {
        // A very narrow or hidden column would give a width near or below zero, so at least four
        // average characters are assumed.
        const int width = std::max(grid->columnWidth(b.column) - CELL_SIDES, fm.averageCharWidth() * 4);
        // Must match ByLine below, which stops wrapping for more than one session; otherwise the
        // measured height would not be the drawn one.
        const bool wrap = b.ids.size() <= 1;
        const int needed = heights.height(font, width, b.text, wrap) + CELL_PADDING;
        if (needed <= base * b.span) continue;
        // Rounded up so that the rows together are high enough: 100 px over 3 rows gives 34 each,
        // 102 in all, where 33 would fall short.
        const int each = (needed + b.span - 1) / b.span;
        // Blocks of other weekdays share these rows, so each row keeps the largest height asked of
        // it.
        for (int r = b.row; r < b.row + b.span && r < grid->rowCount(); ++r)
            height[static_cast<std::size_t>(r)] = std::max(height[static_cast<std::size_t>(r)], each);
    }
    // Rows no longer needing extra height return to the default here; unchanged ones are skipped
    // to spare the header needless resizes.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (rows->sectionSize(r) != height[static_cast<std::size_t>(r)])
            rows->resizeSection(r, height[static_cast<std::size_t>(r)]);
}

namespace {

// Removes word wrapping from blocks of several sessions, so a long line is elided instead of
// spilling onto a second one and pushing later sessions out of sight.
class ByLine : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(SESSIONS_ROLE).toList().size() > 1)
            option->features &= ~QStyleOptionViewItem::WrapText;
    }
};

}  // namespace

void draw_blocks_by_line(QTableWidget* grid) {
    // The grid is made the parent because setItemDelegate() does not take ownership.
    grid->setItemDelegate(new ByLine(grid));
}

}  // namespace darsova::ui::timetable
