#pragma once
// The week grid of the timetable page: one column per weekday (Monday first), one row per STEP
// minutes from START_H to END_H, each weekly session a coloured block over the rows it covers.
// Sessions of one weekday whose rows overlap share one block that lists every one of them, so a
// busy hour never looks free: nothing a view holds is hidden under another session's block. A
// block of one session shows its group, teacher, room and hours; a block of several shows one line
// each (group, room, hours), at most BLOCK_LINES and then "+n" for the others, so that the week of
// a whole centre keeps several hours in sight; its tool tip holds every session in full. The rows
// of a block grow until its whole text is in sight.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "darsova/services/pedagogy/timetable_reads.h"

class QTableWidget;

namespace darsova::ui::timetable {

inline constexpr int START_H = 8;
inline constexpr int END_H = 22;
inline constexpr int STEP = 30;
inline constexpr int ROWS = (END_H - START_H) * 60 / STEP;
inline constexpr int DAYS = 7;
// Background of a block, picked by its first session's group identifier.
inline constexpr std::array<const char*, 8> PALETTE = {"#D6EAF8", "#D5F5E3", "#FCF3CF", "#FADBD8",
                                                       "#E8DAEF", "#D1F2EB", "#FDEBD0", "#EAEDED"};
// Item data of a block: its first session (Qt::UserRole), every session it lists, and one short
// label per session for choosing among them.
inline constexpr int SESSIONS_ROLE = Qt::UserRole + 1;
inline constexpr int LABELS_ROLE = Qt::UserRole + 2;
// Between two sessions of one block's tool tip.
inline const QString SEPARATOR = QStringLiteral("\n\u2014\n");
// The sessions a block of several lists by line before "+n".
inline constexpr int BLOCK_LINES = 4;

// The rows a session covers: from `start` (at least 0) up to `end`, excluded (at most ROWS).
// `end` may be at or before `start` for a session that ends before the grid begins.
struct RowRange {
    int start = 0;
    int end = 0;
};
RowRange session_rows(const QTime& start, const QTime& end);
// "HH:mm" of each of the ROWS rows.
QStringList row_labels();
QColor group_colour(std::int64_t group_id);

// One block of the grid: the sessions of one weekday whose rows overlap, in the order read.
struct Block {
    int row = 0;   // the first row, inside the grid
    int span = 1;  // rows covered, at least 1
    int column = 0;
    std::vector<std::int64_t> ids;
    QStringList labels;  // "group · hours" of each session
    QString text;        // what the block shows (see above)
    QString tip;         // each session's group, teacher, room and hours, SEPARATOR between them
    std::int64_t group_id = 0;
};
// The blocks of the sessions, by column then row. A session starting at END_H or later has no
// block (the list still shows it).
std::vector<Block> layout_blocks(const std::vector<services::pedagogy::reads::SessionRow>& sessions);

// Empties the grid (items and spans) and puts the blocks in, each with its plain-text tool tip
// (the block's `tip`).
void fill_grid(QTableWidget* grid, const std::vector<Block>& blocks);
// The height each block's text needs at a width, measured once: a week's blocks of a large centre
// hold thousands of lines, and laying them out again at every fill was most of the page's time.
// Kept by the page between fills (a reload of the same view, a new width of its columns).
class TextHeights {
  public:
    // As QFontMetrics(font).boundingRect(QRect(0, 0, width, ...), word wrap or not, text).height().
    int height(const QFont& font, int width, const QString& text, bool wrap = true);

  private:
    QFont font_;
    QHash<QPair<QString, int>, int> heights_;
};

// Gives every row its default height, then grows the rows of each block whose text would not
// fit its cells at the columns' current width (a block of several sessions keeps each of its lines
// on one line, elided at the cell's edge).
void fit_rows(QTableWidget* grid, const std::vector<Block>& blocks, TextHeights& heights);
// Draws the grid's blocks: one of several sessions with a line each, never wrapped.
void draw_blocks_by_line(QTableWidget* grid);

}  // namespace darsova::ui::timetable
