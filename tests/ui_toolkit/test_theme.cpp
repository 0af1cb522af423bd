// The forced light theme: palette, font and style sheet, and styling by object name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include "darsova/ui/theme.h"
#include "toolkit_support.h"

namespace {

using namespace darsova::ui;

// Applies the theme to the running application before each test and reads it back in three ways:
// as the text of the style sheet, as the application's palette, font and style, and as the colours
// or sizes that real widgets end up with. The application object is shared by all the tests, so
// what one of them changes there lasts until the next SetUp applies the theme again. Colours are
// compared as QColor values, built here from the theme's hex strings.
QColor colour(const char* hex) {
    return QColor(QString::fromLatin1(hex));
}

class ToolkitTheme : public ::testing::Test {
  protected:
    void SetUp() override { theme::apply_theme(*qApp); }
    // Removes the sheet only; the palette, font and style set by the theme stay on the
    // application.
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

TEST_F(ToolkitTheme, TheSheetIsBuiltFromThePalette) {
    const QString& qss = theme::QSS();
    // Matches a name in capitals and underscores directly between braces, such as {PRIMARY}, which
    // would be a colour never filled in. The body of a normal rule starts with a space after the
    // brace and does not match.
    static const QRegularExpression placeholder(QStringLiteral(R"(\{[A-Z_]+\})"));
    EXPECT_FALSE(placeholder.match(qss).hasMatch()) << placeholder.match(qss).captured().toStdString();
    EXPECT_TRUE(qss.contains(QStringLiteral(
        "QPushButton#Primary { background: #16324F; color: white; border: none; font-weight: 600; }")));
    EXPECT_TRUE(
        qss.contains(QStringLiteral("QFrame#DashHeader { border-radius: 10px; border: none; background: "
                                    "qlineargradient(x1:0, y1:0, x2:1, "
                                    "y2:1, stop:0 #0F2339, stop:1 #2563A8); }")));
    EXPECT_TRUE(qss.contains(QStringLiteral("font-family: \"Segoe UI\", \"Tahoma\", sans-serif;")));
    EXPECT_TRUE(
        qss.contains(QStringLiteral("QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox { min-height: 22px; }")));
    // Later rules win: the named buttons come after the plain button rules.
    EXPECT_LT(qss.indexOf(QStringLiteral("QPushButton:disabled")),
              qss.indexOf(QStringLiteral("QPushButton#Primary {")));
    EXPECT_LT(qss.indexOf(QStringLiteral("QPushButton#Primary:disabled")),
              qss.indexOf(QStringLiteral("QPushButton#Danger {")));
    EXPECT_EQ(qApp->styleSheet(), qss);
}

TEST_F(ToolkitTheme, ThePaletteIsForcedLight) {
    const QPalette pal = QApplication::palette();
    struct Role {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        const char* colour;
    };
    // The colour group matters: disabled text has a colour of its own, while the disabled window
    // keeps the same background as the active one.
    const Role roles[] = {
        {QPalette::Active, QPalette::Window, theme::BG},
        {QPalette::Inactive, QPalette::WindowText, theme::TEXT},
        {QPalette::Active, QPalette::Base, theme::SURFACE},
        {QPalette::Active, QPalette::AlternateBase, "#F7F9FC"},
        {QPalette::Active, QPalette::Highlight, theme::SELECTION},
        {QPalette::Active, QPalette::HighlightedText, theme::TEXT},
        {QPalette::Active, QPalette::PlaceholderText, theme::MUTED},
        {QPalette::Disabled, QPalette::Text, theme::DISABLED},
        {QPalette::Disabled, QPalette::ButtonText, theme::DISABLED},
        {QPalette::Disabled, QPalette::Window, theme::BG},
    };
    for (const auto& r : roles) {
        SCOPED_TRACE(r.colour);
        EXPECT_EQ(pal.color(r.group, r.role), colour(r.colour));
    }
    qApp->setStyleSheet(QString());  // the sheet wraps the style; without it the style shows
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    // family() gives the name that was asked for, not the font found on the machine, so this holds
    // where Segoe UI is not installed.
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(QApplication::font().pointSize(), 10);
}

TEST_F(ToolkitTheme, AnObjectNameStylesOnlyTheWidgetTypeItIsMeantFor) {
    QLabel title(QStringLiteral("Élèves"));
    title.setObjectName(QStringLiteral("PageTitle"));
    // A widget that has not been shown is not yet polished, and the sheet's colours reach its
    // palette only then. Without this call the check would read the palette from before the sheet.
    title.ensurePolished();
    EXPECT_EQ(title.palette().color(QPalette::WindowText), colour(theme::PRIMARY));

    QLabel named_like_a_button(QStringLiteral("x"));
    named_like_a_button.setObjectName(QStringLiteral("Primary"));
    named_like_a_button.ensurePolished();
    // The sheet's rule is for QPushButton#Primary, so a label with that name keeps the ordinary
    // text colour and does not turn white.
    EXPECT_EQ(named_like_a_button.palette().color(QPalette::WindowText), colour(theme::TEXT));

    QPushButton primary(QStringLiteral("OK"));
    primary.setObjectName(QStringLiteral("Primary"));
    primary.ensurePolished();
    EXPECT_EQ(primary.palette().color(QPalette::ButtonText), QColor(Qt::white));
}

// A message box keeps a usable width for a short text, and a long line wraps inside it instead of
// running past its edge (a minimum width on the label kept Qt from wrapping it).
TEST_F(ToolkitTheme, AMessageBoxWrapsALongLineAndStaysWideForAShortOne) {
    const QString long_line = QStringLiteral(
        "Inscrire 15 élève(s) dans Groupe_transport_Hay_Al_Amal (Hay Al Amal) pour l’année 2024-2025 ?");
    // Three shapes of text: one long line, the same line followed by short ones, and a text far
    // narrower than the box.
    for (const QString& text :
         {long_line, long_line + QStringLiteral("\nAZIZ Sara\nBENNANI Yasmine"), QStringLiteral("Oui ?")}) {
        SCOPED_TRACE(text.toStdString());
        QMessageBox box(QMessageBox::Question, QStringLiteral("Darsova"), text);
        box.show();
        // Lets the pending show and layout events run, so the widths read below are the final
        // ones.
        QApplication::processEvents();
        // The name Qt itself gives to the label holding the text of a message box.
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // Measures the text in an area as wide as the label and tall enough not to limit it,
        // wrapping only if the label wraps. For a label that does not wrap, the full length of the
        // longest line is measured, so text running past the edge makes the next check fail.
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(0, 0, label->width(), 10000), label->wordWrap() ? Qt::TextWordWrap : 0, text);
        EXPECT_LE(needed.width(), label->width());
        // Matters for the short text, which would need far less than 280 pixels by itself.
        EXPECT_GE(box.width(), 280);
    }
}

}  // namespace
