#pragma once
// A grid whose columns fit their contents measures every cell of those columns again after each
// refill, and a cell measured through the program's style sheet costs tens of microseconds: the
// cash desk's grid of a family's sixty dues spent most of a collection's repaint there, on texts
// it had measured a moment before (the same months, categories, names and amounts). This delegate
// keeps the size of each text cell it measured, with what the size depends on (font, check box,
// width offered to a wrapped text), and measures only a cell it has not seen; a change of style or
// font of its view forgets them all.
#include <QHash>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace darsova::ui::components {

class CellSizeMemo : public QStyledItemDelegate {
  public:
    // Becomes the view's delegate.
    explicit CellSizeMemo(QAbstractItemView* view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Far above any grid's distinct texts; past it the sizes are measured afresh.
    static constexpr qsizetype kMostTexts = 4096;
    mutable QHash<QString, QSize> sizes_;
};

}  // namespace darsova::ui::components
