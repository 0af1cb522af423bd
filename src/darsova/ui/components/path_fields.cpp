#include "darsova/ui/components/path_fields.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

namespace darsova::ui::components {

QLineEdit* path_field(QLineEdit* field) {
    field->setLayoutDirection(Qt::LeftToRight);
    const bool rtl_app = qApp && QApplication::layoutDirection() == Qt::RightToLeft;
    field->setAlignment((rtl_app ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    return field;
}

void keep_paths_left_to_right(QFileDialog& dialog) {
    if (auto* folders = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo")))
        folders->setLayoutDirection(Qt::LeftToRight);
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) path_field(name);
}

}  // namespace darsova::ui::components
