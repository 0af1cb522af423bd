// Right-hand vertical scroll bars in right to left: the geometry of one correction, and the fixer
// on real scroll areas.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <memory>

#include "darsova/ui/components/rtl_scroll.h"
#include "toolkit_support.h"

namespace {

using namespace darsova::ui::components;
using darsova::testing::settle;

// The bar's 17 pixels are taken away on the left and given back on the right. The contents run
// from x 1 to 300, so the bar goes to 300 - 17 + 1 = 284 and the other parts slide left by 17.
// They then fill the row without a gap: viewport 1 to 243, vertical header 244 to 283, bar 284 to
// 300. Sizes and y positions stay as they were.
TEST(ToolkitRtlScroll, TheWorkedExample) {
    ScrollParts now;
    now.contents = QRect(1, 1, 300, 200);
    now.vcontainer = QRect(1, 1, 17, 180);
    now.viewport = QRect(18, 30, 243, 150);
    now.hcontainer = QRect(18, 184, 243, 17);
    now.vertical_header = QRect(261, 30, 40, 150);
    now.headers = {QRect(18, 1, 243, 29)};

    const auto moved = scrollbar_on_right(now);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->vcontainer, QRect(284, 1, 17, 180));
    EXPECT_EQ(moved->viewport, QRect(1, 30, 243, 150));
    EXPECT_EQ(moved->hcontainer, QRect(1, 184, 243, 17));
    EXPECT_EQ(moved->vertical_header, QRect(244, 30, 40, 150));
    EXPECT_EQ(moved->headers.front(), QRect(1, 1, 243, 29));
}

TEST(ToolkitRtlScroll, ABarAlreadyOnTheRightIsLeftAlone) {
    ScrollParts now;
    now.contents = QRect(1, 1, 300, 200);
    now.viewport = QRect(18, 1, 243, 150);
    // A bar 17 wide spans 9 to 25 or 10 to 26. Both reach into the viewport, which starts at 18,
    // so overlap alone does not decide; the switch falls between these two positions. An empty
    // result means that nothing has to move.
    for (const auto& [x, moves] : {std::pair{9, true}, {10, false}}) {
        SCOPED_TRACE(x);
        now.vcontainer = QRect(x, 1, 17, 180);
        EXPECT_EQ(scrollbar_on_right(now).has_value(), moves);
    }
}

TEST(ToolkitRtlScroll, AViewportAtTheLeftEdgeStaysWhileTheRestMoves) {
    ScrollParts now;
    now.contents = QRect(1, 1, 300, 200);
    now.vcontainer = QRect(1, 1, 17, 180);
    now.viewport = QRect(1, 1, 243, 150);
    // The shift is the bar's width, 20 - 17 = 3, and not the viewport's distance from the left
    // edge, which is 0 here. The worked example cannot tell the two apart, as both are 17 there.
    now.hcontainer = QRect(20, 184, 243, 17);
    const auto moved = scrollbar_on_right(now);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->viewport, now.viewport);
    EXPECT_EQ(moved->vcontainer.x(), 284);
    EXPECT_EQ(moved->hcontainer->x(), 3);
}

class ToolkitRightToLeft : public ::testing::Test {
  protected:
    void SetUp() override { QApplication::setLayoutDirection(Qt::RightToLeft); }
    // The direction belongs to the application and outlives the test, so it is put back for tests
    // that expect left to right.
    void TearDown() override { QApplication::setLayoutDirection(Qt::LeftToRight); }

    // Sixty rows in a height of 200 force the vertical bar to appear. The view does not own the
    // model, so callers declare the model first and it is destroyed last.
    static std::unique_ptr<QTableView> long_table(QStandardItemModel& model) {
        model.setColumnCount(2);
        for (int r = 0; r < 60; ++r)
            model.appendRow({new QStandardItem(QString::number(r)), new QStandardItem(QStringLiteral("x"))});
        auto table = std::make_unique<QTableView>();
        table->setModel(&model);
        table->resize(300, 200);
        return table;
    }
    // Counts direct children only. A helper object parented to an area shows up here, which is how
    // a second installation would be noticed.
    static int non_widget_children(QObject* o) {
        int n = 0;
        for (QObject* c : o->children())
            if (!c->isWidgetType()) ++n;
        return n;
    }
};

