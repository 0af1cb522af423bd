/*
 * Applies interface languages to the running QApplication and checks what changes: translation
 * language, layout direction, whole style sheet, number locale and Qt's standard button texts. The
 * first test goes through the stored setting, the others pass a language code directly. All of
 * this is state of the process, so the fixture puts French back after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QPushButton>
#include <optional>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/language.h"
#include "darsova/ui/theme.h"
#include "shell_support.h"

namespace darsova::testing {
namespace {

// The sheet is compared as one string, so the order of the three parts (theme, combo boxes, spin
// boxes) and the colours passed must match what apply_language builds.
QString sheet_for(bool rtl) {
    return ui::theme::QSS() +
           ui::components::combo_styles(
               rtl, QString::fromLatin1(ui::theme::PRIMARY), QString::fromLatin1(ui::theme::SURFACE),
               QString::fromLatin1(ui::theme::BORDER), QString::fromLatin1(ui::theme::TEXT)) +
           ui::components::spin_styles(rtl, QString::fromLatin1(ui::theme::PRIMARY),
                                       QString::fromLatin1(ui::theme::BORDER));
}

class ShellLanguage : public ShellDatabaseTest {
  protected:
    void TearDown() override {
        // The language outlives the test: without this, a test that ends in Arabic would leave the
        // next one right to left.
        ui::apply_language(*qApp, QStringLiteral("fr"));
        ShellDatabaseTest::TearDown();
    }
    QApplication& app() { return *qApp; }
};

struct LanguageCase {
    std::optional<QString> stored;  // none: the row is deleted
    QString language;
    Qt::LayoutDirection direction;
};

TEST_F(ShellLanguage, SavedLanguageIsAppliedWithItsDirectionSheetAndNumberLocale) {
    // An empty value and the unsupported "en" both give French. "en" comes after "ar", so French
    // has to be brought back from a right-to-left state, not merely left in place.
    const LanguageCase cases[] = {
        {std::nullopt, QStringLiteral("fr"), Qt::LeftToRight},
        {QString(), QStringLiteral("fr"), Qt::LeftToRight},
        {QStringLiteral("ar"), QStringLiteral("ar"), Qt::RightToLeft},
        {QStringLiteral("en"), QStringLiteral("fr"), Qt::LeftToRight},
        {QStringLiteral("fr"), QStringLiteral("fr"), Qt::LeftToRight},
    };
    for (const auto& c : cases) {
        if (c.stored)
            set_setting(QStringLiteral("app.langue"), *c.stored);
        else
            write([](db::Session& s) { s.exec("DELETE FROM PARAMETRES WHERE cle = 'app.langue'"); });
        // A locale with a decimal comma and thousands separators, as a French desktop has.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        ui::apply_language(app(), ui::saved_language());
        const QString label = c.stored ? *c.stored : QStringLiteral("<no row>");
        EXPECT_EQ(i18n::language(), c.language) << label.toStdString();
        EXPECT_EQ(QApplication::layoutDirection(), c.direction) << label.toStdString();
        EXPECT_EQ(app().styleSheet(), sheet_for(c.direction == Qt::RightToLeft)) << label.toStdString();
        // Spin boxes read and show a point as decimal separator in both languages.
        QDoubleSpinBox spin;
        spin.setDecimals(2);
        // The default range ends at 99.99 and would clamp 1234.5, so the range is widened before
        // the value is set.
        spin.setRange(0, 100000);
        spin.setValue(1234.5);
        EXPECT_EQ(spin.text(), QStringLiteral("1234.50")) << label.toStdString();
    }
}

TEST_F(ShellLanguage, ArabicThenFrenchGivesBackTheLeftToRightSheet) {
    ui::apply_language(app(), QStringLiteral("ar"));
    ui::apply_language(app(), QStringLiteral("fr"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(app().styleSheet(), sheet_for(false));
}

// True when one character lies in U+0600 to U+06FF; an empty text gives false.
bool has_arabic_letter(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
    return false;
}

// Qt's own dialogs and standard buttons speak the interface language, and follow a change of it.
TEST_F(ShellLanguage, QtsOwnTextsFollowTheLanguage) {
    // A new box is built at each call, so its text is that of the language in force then. The
    // mnemonic mark goes: "&Annuler" is compared as "Annuler".
    const auto cancel = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text().remove(u'&');
    };
    ui::apply_language(app(), QStringLiteral("fr"));
    EXPECT_EQ(cancel(), QStringLiteral("Annuler"));
    ui::apply_language(app(), QStringLiteral("ar"));
    EXPECT_TRUE(has_arabic_letter(cancel())) << cancel().toStdString();
    // Arabic texts still installed after the change back would show up here.
    ui::apply_language(app(), QStringLiteral("fr"));
    EXPECT_EQ(cancel(), QStringLiteral("Annuler"));
}

}  // namespace
}  // namespace darsova::testing
