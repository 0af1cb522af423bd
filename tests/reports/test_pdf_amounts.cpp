// Amounts as documents print them, and the total box.
#include <gtest/gtest.h>

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_amounts.h"
#include "darsova/reports/pdf_text.h"
#include "report_support.h"

namespace darsova {
namespace {

using namespace reports::pdf_base;
namespace cur = i18n::currency;

class PdfAmountsTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::ensure_gui(); }
    // Both settings outlive a test, so a case left in XOF or Arabic would change what the next one
    // prints.
    void TearDown() override {
        cur::set_active_code("MAD");
        i18n::set_language("fr");
    }
};

TEST_F(PdfAmountsTest, WorkedExamples) {
    // The active currency sets the decimals: two for MAD, three for TND, none for XOF. Halves go
    // away from zero (2.345 gives 2,35 and -2.345 gives -2,35), a figure that rounds to zero loses
    // its minus, and 999.995 carries over into a new digit group. Text is trimmed and parsed; a
    // null value gives an empty text.
    struct Case {
        const char* currency;
        i18n::Value value;
        QString text;
    } cases[] = {
        {"MAD", 1500.5, "1 500,50 DH"},
        {"MAD", -120, "-120,00 DH"},
        {"MAD", Decimal::from_string("1234567.891"), "1 234 567,89 DH"},
        {"MAD", Decimal::from_string("2.345"), "2,35 DH"},
        {"MAD", Decimal::from_string("-2.345"), "-2,35 DH"},
        {"MAD", -0.004, "0,00 DH"},
        {"MAD", 0, "0,00 DH"},
        {"MAD", 0.1, "0,10 DH"},
        {"MAD", "1500.5", "1 500,50 DH"},
        {"MAD", " 999.995 ", "1 000,00 DH"},
        {"MAD", Decimal::from_string("9999999999.99"), "9 999 999 999,99 DH"},
        {"TND", 12.3456, "12,346 DT"},
        {"XOF", 1500.5, "1 501 FCFA"},
        {"XOF", -1500.5, "-1 501 FCFA"},
        {"MAD", i18n::Value(), ""},
    };
    // One expected text serves both languages: Arabic changes neither the digits nor the currency
    // sign in a document.
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        for (const auto& c : cases) {
            cur::set_active_code(c.currency);
            const QString got = pdf_amount(c.value);
            EXPECT_EQ(got, c.text) << lang << " " << c.value.text().toStdString();
            EXPECT_FALSE(got.contains(QChar(0xA0)));
        }
    }
}

TEST_F(PdfAmountsTest, SignedAmountPrintsTheGivenSignOnly) {
    // A payslip line of nothing reads "0,00 DH", never "- 0,00 DH".
    EXPECT_EQ(signed_amount("-", 0), "0,00 DH");
    // Zero is judged on the rounded figure, so 0.004 loses its sign as well.
    EXPECT_EQ(signed_amount("+", Decimal::from_string("0.004")), "0,00 DH");
    EXPECT_EQ(signed_amount("-", 120), "- 120,00 DH");
    // The value's own minus is dropped in favour of the given sign, so it does not show twice.
    EXPECT_EQ(signed_amount("-", -120), "- 120,00 DH");
    EXPECT_EQ(signed_amount("+", 1500.5), "+ 1 500,50 DH");
    // A null value is refused here, while pdf_amount turns it into an empty text; an empty string
    // is not a null value and fails to parse.
    EXPECT_THROW(signed_amount("+", i18n::Value()), DecimalError);
    EXPECT_THROW(pdf_amount(""), DecimalError);
    EXPECT_THROW(pdf_amount("12 abc"), DecimalError);
}

// A person sees one form of an amount in each language, whether on the screen or on paper: the
// document text is the screen text without its direction marks, with plain spaces for the
// no-break ones.
TEST_F(PdfAmountsTest, DocumentsAndScreensWriteAnAmountAlike) {
    const i18n::Value amounts[] = {200, Decimal::from_string("2277010"), -1234.5, 0,
                                   Decimal::from_string("-0.001")};
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        for (const char* code : {"MAD", "TND", "XOF"}) {
            cur::set_active_code(code);
            for (const auto& a : amounts) {
                QString screen = i18n::strip_bidi(cur::format_amount(a));
                screen.replace(QChar(0xA0), u' ');
                EXPECT_EQ(pdf_amount(a), screen) << lang << " " << code << " " << a.text().toStdString();
            }
        }
    }
}

TEST_F(PdfAmountsTest, TotalBoxPutsTheLabelOnTheReadingStart) {
    // Casting to a reference makes a cell that does not begin with a Paragraph throw instead of
    // giving a null pointer.
    const auto markup = [](const Table& t, int c) {
        return dynamic_cast<const Paragraph&>(*t.cell(0, c).front()).markup();
    };
    const auto fr = total_box("Total", QString("1 500,00 DH"));
    EXPECT_EQ(markup(*fr, 0), "<b>Total</b>");
    EXPECT_EQ(markup(*fr, 1), "<b>1 500,00 DH</b>");
    EXPECT_NEAR(*fr->declared_width(), mm(100), 1e-9);
    ASSERT_EQ(fr->style().cell_fills.size(), 1u);
    EXPECT_EQ(std::get<1>(fr->style().cell_fills[0]), 0) << "the label cell is filled";
    // A missing amount still gives the two-column box, with its second cell empty.
    const auto empty = total_flowable("Total", std::nullopt);
    EXPECT_EQ(markup(*empty, 1), "<b></b>");
    // Arabic reading starts on the right, so the label moves to column 1 and the fill moves with
    // it; the amount takes column 0.
    i18n::set_language("ar");
    const auto ar = total_box(QString::fromUtf8("المجموع"), QString("1 500,00 DH"));
    EXPECT_EQ(markup(*ar, 0), "<b>1 500,00 DH</b>");
    EXPECT_EQ(markup(*ar, 1), QString::fromUtf8("<b>المجموع</b>"));
    EXPECT_EQ(std::get<1>(ar->style().cell_fills[0]), 1);
}

}  // namespace
}  // namespace darsova
