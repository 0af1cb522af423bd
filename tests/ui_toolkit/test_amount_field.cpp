// The amount field: what a cashier types in French or Arabic reaches the page as the exact amount,
// the program's own display reads back, and the range holds while typing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/quick_form.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;

Decimal D(const char* text) {
    return Decimal::from_string(text);
}

void press_enter(AmountField& field) {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&field, &enter);
}

// Replaces the number with `text` key by key, as typed, then presses Enter.
void type(AmountField& field, const QString& text) {
    field.selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&field, &press);
    }
    press_enter(field);
}

// Replaces the whole text at once, as a paste does (invisible direction marks included).
void paste(AmountField& field, const QString& text) {
    field.selectAll();
    field.insert(text);
    press_enter(field);
}

class ToolkitAmountField : public ::testing::Test {
  protected:
    ToolkitAmountField() { i18n::currency::set_active_code(QStringLiteral("MAD")); }
    ~ToolkitAmountField() override { i18n::set_language("fr"); }
};

TEST_F(ToolkitAmountField, ReadsWhatIsTypedInEitherLanguage) {
    struct Case {
        const char16_t* typed;
        const char* amount;
    };
    const Case cases[] = {
        {u"12,5", "12.50"},
        {u"12.5", "12.50"},
        {u"1 500,00", "1500.00"},
        {u"1\u00a0500,00", "1500.00"},
        {u"1\u202f500,00", "1500.00"},
        {u"\u0661\u0662\u0665\u0660", "1250.00"},
        {u"\u06f1\u06f2\u06f5\u06f0\u066b\u0665", "1250.50"},
        {u"0,07", "0.07"},
        {u"9999999999,99", "9999999999.99"},
    };
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        for (const auto& c : cases) {
            AmountField field;
            const QString typed = QString::fromUtf16(c.typed);
            type(field, typed);
            EXPECT_EQ(field.money(), Money::of(D(c.amount))) << lang << " " << typed.toStdString();
            EXPECT_EQ(field.amount_text(), QString::fromLatin1(c.amount))
                << lang << " " << typed.toStdString();
        }
    }
}

TEST_F(ToolkitAmountField, ShowsTheAmountTheWayTheProgramWritesIt) {
    AmountField field;
    field.set_amount(Money::of(D("1500.5")));
    EXPECT_EQ(field.text(), QStringLiteral("1\u00a0500,50 DH"));
    EXPECT_EQ(field.amount_text(), QStringLiteral("1500.50"));
    i18n::set_language("ar");
    AmountField arabic;
    arabic.set_amount(Money::of(D("1500.5")));
    EXPECT_EQ(arabic.text(), QStringLiteral("1\u00a0500,50 DH"));
    EXPECT_EQ(arabic.layoutDirection(), Qt::LeftToRight);
}

TEST_F(ToolkitAmountField, TheDisplayedAmountReadsBack) {
    const char* amounts[] = {"0.00", "12.50", "4500.00", "1234567.89", "9999999999.99"};
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        for (const char* a : amounts) {
            const QString shown = i18n::currency::format_amount(D(a));
            AmountField field;
            paste(field, shown);
            EXPECT_EQ(field.money(), Money::of(D(a))) << lang << " " << shown.toStdString();
        }
    }
}

TEST_F(ToolkitAmountField, KeystrokesThatLeaveTheRangeOrTheSyntaxAreRefused) {
    AmountField field;
    field.setRange(Money(), Money(10'000'000));
    struct Case {
        const char* typed;
        const char* amount;
    };
    const Case cases[] = {
        {"100000001", "10000000.00"},  // the ninth digit would pass the maximum
        {"1e17", "117.00"},            // no exponent: the "e" is refused, the digits stay
        {"1e9", "19.00"},
        {"12abc", "12.00"},
        {"-5", "5.00"},     // no sign below a minimum of zero
        {"3,456", "3.45"},  // a third decimal is not typed in a two-decimal field
    };
    for (const auto& c : cases) {
        type(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field.amount_text(), QString::fromLatin1(c.amount)) << c.typed;
    }
}

// The fault: "1e9" pasted into the field was stored as 1 000 000 000,00 DH and "1e3" as 1000.00.
TEST_F(ToolkitAmountField, APastedExponentIsNoAmount) {
    for (const char* pasted : {"1e9", "1e3", "1E3", "2,5e2"}) {
        AmountField field;
        field.set_amount(Money::of(D("12")));
        paste(field, QString::fromLatin1(pasted));
        EXPECT_EQ(field.amount_text(), QStringLiteral("12.00")) << pasted;
    }
}

TEST_F(ToolkitAmountField, AnIncompleteTextKeepsTheLastAmount) {
    AmountField field;
    field.set_amount(Money::of(D("80")));
    field.selectAll();
    QKeyEvent comma(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral(","));
    QApplication::sendEvent(&field, &comma);  // "," alone reads as no amount yet
    EXPECT_EQ(field.amount_text(), QStringLiteral("80.00"));
    press_enter(field);
    EXPECT_EQ(field.amount_text(), QStringLiteral("80.00"));
}

