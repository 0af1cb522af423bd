// The week grid's geometry and its blocks: the rows a session covers, and sessions of one weekday
// that overlap sharing one block that lists each of them, whatever row each one starts in.
#include <gtest/gtest.h>

#include <QTextDocument>

#include "darsova/ui/components/plain_tooltip.h"
#include "darsova/ui/modules/timetable/timetable_grid.h"

namespace darsova::testing {
namespace {

namespace tt_ui = ui::timetable;
using services::pedagogy::reads::SessionRow;
using Id = std::int64_t;

// Checks how session hours and weekdays become blocks of the week grid, calling the functions
// directly with no page or database. Hours first turn into a range of half-hour rows; sessions of
// one weekday whose hours overlap are then merged into a block holding a position, a text, a tool
// tip and the ids. The session() helper builds rows whose names derive from their id, so the
// expected texts can be written out by hand. The last test covers the tool tip wrapper, which must
// give plain text back unchanged once rendered as HTML.
TEST(TimetableGrid, RowsOfASession) {
    struct Case {
        QTime start, end;
        int first, end_row;
    };
    // The start rounds down and the end rounds up to half hours counted from 08:00: 14:15 is 375
    // minutes in, so row 12, and 15:45 is 465 minutes in, so the exclusive end is 16. One minute
    // past 10:00 takes one more row, 5 instead of 4. Starts are held at 0 or above and ends at 28
    // or below, but an end before 08:00 stays negative: 07:30 gives -1.
    const Case cases[] = {
        {QTime(14, 15), QTime(15, 45), 12, 16}, {QTime(8, 0), QTime(9, 0), 0, 2},
        {QTime(10, 0), QTime(10, 30), 4, 5},    {QTime(9, 0), QTime(10, 0), 2, 4},
        {QTime(9, 0), QTime(10, 1), 2, 5},      {QTime(7, 0), QTime(9, 0), 0, 2},
        {QTime(6, 0), QTime(7, 30), 0, -1},     {QTime(21, 0), QTime(23, 0), 26, 28},
        {QTime(22, 0), QTime(23, 0), 28, 28},
    };
    for (const auto& c : cases) {
        const auto rows = tt_ui::session_rows(c.start, c.end);
        EXPECT_EQ(rows.start, c.first) << c.start.toString().toStdString();
        EXPECT_EQ(rows.end, c.end_row) << c.start.toString().toStdString();
    }
    const QStringList labels = tt_ui::row_labels();
    // 28 half hours run from 08:00 to 22:00, so the last label is 21:30 and 22:00 exists only as
    // an exclusive end.
    ASSERT_EQ(labels.size(), 28);
    EXPECT_EQ(labels.front(), QStringLiteral("08:00"));
    EXPECT_EQ(labels[3], QStringLiteral("09:30"));
    EXPECT_EQ(labels.back(), QStringLiteral("21:30"));
}

SessionRow session(Id id, int day, QTime start, QTime end, Id group_id = 1) {
    SessionRow r;
    r.id = id;
    r.day = day;
    r.start = start;
    r.end = end;
    r.group = QStringLiteral("G%1").arg(id);
    r.group_id = group_id;
    r.teacher = QStringLiteral("T%1").arg(id);
    r.room = QStringLiteral("R%1").arg(id);
    return r;
}

TEST(TimetableGrid, OverlappingSessionsShareOneBlockNeverHiddenUnderAnother) {
    // The column is the weekday less one, and the span counts rows from the block's earliest start
    // to its latest end.
    struct Expected {
        int row, span, column;
        std::vector<Id> ids;
    };
    struct Case {
        const char* what;
        std::vector<SessionRow> sessions;
        std::vector<Expected> blocks;
    };
    // In the first case 14:00 is row 12 and 17:00 ends at row 18, hence a span of 6. In the chain,
    // sessions 1 and 3 never meet; session 2 overlaps both and joins them. In the last case
    // 06:00-07:30 yields rows 0 and -1 but still gets a span of 1, while 22:00 starts at row 28,
    // past the last row, and gives no block.
    const Case cases[] = {
        {"overlap starting in different rows",
         {session(1, 1, QTime(14, 0), QTime(16, 0)), session(2, 1, QTime(15, 0), QTime(17, 0))},
         {{12, 6, 0, {1, 2}}}},
        {"same start row",
         {session(1, 3, QTime(14, 0), QTime(16, 0)), session(2, 3, QTime(14, 20), QTime(15, 0))},
         {{12, 4, 2, {1, 2}}}},
        {"a chain of overlaps is one block",
         {session(1, 1, QTime(9, 0), QTime(10, 0)), session(2, 1, QTime(9, 30), QTime(11, 0)),
          session(3, 1, QTime(10, 30), QTime(12, 0))},
         {{2, 6, 0, {1, 2, 3}}}},
        {"touching end to start stay apart",
         {session(1, 1, QTime(9, 0), QTime(10, 0)), session(2, 1, QTime(10, 0), QTime(11, 0))},
         {{2, 2, 0, {1}}, {4, 2, 0, {2}}}},
        {"other weekdays stay apart",
         {session(1, 1, QTime(9, 0), QTime(10, 0)), session(2, 2, QTime(9, 0), QTime(10, 0))},
         {{2, 2, 0, {1}}, {2, 2, 1, {2}}}},
        {"before the grid, one row; after it, none",
         {session(1, 4, QTime(6, 0), QTime(7, 30)), session(2, 4, QTime(22, 0), QTime(23, 0))},
         {{0, 1, 3, {1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto blocks = tt_ui::layout_blocks(c.sessions);
        // Fatal on a mismatch, because the loop below indexes both vectors with the same i.
        ASSERT_EQ(blocks.size(), c.blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].row, c.blocks[i].row);
            EXPECT_EQ(blocks[i].span, c.blocks[i].span);
            EXPECT_EQ(blocks[i].column, c.blocks[i].column);
            EXPECT_EQ(blocks[i].ids, c.blocks[i].ids);
        }
    }
}

TEST(TimetableGrid, ABlockListsEachSessionAndTakesItsFirstSessionsColour) {
    const auto blocks = tt_ui::layout_blocks(
        {session(1, 1, QTime(14, 0), QTime(16, 0), 3), session(2, 1, QTime(15, 0), QTime(17, 0), 4)});
    ASSERT_EQ(blocks.size(), 1u);
    // One line a session in the grid, every session in full in the tool tip.
    EXPECT_EQ(blocks[0].text,
              QStringLiteral("G1 \u00B7 R1 \u00B7 14:00-16:00\nG2 \u00B7 R2 \u00B7 15:00-17:00"));
    EXPECT_EQ(blocks[0].tip, QStringLiteral("G1\nT1\nR1\n14:00-16:00\n\u2014\nG2\nT2\nR2\n15:00-17:00"));
    EXPECT_EQ(blocks[0].labels, (QStringList{QStringLiteral("G1 \u00B7 14:00-16:00"),
                                             QStringLiteral("G2 \u00B7 15:00-17:00")}));
    // The block covers groups 3 and 4; the colour must come from 3, the group of the session that
    // starts first.
    EXPECT_EQ(tt_ui::group_colour(blocks[0].group_id), QColor(QStringLiteral("#FADBD8")));
    EXPECT_EQ(tt_ui::group_colour(3), tt_ui::group_colour(11));  // identifiers 8 apart share a colour
}

// The busy hour of a whole centre: a few lines, then how many more the tool tip lists.
TEST(TimetableGrid, ABusyBlockListsItsFirstSessionsThenCountsTheOthers) {
    std::vector<services::pedagogy::reads::SessionRow> sessions;
    // Identical hours force all the sessions into one block, three more than it has lines for.
    for (int i = 1; i <= tt_ui::BLOCK_LINES + 3; ++i)
        sessions.push_back(session(i, 1, QTime(8, 0), QTime(10, 0), i));
    const auto blocks = tt_ui::layout_blocks(sessions);
    ASSERT_EQ(blocks.size(), 1u);
    const QStringList lines = blocks[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), tt_ui::BLOCK_LINES + 1);
    EXPECT_EQ(lines.front(), QStringLiteral("G1 \u00B7 R1 \u00B7 08:00-10:00"));
    EXPECT_EQ(lines.back(), QStringLiteral("+3"));
    // The sessions left out of the text keep their ids, so they can still be reached through the
    // block.
    EXPECT_EQ(blocks[0].ids.size(), static_cast<std::size_t>(tt_ui::BLOCK_LINES + 3));
    // Separators stand between sessions, one fewer than the sessions: BLOCK_LINES + 3 sessions
    // need BLOCK_LINES + 2.
    EXPECT_EQ(blocks[0].tip.count(tt_ui::SEPARATOR), tt_ui::BLOCK_LINES + 2);
}

TEST(TimetableGrid, ToolTipsShowTheirTextAsTyped) {
    // Besides tags, the texts hold line breaks, a double space, an ampersand and a lone less-than
    // sign, which HTML would collapse or misread if they were not escaped.
    const QString texts[] = {QStringLiteral("<b>Maths</b> A\n<i>Alami</i>  Sara\nSalle <u>2</u>"),
                             QStringLiteral("a & b < c\n\u2014\nd")};
    for (const QString& text : texts) {
        const QString tip = ui::components::plain_tooltip(text);
        ASSERT_TRUE(Qt::mightBeRichText(tip));  // taken as rich text, so escaped as such
        QTextDocument doc;
        doc.setHtml(tip);
        EXPECT_EQ(doc.toPlainText(), text);
    }
}

}  // namespace
}  // namespace darsova::testing
