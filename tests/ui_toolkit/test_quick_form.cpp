// The quick input form: what each kind of row shows and gives back, and asking through the
// prompts (scripted and real).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/quick_form.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;
using darsova::testing::when_modal;

// Follows the quick form from its rows to the values it gives back, first built directly, then
// asked for through the scripted and the real prompts. A row holds a key, a label, a kind, a
// default and the choices of a combo; values() reads each input widget back under its row's key.
// The fixture fixes the clock and the currency, so that default dates and amount suffixes are the
// same on every run. The choices made here pair the label shown with the code given back.
std::vector<ComboItem> modes() {
    return {{QStringLiteral("Espèces"), QStringLiteral("ESPECES")},
            {QStringLiteral("Chèque"), QStringLiteral("CHEQUE")}};
}

class ToolkitQuickForm : public ::testing::Test {
  protected:
    // Today is 1 October 2025 for the whole test, which is the date a row without a usable default
    // must show. The currency is set as well because the amount fields take their suffix from it.
    ToolkitQuickForm() : at(QDateTime(QDate(2025, 10, 1), QTime(8, 0))) {
        i18n::currency::set_active_code(QStringLiteral("MAD"));
    }
    clock::FixedClock at;
    QWidget page;
};

// A form whose title names a person and a month is wide enough for its whole title, whatever its
// fields need: the title bar no longer reads "Imputer une avance — A…Kenza".
TEST_F(ToolkitQuickForm, ItsWidthLeavesTheTitleWhole) {
    const QString title = QString::fromUtf8("Imputer une avance \u2014 Amrani Kenza, d\u00e9cembre 2026");
    QuickForm form(&page, title, {{"adv", "Avance", "combo", QVariant(), modes()}}, QStringLiteral("OK"));
    form.show();
    // Lets the layout take effect, so that the width read next is the one on screen.
    QApplication::processEvents();
    EXPECT_GE(form.width(), title_bar_width(form));
    // Keeps the check above meaningful: the width asked for has to exceed the title's text alone,
    // or a result that is too small would pass unnoticed.
    EXPECT_GT(title_bar_width(form), QFontMetrics(form.font()).horizontalAdvance(title));
}

TEST_F(ToolkitQuickForm, DefaultsComeBackConvertedByKind) {
    QuickForm form(&page, QStringLiteral("Avance"),
                   {
                       {"zero", "Montant", "money", 0, {}},
                       {"absent", "Montant", "money", {}, {}},
                       {"amount", "Montant", "money", 1500, {}},
                       {"too_big", "Montant", "money", 20'000'000, {}},
                       {"negative", "Montant", "number", -5, {}},
                       {"text_amount", "Montant", "money", QStringLiteral("12.5"), {}},
                       {"date", "Date", "date", QDate(2025, 9, 30), {}},
                       {"no_date", "Date", "date", QStringLiteral("hier"), {}},
                       {"mode", "Mode", "combo", QStringLiteral("CHEQUE"), modes()},
                       {"unknown_mode", "Mode", "combo", QStringLiteral("CARTE"), modes()},
                       {"check", "Actif", "check", true, {}},
                       {"note", "Note", "text", QStringLiteral("  à régler  "), {}},
                       {"blank", "Note", "text", QStringLiteral("   "), {}},
                       {"info", "", "info", QStringLiteral("Reste dû : 300,00 DH"), {}},
                       {"odd", "Autre", "slider", 3, {}},
                   });
    // Read without touching any widget, so each value shows how a default was converted. Amounts
    // come back as text with two decimals: 1500 gives "1500.00" and the text "12.5" gives "12.50".
    const FieldValues v = form.values();
    EXPECT_EQ(v["zero"], QVariant(QStringLiteral("0.00")));
    EXPECT_EQ(v["absent"], QVariant(QStringLiteral("0.00")));
    EXPECT_EQ(v["amount"], QVariant(QStringLiteral("1500.00")));
    // Amounts are held between zero and ten million: twenty million comes back as the ceiling, and
    // -5 below as "0.00".
    EXPECT_EQ(v["too_big"], QVariant(QStringLiteral("10000000.00")));
    EXPECT_EQ(v["negative"], QVariant(QStringLiteral("0.00")));
    EXPECT_EQ(v["text_amount"], QVariant(QStringLiteral("12.50")));
    EXPECT_EQ(v["date"], QVariant(QDate(2025, 9, 30)));
    // "hier" cannot be read as a date, so the row falls back to the fixed clock's day.
    EXPECT_EQ(v["no_date"], QVariant(QDate(2025, 10, 1)));
    EXPECT_EQ(v["mode"], QVariant(QStringLiteral("CHEQUE")));
    // CARTE is not among the choices, so the combo stays on its first one.
    EXPECT_EQ(v["unknown_mode"], QVariant(QStringLiteral("ESPECES")));
    EXPECT_EQ(v["check"], QVariant(true));
    // Text is trimmed on the way out; a note of blanks only gives an empty string, and its key is
    // still present.
    EXPECT_EQ(v["note"], QVariant(QStringLiteral("à régler")));
    EXPECT_EQ(v["blank"], QVariant(QString()));
    // An info row only displays, and "slider" is not a kind the form knows; neither leaves a key
    // in the result.
    EXPECT_FALSE(v.contains(QStringLiteral("info")));
    EXPECT_FALSE(v.contains(QStringLiteral("odd")));
    // The keys follow the order of the rows, not the alphabet: fifteen rows in, thirteen keys out.
    EXPECT_EQ(v.keys(), (QStringList{"zero", "absent", "amount", "too_big", "negative", "text_amount", "date",
                                     "no_date", "mode", "unknown_mode", "check", "note", "blank"}));
}