TEST_F(ToolkitAmountField, StoredValuesOfEveryKind) {
    struct Case {
        QVariant value;
        const char* amount;
    };
    const Case cases[] = {
        {QVariant(), "0.00"},
        {QVariant(QStringLiteral("12,5")), "12.50"},
        {QVariant(QStringLiteral("n/a")), "0.00"},
        {QVariant(2.675), "2.68"},
        {QVariant(1500), "1500.00"},
        {QVariant(qlonglong(-5)), "0.00"},           // brought into the range
        {QVariant(QStringLiteral("1e17")), "0.00"},  // unreadable: no exponent in an amount
    };
    for (const auto& c : cases) {
        AmountField field;
        field.set_amount_from(c.value);
        EXPECT_EQ(field.amount_text(), QString::fromLatin1(c.amount)) << c.value.toString().toStdString();
    }
}

TEST_F(ToolkitAmountField, AQuickFormHandsOverWhatWasTyped) {
    QWidget page;
    QuickForm form(&page, QStringLiteral("Paiement"),
                   {{"amount", "Montant", "money", {}, {}}, {"hours", "Heures", "number", {}, {}}});
    auto* amount = qobject_cast<AmountField*>(form.widget(QStringLiteral("amount")));
    auto* hours = qobject_cast<AmountField*>(form.widget(QStringLiteral("hours")));
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(hours, nullptr);
    type(*amount, QStringLiteral("1 234,5"));
    type(*hours, QStringLiteral("12,5"));
    EXPECT_EQ(form.values()["amount"], QVariant(QStringLiteral("1234.50")));
    EXPECT_EQ(form.values()["hours"], QVariant(QStringLiteral("12.50")));
}

// A line edit whose validator turns away what no key may add, and which hands Money over.
TEST_F(ToolkitAmountField, TypedTextBecomesMoneyAndEachChangeIsSaidOnce) {
    AmountField field;
    ASSERT_NE(field.validator(), nullptr);
    int changes = 0;
    QObject::connect(&field, &AmountField::amountChanged, [&] { ++changes; });
    type(field, QStringLiteral("1 500,5"));
    EXPECT_EQ(field.money(), Money::of(D("1500.50")));
    EXPECT_EQ(field.text(), QStringLiteral("1\u00a0500,50 DH"));  // written back once finished
    const int typed = changes;
    EXPECT_GE(typed, 1);
    field.set_amount(Money::of(D("1500.50")));  // the same amount: nothing to say
    EXPECT_EQ(changes, typed);
    field.set_amount(Money::of(D("20")));
    EXPECT_EQ(changes, typed + 1);
    for (const char* refused : {"1e3", "2,505", "12a", "-1"}) {
        QString text = QString::fromLatin1(refused);
        EXPECT_EQ(field.check(text), QValidator::Invalid) << refused;
    }
}

TEST_F(ToolkitAmountField, LeavingAHalfTypedAmountShowsTheLastOne) {
    QWidget page;
    auto* field = new AmountField(&page);
    auto* other = new QLineEdit(&page);
    page.show();
    field->set_amount(Money::of(D("75")));
    field->setFocus();
    field->selectAll();
    QKeyEvent comma(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral(","));
    QApplication::sendEvent(field, &comma);
    EXPECT_EQ(field->text(), QStringLiteral(","));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
    other->setFocus();
    EXPECT_EQ(field->text(), QStringLiteral("75,00 DH"));
    EXPECT_EQ(field->money(), Money(75));
}

// A cash row's field reaches what remains on its due to the cent, and not one cent beyond, however
// wide the amount: the bounds are amounts as exact as the one typed.
TEST_F(ToolkitAmountField, TheRangeHoldsToTheCent) {
    for (const char* rest : {"0.29", "1234567.89", "9999999999.99"}) {
        SCOPED_TRACE(rest);
        const Money bound = Money::of(D(rest));
        std::unique_ptr<AmountField> field(money_spin(bound));
        EXPECT_EQ(field->maximum(), bound);
        paste(*field, i18n::currency::format_amount(bound));
        EXPECT_EQ(field->money(), bound);
        const QString beyond = i18n::currency::written_number(D(rest) + D("0.01"), 2, QChar(u' '));
        EXPECT_EQ(field->check(beyond), QValidator::Invalid) << beyond.toStdString();
        field->set_amount(Money());
        field->set_amount_from(QVariant((D(rest) + D("1")).to_qstring()));
        EXPECT_EQ(field->money(), bound);  // a stored value beyond the range is brought inside it
    }
    // A maximum below the minimum lowers the minimum with it.
    AmountField field;
    field.setRange(Money(5), Money(10));
    field.setMaximum(Money::of(D("2.50")));
    EXPECT_EQ(field.minimum(), Money::of(D("2.50")));
    EXPECT_EQ(field.money(), Money::of(D("2.50")));
}

TEST(ToolkitMoneySpin, RangeAndSymbol) {
    i18n::currency::set_active_code(QStringLiteral("EUR"));
    std::unique_ptr<AmountField> spin(money_spin());
    EXPECT_EQ(spin->minimum(), Money());
    EXPECT_EQ(spin->maximum(), Money(1'000'000));
    EXPECT_EQ(spin->decimals(), 2);
    EXPECT_EQ(spin->suffix(), QStringLiteral(" €"));
    i18n::currency::set_active_code(QStringLiteral("MAD"));
}

}  // namespace
