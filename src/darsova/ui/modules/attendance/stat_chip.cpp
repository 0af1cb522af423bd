/*
 * Stacks a value label over a caption label in a coloured card; the setters only replace the text
 * of one or the other, and the colour is fixed when the chip is built.
 */
#include "darsova/ui/modules/attendance/stat_chip.h"

#include <QVBoxLayout>

namespace darsova::ui::attendance {

StatChip::StatChip(const QString& label, const QString& color, QWidget* parent) : components::Card(parent) {
    setStyleSheet(components::accent_card_style(color));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(0);
    // The value label first, the caption second: callers find them in this order.
    value_ = new QLabel(QStringLiteral("—"));
    // The object name ties the label to the theme's style, while its own style sheet adds just the
    // accent colour.
    value_->setObjectName(QStringLiteral("ChipValue"));
    value_->setStyleSheet(QStringLiteral("color: ") + color + QStringLiteral(";"));
    caption_ = new QLabel(label);
    caption_->setObjectName(QStringLiteral("KpiLabel"));
    caption_->setWordWrap(true);
    // Both labels were made without a parent; adding them to the layout makes the card their
    // owner.
    layout->addWidget(value_);
    layout->addWidget(caption_);
}

void StatChip::set(long long v) {
    value_->setText(QString::number(v));
}

void StatChip::set(const QString& v) {
    value_->setText(v);
}

void StatChip::set_caption(const QString& text) {
    caption_->setText(text);
}

QString StatChip::caption() const {
    return caption_->text();
}

}  // namespace darsova::ui::attendance
