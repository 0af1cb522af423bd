#include "darsova/ui/components/path_fields.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace darsova::ui::components {

namespace {

// A combo box draws its current text in the application's direction, whatever its own: the file
// dialog's folder list is painted here with the folder's path kept left to right (between
// left-to-right marks), shortened in the middle as the dialog does.
class LeftToRightFolder : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* combo = qobject_cast<QComboBox*>(watched);
        if (!combo || event->type() != QEvent::Paint) return false;
        QStylePainter painter(combo);
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = false;
        opt.frame = true;
        opt.subControls = QStyle::SC_All;
        opt.iconSize = combo->iconSize();
        opt.currentIcon = combo->itemIcon(combo->currentIndex());
        const QRect edit =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        const int room = edit.width() - opt.iconSize.width() - 4;
        opt.currentText = QChar(0x202A) +
                          opt.fontMetrics.elidedText(combo->currentText(), Qt::ElideMiddle, room) +
                          QChar(0x202C);
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
        return true;
    }
};

}  // namespace

QLineEdit* path_field(QLineEdit* field, const QString& placeholder) {
    field->setLayoutDirection(Qt::LeftToRight);
    const bool rtl_app = qApp && QApplication::layoutDirection() == Qt::RightToLeft;
    field->setAlignment((rtl_app ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    // An embedding of the application's direction: in Arabic the sentence keeps its own order
    // (its parentheses) inside the left-to-right field.
    if (!placeholder.isEmpty())
        field->setPlaceholderText(rtl_app ? QChar(0x202B) + placeholder + QChar(0x202C) : placeholder);
    return field;
}

void keep_paths_left_to_right(QFileDialog& dialog) {
    if (auto* folders = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo")))
        folders->installEventFilter(new LeftToRightFolder(folders));
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) path_field(name);
}

}  // namespace darsova::ui::components
