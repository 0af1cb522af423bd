// The wrapping row of action bars: the worked examples of placement and height, in both
// directions.
#include <gtest/gtest.h>

#include <QWidget>

#include "darsova/ui/components/flow_layout.h"
#include "toolkit_support.h"

namespace {

using namespace darsova::ui::components;

// A widget whose preferred size is fixed.
class Box : public QWidget {
  public:
    // A plain QWidget without a layout of its own reports an invalid size hint, so each box
    // carries the size the expected rectangles are worked out from.
    Box(int w, int h, QWidget* parent = nullptr) : QWidget(parent), hint_(w, h) {}
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return hint_; }

  private:
    QSize hint_;
};

class ToolkitFlow : public ::testing::Test {
  protected:
    // The host member is declared before the layout member, so it is already constructed when its
    // address is passed here; swapping the two would hand over an unconstructed widget. The host
    // is the layout's parent and deletes it.
    ToolkitFlow() : layout(new FlowLayout(&host)) {}
    Box* add(int w, int h) {
        // Created without a parent: addWidget makes it a child of the host, which then deletes it.
        auto* box = new Box(w, h);
        layout->addWidget(box);
        return box;
    }
    QWidget host;
    FlowLayout* layout;
};

TEST_F(ToolkitFlow, WrapsWhenTheNextItemWouldPassTheWidth) {
    Box* first = add(100, 30);
    Box* second = add(100, 30);
    // Items stand 6 apart, so two need 100 + 6 + 100 = 206. At 205 the second wraps to y = 30 + 6
    // = 36, and the height is 36 + 30 = 66; one pixel more keeps both on one line.
    layout->setGeometry(QRect(0, 0, 205, 200));
    EXPECT_EQ(first->geometry(), QRect(0, 0, 100, 30));
    EXPECT_EQ(second->geometry(), QRect(0, 36, 100, 30));
    EXPECT_EQ(layout->heightForWidth(205), 66);

    layout->setGeometry(QRect(0, 0, 206, 200));
    EXPECT_EQ(second->geometry(), QRect(106, 0, 100, 30));
    EXPECT_EQ(layout->heightForWidth(206), 30);
}

TEST_F(ToolkitFlow, HeightCountsLinesSpacingAndMargins) {
    layout->setContentsMargins(12, 8, 12, 8);
    add(100, 30);
    add(100, 25);
    // Inner width 200 leaves room for one item per line.
    EXPECT_EQ(layout->heightForWidth(224), 8 + 30 + 6 + 25 + 8);
}

TEST_F(ToolkitFlow, AnEmptyLayout) {
    EXPECT_EQ(layout->heightForWidth(300), 0);
    // With no item the size stays at QSize's invalid -1 by -1, and margins are added to that: -1 +
    // 24 = 23 and -1 + 16 = 15. The height for a width starts from 0 instead, hence 16.
    EXPECT_EQ(layout->minimumSize(), QSize(-1, -1));
    layout->setContentsMargins(12, 8, 12, 8);
    EXPECT_EQ(layout->heightForWidth(300), 16);
    EXPECT_EQ(layout->minimumSize(), QSize(23, 15));
    EXPECT_EQ(layout->sizeHint(), layout->minimumSize());
}

TEST_F(ToolkitFlow, AnItemWiderThanTheAreaOverflowsItsOwnLine) {
    Box* wide = add(300, 20);
    Box* next = add(50, 20);
    layout->setGeometry(QRect(0, 0, 200, 100));
    EXPECT_EQ(wide->geometry(), QRect(0, 0, 300, 20));
    EXPECT_EQ(next->geometry(), QRect(0, 26, 50, 20));
    // The minimum is that of the largest item, not the sum of the lines.
    EXPECT_EQ(layout->minimumSize(), QSize(300, 20));
}

