// The finance field functions: the amount field's range and rounding, the date field's display in
// both languages, and the file opener handing a file URL to the desktop without a word of its own.
#include <gtest/gtest.h>

#include <memory>

#include "darsova/i18n/translation.h"
#include "darsova/ui/modules/finance/finance_fields.h"
#include "finance_support.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
namespace fin_ui = ui::finance;

// Puts the language back to French after each test, since the chosen language is shared state that
// outlives the test that sets it.
class FinanceFieldsTest : public FinanceScreenTest {
  protected:
    void TearDown() override {
        // Runs even when an ASSERT leaves a test early. The date test ends its loop in Arabic,
        // which the next test would otherwise inherit.
        i18n::set_language("fr");
        FinanceScreenTest::TearDown();
    }
};

TEST_F(FinanceFieldsTest, AmountFieldRangeTwoDecimalsAndTheCurrency) {
    struct Case {
        // With nullopt the field is built without a maximum argument, so its default limit
        // applies: 1000000.01 comes back as 1000000.00.
        std::optional<const char*> maximum;
        const char* set;
        const char* shown;
    } cases[] = {
        {std::nullopt, "1000000", "1000000.00"},
        {std::nullopt, "1000000.01", "1000000.00"},
        {"150.5", "150.5", "150.50"},
        {"150.5", "151", "150.50"},
        {"150.5", "12.345", "12.35"},  // rounded half up to the cent
    };
    for (const auto& k : cases) {
        std::unique_ptr<ui::components::AmountField> f(
            k.maximum ? fin_ui::money_spin(Money::read(QString::fromLatin1(*k.maximum)))
                      : fin_ui::money_spin());
        EXPECT_EQ(f->amount_text(), QStringLiteral("0.00"));
        // An amount over the maximum is brought down to it, not refused: 151 against 150.5 shows
        // 150.50.
        f->set_amount(Money::of(billing::dec(k.set)));
        EXPECT_EQ(f->amount_text(), QString::fromLatin1(k.shown)) << k.set;
        EXPECT_EQ(f->minimum(), Money());
        EXPECT_EQ(f->decimals(), 2);
        EXPECT_EQ(f->suffix(), QStringLiteral(" DH"));
    }
}

TEST_F(FinanceFieldsTest, DateFieldReadsLeftToRightInBothLanguages) {
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        // Day and month differ and are both below 13, so a swapped order would show 03/07/2025 and
        // fail.
        std::unique_ptr<QDateEdit> given(fin_ui::date_edit(QDate(2025, 3, 7)));
        EXPECT_EQ(given->text(), QStringLiteral("07/03/2025")) << lang;
        EXPECT_EQ(given->layoutDirection(), Qt::LeftToRight) << lang;
        EXPECT_TRUE(given->calendarPopup());
        std::unique_ptr<QDateEdit> today(fin_ui::date_edit(std::nullopt));
        // Without a date the field takes today, which is 10 January 2025 under these tests, not
        // the machine's date.
        EXPECT_EQ(today->date(), QDate(2025, 1, 10)) << lang;
    }
}

TEST_F(FinanceFieldsTest, OpenFileHandsTheDesktopAFileUrlAndSaysNothing) {
    // The test never creates this file, so the opener has to pass the path on without requiring it
    // to exist.
    const QString path = data_->path() + QStringLiteral("/nothing here.pdf");
    fin_ui::open_file(path);
    // ASSERT, because the next line reads the first call and must not run on an empty list.
    ASSERT_EQ(prompts.count(PromptKind::OpenUrl), 1);
    EXPECT_EQ(prompts.calls(PromptKind::OpenUrl)[0].text, QUrl::fromLocalFile(path).toString());
    // Counts prompts of every kind, so a message shown beside the opened URL would fail here.
    EXPECT_EQ(prompts.calls().size(), 1u);
}

}  // namespace
}  // namespace darsova::testing
