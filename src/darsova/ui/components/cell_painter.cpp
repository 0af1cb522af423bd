#include "darsova/ui/components/cell_painter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <climits>
#include <cmath>

namespace darsova::ui::components {

namespace {

// The style's unbounded line when it measures a text (QFIXED_MAX).
constexpr int kUnbounded = INT_MAX / 256;

// Lays the lines of `layout` out one under the other in lines of `width`, as the style does;
// the width of the widest line and the height of them all.
QSizeF lay_out(QTextLayout& layout, qreal width) {
    qreal height = 0, widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, height};
}

// A cell whose text the style draws on one line beside nothing else.
bool one_line(const QStyleOptionViewItem& option) {
    constexpr auto others = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                            QStyleOptionViewItem::HasDecoration;
    if (!(option.features & QStyleOptionViewItem::HasDisplay) || (option.features & others)) return false;
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Editing | QStyle::State_MouseOver))
        return false;
    if (option.text.isEmpty()) return false;
    for (const QChar c : option.text)
        if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar(0x9c))
            return false;
    return true;
}

}  // namespace

CellPainter::CellPainter(QAbstractItemView* view) : CellSizeMemo(view) {
    connect(qApp, &QGuiApplication::fontDatabaseChanged, this, [this] { forget(); });
}

bool CellPainter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::LocaleChange:
        case QEvent::LanguageChange:
        case QEvent::Hide:  // a list out of sight keeps nothing (its page left for another)
            forget();
            break;
        default:
            break;
    }
    return CellSizeMemo::eventFilter(watched, event);
}

void CellPainter::forget() const {
    layouts_.clear();
}

void CellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!one_line(opt)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // Everything but the text, by the style.
    QStyleOptionViewItem bare = opt;
    bare.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);
    // The text's room: the whole cell, where the style places the text of a cell with neither
    // check box nor icon whose background the style sheet leaves to the style (its padding goes
    // to a cell it paints itself, a hovered one here, left to the style above).
    const QRect room = opt.rect;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const Laid& text = laid(opt, room.size(), margin);

    // The pen the style takes for a cell's text.
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(
        group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    text.layout->draw(painter, QPointF(room.topLeft()) + text.at);
    painter->restore();
}

const CellPainter::Laid& CellPainter::laid(const QStyleOptionViewItem& option, QSize room, int margin) const {
    const bool fitted = !option.showDecorationSelected;
    for (auto it = layouts_.constFind(option.text); it != layouts_.constEnd() && it.key() == option.text;
         ++it)
        if (it->room == room && it->direction == option.direction &&
            it->alignment == option.displayAlignment && it->elide == option.textElideMode &&
            it->fitted == fitted && it->margin == margin && it->font == option.font)
            return *it;
    if (layouts_.size() >= kMostLayouts) forget();

    // The rectangle the style gives the text: the whole room, or the text's own size within it
    // when the decoration is not shown selected.
    QRect rect(QPoint(0, 0), room);
    if (fitted) {
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const int size_margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, widget) + 1;
        QTextLayout measure(option.text, option.font);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        measure.setTextOption(wrap);
        const QSizeF size = lay_out(measure, kUnbounded);
        const QSize text_size(static_cast<int>(std::ceil(size.width())) + 2 * size_margin,
                              static_cast<int>(std::ceil(size.height())));
        rect =
            QStyle::alignedRect(option.direction, option.displayAlignment, text_size.boundedTo(room), rect);
    }
    const QRect inner = rect.adjusted(margin, 0, -margin, 0);

    QTextOption text_option;
    text_option.setWrapMode(QTextOption::ManualWrap);
    text_option.setTextDirection(option.direction);
    text_option.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));

    // Elided where the line does not fit, placed vertically by the alignment.
    QTextLayout whole(option.text, option.font);
    whole.setTextOption(text_option);
    lay_out(whole, inner.width());
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment,
                                             whole.boundingRect().size().toSize(), inner);
    QString shown;
    if (whole.lineCount() > 0) {
        const QTextLine line = whole.lineAt(0);
        if (line.height() + placed.top() > inner.top())
            shown =
                line.naturalTextWidth() > inner.width()
                    ? QFontMetrics(option.font).elidedText(option.text, option.textElideMode, inner.width())
                    : option.text.mid(line.textStart(), line.textLength());
    }
    auto layout = std::make_shared<QTextLayout>(shown, option.font);
    layout->setTextOption(text_option);
    lay_out(*layout, inner.width());
    layout->setCacheEnabled(true);

    Laid made{option.text,
              option.font,
              room,
              option.direction,
              option.displayAlignment,
              option.textElideMode,
              fitted,
              std::move(layout),
              QPointF(inner.x(), placed.top()),
              margin};
    return *layouts_.insert(option.text, std::move(made));
}

}  // namespace darsova::ui::components