TEST_F(ToolkitRightToLeft, TheVerticalBarEndsOnTheRightAndTheHeaderSpansTheViewport) {
    QStandardItemModel model;
    auto table = long_table(model);
    keep_scrollbars_right(table.get());
    table->show();
    settle();

    QWidget* vc = make_vcontainer(table.get());
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(vc->isVisible());
    const QRect r = table->contentsRect();
    EXPECT_EQ(vc->geometry().right(), r.right());
    const QRect viewport = table->viewport()->geometry();
    // QRect::right() is the last pixel inside the rectangle, so strictly less means that the two
    // share no column.
    EXPECT_LT(viewport.right(), vc->geometry().left());
    EXPECT_EQ(table->horizontalHeader()->geometry().x(), viewport.x());
    EXPECT_EQ(table->horizontalHeader()->geometry().width(), viewport.width());
    // A property that was not set also reads as false: this checks that the flag is not left on
    // once events have settled.
    EXPECT_FALSE(table->property("dv_rtl_fix").toBool());

    // A later layout pass (a resize) is corrected again.
    table->resize(360, 220);
    settle();
    EXPECT_EQ(vc->geometry().right(), table->contentsRect().right());
}

TEST_F(ToolkitRightToLeft, EachAreaIsWatchedOnceAndTheRootToo) {
    QWidget window;
    auto* list = new QListWidget(&window);
    QStandardItemModel model;
    auto table = long_table(model);
    keep_scrollbars_right(&window);
    // Taken after the first call, so Qt's own child objects are in both counts and only an
    // addition by the second call would differ.
    const int after_first = non_widget_children(list);
    keep_scrollbars_right(&window);
    EXPECT_EQ(non_widget_children(list), after_first);
    EXPECT_TRUE(list->property("dv_rtl_watched").toBool());

    keep_scrollbars_right(table.get());  // a root that is itself a scroll area
    EXPECT_TRUE(table->property("dv_rtl_watched").toBool());
    keep_scrollbars_right(nullptr);
}

TEST_F(ToolkitRightToLeft, AnAreaSetLeftToRightIsNeverCorrected) {
    QStandardItemModel model;
    auto table = long_table(model);
    // The widget's own direction overrides the application's. The area is still marked as watched
    // below, so the direction is respected when correcting, not when installing.
    table->setLayoutDirection(Qt::LeftToRight);
    keep_scrollbars_right(table.get());
    table->show();
    settle();
    EXPECT_TRUE(table->property("dv_rtl_watched").toBool());
    EXPECT_EQ(make_vcontainer(table.get())->geometry().right(),
              table->contentsRect().right());  // Qt's own place
    // A shift by the bar's width would have pushed the header off the left edge.
    EXPECT_EQ(table->verticalHeader()->geometry().x(), table->contentsRect().x());
}

TEST_F(ToolkitRightToLeft, ACorrectionScheduledForADestroyedAreaDoesNothing) {
    QStandardItemModel model;
    auto table = long_table(model);
    keep_scrollbars_right(table.get());
    table->show();  // schedules a correction
    // Destroyed before events are processed, while the correction is still pending. A fault would
    // show as a crash, not as a failed expectation.
    table.reset();
    settle();  // must not touch the destroyed area
    SUCCEED();
}

TEST(ToolkitRtlScrollLeftToRight, NothingIsInstalled) {
    QStandardItemModel model;
    QTableView table;
    table.setModel(&model);
    // Counted after setModel, so that children the view gains there are not taken for an
    // installation.
    const int before = static_cast<int>(table.children().size());
    keep_scrollbars_right(&table);
    // Checks isValid() and not toBool(): the property must be absent, not merely false.
    EXPECT_FALSE(table.property("dv_rtl_watched").isValid());
    EXPECT_EQ(static_cast<int>(table.children().size()), before);
}

}  // namespace
