#pragma once
// The painter of the shared table's cells. Qt's style lays out and shapes a cell's text three times
// on every paint (to size it, to elide it, to draw it), through the style sheet: most of a list's
// paint after a search, for texts it painted a moment before (the same names, districts, statuses).
// This delegate lets the style paint the cell without its text (background, hover, selection), then
// draws the text from a layout it keeps, made exactly as the style makes it (same rectangle,
// elision, alignment, direction, colour), for as long as what the layout depends on holds: the
// text, the font, the space it is laid out in, its direction, alignment and elision. A change of
// style, font, palette, direction or locale of the view, or of the fonts installed, forgets every
// layout; so does hiding the view (a page left for another keeps none). Cells the style paints
// another way (a check box, an icon, wrapped or multi-line text, the focused or hovered cell) are
// left to the style itself. Sizes are remembered as CellSizeMemo does.
#include <QHash>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTextLayout>
#include <memory>

#include "darsova/ui/components/cell_size_memo.h"

class QAbstractItemView;

namespace darsova::ui::components {

class CellPainter : public CellSizeMemo {
  public:
    // Becomes the view's delegate.
    explicit CellPainter(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // How many laid-out texts are kept (for tests: what a change forgets).
    qsizetype kept() const { return layouts_.size(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Laid {
        QString text;
        QFont font;
        QSize room;  // the text's rectangle within the cell, whatever its text
        Qt::LayoutDirection direction;
        Qt::Alignment alignment;
        Qt::TextElideMode elide;
        bool fitted;  // the rectangle narrowed to the text (no decoration shown selected)
        std::shared_ptr<QTextLayout> layout;
        QPointF at;  // where the layout is drawn, from the room's top left corner
        int margin;  // the style's margin on either side of the text
    };
    const Laid& laid(const QStyleOptionViewItem& option, QSize space, int margin) const;
    void forget() const;

    // Far above the cells of a few screens; past it the layouts are made afresh.
    static constexpr qsizetype kMostLayouts = 2048;
    mutable QMultiHash<QString, Laid> layouts_;
};

}  // namespace darsova::ui::components
