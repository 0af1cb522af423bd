// Display formats and the small standard widgets.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "darsova/foundation/clock.h"
#include "darsova/foundation/decimal.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/widgets.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;

// The interface language is shared by the whole process, so TearDown sets French again even after
// a failed assertion; otherwise a test that switches to Arabic would change what the next one
// sees.
class ToolkitWidgets : public ::testing::Test {
  protected:
    void TearDown() override { i18n::set_language(QStringLiteral("fr")); }
};

TEST_F(ToolkitWidgets, MoneyAndDatesAsText) {
    // The expected text below depends on the active currency, so the test sets it itself. TearDown
    // restores the language but not the currency.
    i18n::currency::set_active_code(QStringLiteral("MAD"));
    // A missing amount shows as an empty text, which keeps it distinct from a real zero.
    EXPECT_EQ(fmt_money(i18n::Value()), QString());
    EXPECT_EQ(fmt_money(Decimal::from_string("4500")),
              i18n::currency::format_amount(Decimal::from_string("4500")));
    // The literal pins what the comparison above cannot: 4500 gets a no-break space between
    // thousands, a decimal comma, two decimals and the currency's sign.
    EXPECT_EQ(fmt_money(Decimal::from_string("4500")), QStringLiteral("4\u00A0500,00 DH"));
    EXPECT_EQ(fmt_date(std::nullopt), QString());
    // An invalid QDate counts as no date, just like nullopt.
    EXPECT_EQ(fmt_date(QDate()), QString());
    EXPECT_EQ(fmt_date(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
    // Arabic must keep the day/month/year order and the Western digits.
    i18n::set_language(QStringLiteral("ar"));
    EXPECT_EQ(fmt_date(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
}

TEST_F(ToolkitWidgets, QdateOfNothingIsTodayOfTheProgramsClock) {
    // The fixed clock stands for "now" while it is in scope, so the result does not depend on the
    // day the tests run.
    clock::FixedClock at(QDateTime(QDate(2025, 9, 15), QTime(10, 0)));
    EXPECT_EQ(qdate(), QDate(2025, 9, 15));
    EXPECT_EQ(qdate(QDate(2024, 2, 29)), QDate(2024, 2, 29));
}

TEST_F(ToolkitWidgets, PrimaryButtonCardAndHeaderCarryTheirObjectNames) {
    std::unique_ptr<QPushButton> button(primary_button(QStringLiteral("Enregistrer")));
    EXPECT_EQ(button->objectName(), QStringLiteral("Primary"));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    // Without a parent the caller owns the button, which is why a unique_ptr may hold it here.
    EXPECT_EQ(button->parent(), nullptr);
    EXPECT_EQ(Card().objectName(), QStringLiteral("Card"));

    // No smart pointer holds the action: once it sits in the header's layout it is a child of the
    // header and is deleted with it.
    auto* action = new QPushButton(QStringLiteral("Nouveau"));
    std::unique_ptr<QWidget> header(page_header(QStringLiteral("Élèves"), {action}));
    auto* row = qobject_cast<QHBoxLayout*>(header->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->contentsMargins(), QMargins(0, 0, 0, 0));
    // One title, one stretch and one action make three items; the stretch pushes the actions to
    // the far end.
    ASSERT_EQ(row->count(), 3);
    auto* title = qobject_cast<QLabel*>(row->itemAt(0)->widget());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->objectName(), QStringLiteral("PageTitle"));
    EXPECT_EQ(title->text(), QStringLiteral("Élèves"));
    EXPECT_NE(row->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(row->itemAt(2)->widget(), action);

    std::unique_ptr<QWidget> bare(page_header(QStringLiteral("Élèves")));
    // Without actions the stretch is still there, so two items remain.
    EXPECT_EQ(bare->layout()->count(), 2);
}

// The accent border and the two squared corners lie on the same side: left in French, right in
// Arabic, where reading starts from the right.
TEST_F(ToolkitWidgets, AccentCardStyleStandsWhereReadingStarts) {
    EXPECT_EQ(accent_card_style(QStringLiteral("#2563A8")),
              QStringLiteral("QFrame#Card { border-left: 4px solid #2563A8; border-top-left-radius: 0px; "
                             "border-bottom-left-radius: 0px; }"));
    i18n::set_language(QStringLiteral("ar"));
    EXPECT_EQ(accent_card_style(QStringLiteral("#2563A8")),
              QStringLiteral("QFrame#Card { border-right: 4px solid #2563A8; border-top-right-radius: 0px; "
                             "border-bottom-right-radius: 0px; }"));
}

QStringList texts(const QComboBox& combo) {
    QStringList out;
    for (int i = 0; i < combo.count(); ++i) out << combo.itemText(i);
    return out;
}

TEST_F(ToolkitWidgets, FillComboKeepsTheSelectionWithoutSignallingIt) {
    QComboBox combo;
    int changed = 0;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&changed] { ++changed; });
    fill_combo(
        &combo,
        {{QStringLiteral("Espèces"), 1}, {QStringLiteral("Chèque"), 2}, {QStringLiteral("Virement"), 3}});
    combo.setCurrentIndex(2);
    // Moving from the first entry to the third has signalled, so the counter starts again from
    // zero and records the refills alone.
    changed = 0;

    // The current data is still offered at another place: it stays current, silently.
    fill_combo(&combo, {{QStringLiteral("Virement"), 3}, {QStringLiteral("Espèces"), 1}});
    EXPECT_EQ(combo.currentData(), QVariant(3));
    // The value 3 moved from index 2 to index 0, so the selection is found again by its data and
    // not by its position.
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(changed, 0);

    // keep wins over the current entry; an unknown keep selects the first entry (the empty one).
    fill_combo(&combo, {{QStringLiteral("Virement"), 3}, {QStringLiteral("Espèces"), 1}}, std::nullopt, 1);
    EXPECT_EQ(combo.currentData(), QVariant(1));
    fill_combo(&combo, {{QStringLiteral("Virement"), 3}}, QStringLiteral("— Tous —"), 99);
    EXPECT_EQ(combo.currentIndex(), 0);
    // The empty entry carries no data, so an invalid QVariant tells "nothing chosen" from a real
    // identifier.
    EXPECT_FALSE(combo.currentData().isValid());
    EXPECT_EQ(texts(combo), (QStringList{"— Tous —", "Virement"}));
    EXPECT_EQ(changed, 0);

    fill_combo(&combo, {});
    EXPECT_EQ(combo.count(), 0);
    // With neither entries nor an empty label there is nothing to select, hence -1.
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(ToolkitWidgets, FillComboKeepsGroupNamesLeftToRightInArabic) {
    i18n::set_language(QStringLiteral("ar"));
    QComboBox combo;
    fill_combo(&combo, {{QStringLiteral("Groupe Maths 1"), 4}, {QStringLiteral("Salle 2"), 5}},
               QStringLiteral("Groupe"));
    // U+202A and U+202C embed the group's name as left-to-right text, so that its final number
    // stays on the right in an Arabic interface. The empty label and "Salle 2" come through
    // unchanged.
    EXPECT_EQ(texts(combo), (QStringList{"Groupe", "\u202AGroupe Maths 1\u202C", "Salle 2"}));
}

}  // namespace