TEST_F(ToolkitFlow, AHiddenWidgetTakesNoRoom) {
    Box* a = add(50, 20);
    Box* hidden = add(50, 20);
    Box* c = add(50, 20);
    hidden->hide();
    layout->setGeometry(QRect(0, 0, 400, 100));
    EXPECT_EQ(a->geometry().x(), 0);
    // 50 + 6: the hidden box leaves no second gap either. It still counts as an item, so showing
    // it puts it back in its old place.
    EXPECT_EQ(c->geometry().x(), 56);
    hidden->show();
    layout->setGeometry(QRect(0, 0, 400, 100));
    EXPECT_EQ(hidden->geometry().x(), 56);
    EXPECT_EQ(c->geometry().x(), 112);
    EXPECT_EQ(layout->count(), 3);
}

TEST_F(ToolkitFlow, RightToLeftFillsEachLineFromTheRight) {
    host.setLayoutDirection(Qt::RightToLeft);
    Box* first = add(100, 30);
    Box* second = add(100, 30);
    Box* third = add(100, 30);
    // The area starts at x = 10 so that mirroring must respect its origin: its right edge is at
    // 260, giving 260 - 100 = 160, then 160 - 6 - 100 = 54. A third box would start at -52, so it
    // wraps.
    layout->setGeometry(QRect(10, 0, 250, 200));
    EXPECT_EQ(first->geometry(), QRect(160, 0, 100, 30));  // right edge on the area's right edge
    EXPECT_EQ(second->geometry(), QRect(54, 0, 100, 30));
    EXPECT_EQ(third->geometry(), QRect(160, 36, 100, 30));
}

TEST_F(ToolkitFlow, CentresEachItemOnItsLineHeight) {
    Box* label = add(60, 16);
    Box* field = add(120, 30);
    Box* next_line = add(200, 20);
    layout->setGeometry(QRect(0, 0, 300, 100));
    // The line is as tall as the field, so the label drops by (30 - 16) / 2 = 7.
    EXPECT_EQ(label->geometry(), QRect(0, 7, 60, 16));  // level with the field beside it
    EXPECT_EQ(field->geometry(), QRect(66, 0, 120, 30));
    EXPECT_EQ(next_line->geometry(), QRect(0, 36, 200, 20));  // the next line starts below the tallest
}

TEST(ToolkitFlowLayout, ANestedLayoutWithoutWidgetPlacesLeftToRight) {
    FlowLayout nested;
    QWidget holder;  // never shown, so its children are not hidden
    // Declared after their parent, the boxes are destroyed first and leave its list of children;
    // the other way round, the parent would delete objects on the stack.
    Box a(40, 10, &holder), b(40, 10, &holder);
    nested.addItem(new QWidgetItem(&a));
    nested.addItem(new QWidgetItem(&b));
    nested.setGeometry(QRect(0, 0, 200, 50));
    EXPECT_EQ(a.geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(b.geometry().topLeft(), QPoint(46, 0));
}

TEST_F(ToolkitFlow, AcceptsTheCallsOfAHorizontalBoxAndIgnoresWhatItDoesNotHonour) {
    auto* stretched = new Box(80, 20);
    layout->addWidget(stretched, 1, Qt::AlignRight);
    layout->addStretch();
    layout->addStretch(1);
    layout->addSpacing(20);
    EXPECT_EQ(layout->count(), 1);
    EXPECT_EQ(stretched->parentWidget(), &host);
    // An honoured right alignment would put the box at x = 220, and a stretch factor would widen
    // it past 80.
    layout->setGeometry(QRect(0, 0, 300, 50));
    EXPECT_EQ(stretched->geometry(), QRect(0, 0, 80, 20));

    // Qt walks a layout by index until it gets null, so an index out of range must return null and
    // remove nothing.
    EXPECT_EQ(layout->itemAt(-1), nullptr);
    EXPECT_EQ(layout->itemAt(1), nullptr);
    EXPECT_EQ(layout->takeAt(1), nullptr);
    EXPECT_EQ(layout->count(), 1);
    EXPECT_EQ(layout->expandingDirections(), Qt::Orientations());
    EXPECT_TRUE(layout->hasHeightForWidth());
}

}  // namespace
