#include "darsova/ui/modules/attendance/tick_delegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace darsova::ui::attendance {

namespace {

// A click this close to the box still reaches it: a box is barely larger than a fingertip's aim.
constexpr int REACH = 2;

QStyle* style_of(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

TickDelegate::TickDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QRect TickDelegate::tick_rect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The style's size of the box, placed by this delegate alone.
    const QSize size =
        style_of(opt)->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget).size();
    return QStyle::alignedRect(opt.direction, Qt::AlignCenter, size, opt.rect);
}

void TickDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator))
        return QStyledItemDelegate::paint(painter, option, index);
    QStyle* style = style_of(opt);
    QStyleOptionViewItem box(opt);
    // The cell without its box (background, hover, the current cell's frame), then the box.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    box.rect = tick_rect(option, index);
    box.state &= ~QStyle::State_HasFocus;
    switch (box.checkState) {
        case Qt::Unchecked:
            box.state |= QStyle::State_Off;
            break;
        case Qt::PartiallyChecked:
            box.state |= QStyle::State_NoChange;
            break;
        case Qt::Checked:
            box.state |= QStyle::State_On;
            break;
    }
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
}

bool TickDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    const Qt::ItemFlags flags = model->flags(index);
    const QVariant value = index.data(Qt::CheckStateRole);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) ||
        !(option.state & QStyle::State_Enabled) || !value.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            const QRect reach = tick_rect(option, index).adjusted(-REACH, -REACH, REACH, REACH);
            if (mouse->button() != Qt::LeftButton || !reach.contains(mouse->position().toPoint()))
                return false;
            // The press goes on to the view, which makes the clicked cell the current one: the space
            // bar and the arrows then go on from the box clicked, never from a cell reached before.
            if (event->type() == QEvent::MouseButtonPress) return false;
            // A double click opens no editor; the box toggles when the button comes up on it, as a
            // check box does.
            if (event->type() == QEvent::MouseButtonDblClick) return true;
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<const QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
            break;
        }
        default:
            return false;
    }
    const bool checked = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace darsova::ui::attendance
