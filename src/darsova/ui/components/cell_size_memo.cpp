/*
 * Installs itself as its view's delegate and event filter, then answers size requests from a hash
 * keyed by a composed string. sizeHint fills the hash, and eventFilter empties it while still
 * passing the event on to the base class.
 */
#include "darsova/ui/components/cell_size_memo.h"

#include <QAbstractItemView>
#include <QEvent>

namespace darsova::ui::components {

CellSizeMemo::CellSizeMemo(QAbstractItemView* view) : QStyledItemDelegate(view) {
    view->setItemDelegate(this);
    view->installEventFilter(this);
}

bool CellSizeMemo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) sizes_.clear();
    return QStyledItemDelegate::eventFilter(watched, event);
}

QSize CellSizeMemo::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A decoration or a size given by the model is measured every time.
    if (index.data(Qt::DecorationRole).isValid() || index.data(Qt::SizeHintRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    const QVariant font = index.data(Qt::FontRole);
    const bool wraps = option.features.testFlag(QStyleOptionViewItem::WrapText) && option.rect.isValid();
    // The model's font wins over the option's. A checkable cell wrapped at 120 gives the font key,
    // a separator, "c120", a separator and the text; the separators keep neighbouring parts from
    // running together.
    QString key = (font.isValid() ? font.value<QFont>() : option.font).key();
    key += QLatin1Char('\x1f');
    key += index.data(Qt::CheckStateRole).isValid() ? QLatin1Char('c') : QLatin1Char('-');
    if (wraps) key += QString::number(option.rect.width());
    key += QLatin1Char('\x1f');
    key += index.data(Qt::DisplayRole).toString();
    if (const auto found = sizes_.constFind(key); found != sizes_.constEnd()) return *found;
    // Emptied whole before the insert, so the hash never holds more than kMostTexts entries.
    if (sizes_.size() >= kMostTexts) sizes_.clear();
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    sizes_.insert(key, size);
    return size;
}

}  // namespace darsova::ui::components