TEST_F(ToolkitQuickForm, WidgetsOfEachKind) {
    QuickForm form(&page, QStringLiteral("Avance"),
                   {{"amount", "Montant", "money", {}, {}},
                    {"count", "Heures", "number", 4, {}},
                    {"day", "Date", "date", {}, {}},
                    {"info", "", "info", QStringLiteral("Un texte long qui passe à la ligne"), {}}});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Avance"));
    auto* amount = qobject_cast<AmountField*>(form.widget(QStringLiteral("amount")));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->suffix(), QStringLiteral(" ") + i18n::currency::symbol());
    EXPECT_EQ(amount->maximum(), Money(10'000'000));
    EXPECT_EQ(amount->decimals(), 2);
    // A number row uses the same amount field as money, only without the currency.
    EXPECT_EQ(qobject_cast<AmountField*>(form.widget(QStringLiteral("count")))->suffix(), QString());
    auto* day = qobject_cast<QDateEdit*>(form.widget(QStringLiteral("day")));
    ASSERT_NE(day, nullptr);
    EXPECT_TRUE(day->calendarPopup());
    EXPECT_EQ(day->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    // Set on the field itself, so that day, month and year keep their order in a right-to-left
    // window.
    EXPECT_EQ(day->layoutDirection(), Qt::LeftToRight);
    auto* info = qobject_cast<QLabel*>(form.widget(QStringLiteral("info")));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->objectName(), QStringLiteral("Muted"));
    EXPECT_TRUE(info->wordWrap());
    EXPECT_EQ(form.ok_button()->text(), i18n::tr("common.save"));
    EXPECT_EQ(form.ok_button()->objectName(), QStringLiteral("Primary"));
    EXPECT_EQ(form.cancel_button()->text(), i18n::tr("common.cancel"));

    QuickForm named(&page, QStringLiteral("Paiement"), {}, QStringLiteral("Payer"));
    EXPECT_EQ(named.ok_button()->text(), QStringLiteral("Payer"));
}

TEST_F(ToolkitQuickForm, ALaterRowWithTheSameKeyWins) {
    QuickForm form(&page, QStringLiteral("x"),
                   {{"k", "A", "text", QStringLiteral("premier"), {}}, {"k", "B", "check", false, {}}});
    // Both rows share one entry: the check box's false replaces the text "premier" instead of
    // standing beside it.
    EXPECT_EQ(form.values().size(), 1u);
    EXPECT_EQ(form.values()["k"], QVariant(false));
}

TEST_F(ToolkitQuickForm, AskGoesThroughThePrompts) {
    ScriptedPrompts scripted;
    const std::vector<FormRow> rows{{"amount", "Montant", "money", 300, {}},
                                    {"mode", "Mode", "combo", {}, modes()}};
    // The callback receives the form that ask would have shown and fills its widgets as the user
    // would; returning true stands for the confirm button. The casts below rely on the widget each
    // kind creates, an amount field for money and a combo box for combo.
    scripted.answer_form([](QuickForm& form) {
        static_cast<AmountField*>(form.widget(QStringLiteral("amount")))
            ->set_amount(Money::of(Decimal::from_string("250.5")));
        static_cast<QComboBox*>(form.widget(QStringLiteral("mode")))->setCurrentIndex(1);
        return true;
    });
    // Queued second, so it answers the second ask below, made with the same rows.
    scripted.answer_form_cancel();

    const auto answered = ask(&page, QStringLiteral("Paiement"), rows);
    ASSERT_TRUE(answered.has_value());
    // The amount was set to 250.5 and comes back with two decimals, like a default does.
    EXPECT_EQ((*answered)["amount"], QVariant(QStringLiteral("250.50")));
    EXPECT_EQ((*answered)["mode"], QVariant(QStringLiteral("CHEQUE")));
    EXPECT_EQ(ask(&page, QStringLiteral("Paiement"), rows), std::nullopt);
    // For a form the record keeps the keys of its rows, so a screen's test can check which
    // questions were asked.
    EXPECT_EQ(scripted.calls(PromptKind::QuickForm).front().items, (QStringList{"amount", "mode"}));
}

TEST_F(ToolkitQuickForm, TheRealFormReturnsItsValuesOnConfirmAndNothingOnEscape) {
    QtPrompts real;
    const std::vector<FormRow> rows{{"note", "Note", "text", QStringLiteral("ok"), {}}};
    when_modal([](QWidget* dialog) {
        auto* form = qobject_cast<QuickForm*>(dialog);
        ASSERT_NE(form, nullptr);
        form->ok_button()->click();
    });
    const auto confirmed = real.quick_form(&page, QStringLiteral("Note"), rows, {});
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_EQ((*confirmed)["note"], QVariant(QStringLiteral("ok")));

    // The form still holds its default "ok" when Escape is pressed, so the empty result comes from
    // the key and not from missing input.
    when_modal([](QWidget* dialog) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &escape);
    });
    EXPECT_EQ(real.quick_form(&page, QStringLiteral("Note"), rows, {}), std::nullopt);
}

}  // namespace
