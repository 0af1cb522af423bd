// Texts screens build from values, as an Arabic window lays them out: each one, set in an Arabic
// sentence, must read as it is meant to (a left-to-right value as one unit in its own order, an
// Arabic remark as typed) and stay between the words around it.
#include <gtest/gtest.h>

#include <QTime>
#include <functional>
#include <string>

#include "darsova/foundation/decimal.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/screen_texts.h"
#include "darsova/ui/components/widgets.h"
#include "i18n/visual_order.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;
using darsova::testing::visual_rtl;

const QString BEFORE = QStringLiteral("قبل");
const QString AFTER = QStringLiteral("بعد");

// What is wrong with `text` set between two Arabic words in a right-to-left line: the empty text
// when it shows as `reads` (left to right) between them, else the line as shown.
std::string misread(const QString& text, const QString& reads) {
    const QString shown = visual_rtl(BEFORE + u' ' + text + u' ' + AFTER);
    const auto at = shown.indexOf(reads);
    // Read from the right: the word before, the value, the word after.
    const bool in_place =
        at >= 0 && shown.indexOf(visual_rtl(AFTER)) < at && at < shown.indexOf(visual_rtl(BEFORE));
    return in_place ? std::string() : shown.toStdString();
}

QString text_of(const i18n::Value& v) {
    return v.is_none() ? QString() : v.text();
}

struct Case {
    const char* name;
    std::function<QString()> build;
    // Kept left to right: it reads as its own text without the marks. Else (Arabic text, or
    // Arabic words around a value) as it shows on a line of its own.
    bool left_to_right;
};

// The case's name in the test's messages.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ScreenTexts : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        i18n::currency::set_active_code(QStringLiteral("MAD"));
        i18n::set_language(QStringLiteral("ar"));
    }
    void TearDown() override {
        i18n::set_language(QStringLiteral("fr"));
        i18n::currency::set_active_code(QStringLiteral("MAD"));
    }
};

TEST_P(ScreenTexts, ReadInOrderInsideAnArabicLine) {
    const QString text = GetParam().build();
    ASSERT_FALSE(text.isEmpty());
    const QString reads = GetParam().left_to_right ? i18n::strip_bidi(text) : visual_rtl(text);
    EXPECT_EQ(misread(text, reads), "") << "should read " << reads.toStdString();
    // Alone, as a list cell or a bar's text is laid out.
    EXPECT_EQ(visual_rtl(text).toStdString(), reads.toStdString());
}

QString money_in(const char* code, const char* amount) {
    i18n::currency::set_active_code(QString::fromLatin1(code));
    return fmt_money(Decimal::from_string(amount));
}

const Case CASES[] = {
    {"time_range", [] { return fmt_time_range(QTime(8, 30), QTime(10, 0)); }, true},
    {"day_and_time_range",
     [] { return i18n::tr("days.1") + u' ' + fmt_time_range(QTime(14, 0), QTime(15, 30)); }, false},
    {"ratio", [] { return ratio_text(29, 42); }, true},
    {"ratio_of_one_figure_each", [] { return ratio_text(3, 8); }, true},
    {"percent", [] { return percent_text(QStringLiteral("42")); }, true},
    {"minutes", [] { return minutes_text(17); }, true},
    {"remark_in_latin", [] { return text_of(remark_cell(QStringLiteral("17 min"))); }, true},
    {"remark_code_and_words", [] { return text_of(remark_cell(QStringLiteral("RDV 14h30 dentiste"))); },
     true},
    {"remark_in_arabic", [] { return text_of(remark_cell(QStringLiteral("تأخر بسبب الحافلة"))); }, false},
    {"remark_arabic_with_figures", [] { return text_of(remark_cell(QStringLiteral("تأخر 17 min"))); }, false},
    {"phone_international", [] { return text_of(phone_cell(QStringLiteral("+212 6 12 34 56 78"))); }, true},
    {"phone_local", [] { return text_of(phone_cell(QStringLiteral("06 12 34 56 78"))); }, true},
    {"money", [] { return money_in("MAD", "1630.5"); }, true},
    {"money_negative", [] { return money_in("MAD", "-250"); }, true},
    {"money_three_decimals", [] { return money_in("TND", "1234.567"); }, true},
    // An amount with a sign for a symbol (€, $, £) reads as it does on a line of its own: the
    // sign does not join the figures' left-to-right run and stands after them, read from the right.
    {"money_symbol_sign", [] { return money_in("EUR", "1630.5"); }, false},
    {"money_as_format_amount",
     [] { return i18n::currency::format_amount(Decimal::from_string("4500"), QStringLiteral("CHF")); }, true},
};

INSTANTIATE_TEST_SUITE_P(Builders, ScreenTexts, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The check tells the faults seen on screen: texts put together without the marks.
TEST(ScreenTextsCheck, CatchesValuesBuiltWithoutMarks) {
    const struct {
        const char* name;
        QString text;
    } bare[] = {
        {"ratio", QStringLiteral("29 / 42")},          {"remark", QStringLiteral("17 min")},
        {"percent", QStringLiteral("42 %")},           {"phone", QStringLiteral("+212 6 12 34 56 78")},
        {"time_range", QStringLiteral("08:30-10:00")},
    };
    for (const auto& b : bare) EXPECT_NE(misread(b.text, b.text), "") << b.name;
    // The group fill bar's text on its own.
    EXPECT_EQ(visual_rtl(QStringLiteral("29 / 42")), QStringLiteral("42 / 29"));
}

}  // namespace
