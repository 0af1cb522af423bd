// A field that shows a path reads it left to right in Arabic, while its hint keeps the sentence's
// own direction.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "darsova/ui/components/path_fields.h"

namespace {

using darsova::ui::components::path_field;

TEST(ToolkitPathFields, APathReadsLeftToRightAndTheHintInTheApplicationsDirection) {
    const QString hint = QString::fromUtf8("المجلد الافتراضي (backups في مجلد البيانات)");
    for (const Qt::LayoutDirection app : {Qt::LeftToRight, Qt::RightToLeft}) {
        QApplication::setLayoutDirection(app);
        QLineEdit field;
        path_field(&field, hint);
        EXPECT_EQ(field.layoutDirection(), Qt::LeftToRight);
        const bool rtl = app == Qt::RightToLeft;
        EXPECT_EQ(field.alignment() & Qt::AlignHorizontal_Mask,
                  (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        // In Arabic the hint is a right-to-left embedding, so its parentheses stay in place.
        EXPECT_EQ(field.placeholderText(), rtl ? QChar(0x202B) + hint + QChar(0x202C) : hint);
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
