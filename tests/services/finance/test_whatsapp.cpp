// Click-to-chat links: the recipient's number in international digits, the percent-encoded text,
// and the three message texts filled from the catalogue of the current language.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/finance/whatsapp.h"

namespace darsova::testing {
namespace {

namespace fin = services::finance;

TEST(WhatsappPhone, NumbersBecomeInternationalDigits) {
    const struct {
        std::optional<QString> raw;
        std::optional<QString> expected;
    } cases[] = {
        {"06 12 34 56 78", "212612345678"},
        {"06.12.34-56-78", "212612345678"},
        {"+212 6 12 34 56 78", "212612345678"},
        {"(+33) 6 12 34 56 78", "33612345678"},
        {"00212612345678", "212612345678"},
        {"000612345678", "212612345678"},    // "00" dropped, then the national "0" replaced
        {"٠٦١٢٣٤٥٦٧٨", "212612345678"},      // Arabic-Indic digits
        {"۰۶ ۱۲ ۳۴ ۵۶ ۷۸", "212612345678"},  // Extended Arabic-Indic digits
        {"06 12 34 5", std::nullopt},        // 212 and 7 digits: too short
        {"612345678", std::nullopt},
        {"tél. : —", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fin::international_phone(c.raw), c.expected) << c.raw.value_or("<none>").toStdString();
    }
}

TEST(WhatsappLink, TextIsPercentEncodedFromUtf8) {
    const QString base = QStringLiteral("https://wa.me/212612345678?text=");
    const struct {
        QString text;
        QString encoded;
    } cases[] = {
        {"", ""},
        {"Bonjour M. Alaoui", "Bonjour%20M.%20Alaoui"},
        {"a&b?c=d+e#f\ng", "a%26b%3Fc%3Dd%2Be%23f%0Ag"},
        {"1/2 -_.~ 100%", "1/2%20-_.~%20100%25"},
        {"échéance", "%C3%A9ch%C3%A9ance"},
        {"شكرا", "%D8%B4%D9%83%D8%B1%D8%A7"},
    };
    for (const auto& c : cases) EXPECT_EQ(fin::link("06 12 34 56 78", c.text), base + c.encoded);
    EXPECT_EQ(fin::link("٠٦١٢٣٤٥٦٧٨", "x"), base + "x");
    EXPECT_EQ(fin::link("12", "Bonjour"), std::nullopt);
    EXPECT_EQ(fin::link(std::nullopt, "Bonjour"), std::nullopt);
}

// Small catalogues in a folder of their own, so that the texts are checked independently of the
// shipped wording.
class WhatsappTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        write("fr", R"({"whatsapp": {
            "late_payment": "{student} doit {amount} pour {months}. {centre}",
            "month_start": "{student} : {month}, {amount} avant le {due}. {centre}",
            "absence": "{student} : {count} absences. {centre}"}})");
        write("ar", R"({"whatsapp": {"absence": "{student} {count:absence} {centre}"}})");
        i18n::set_catalog_dir(dir_.path());
        i18n::set_language("fr");
    }
    void TearDown() override {
        i18n::set_catalog_dir(config::resource_dir() + "/i18n");
        i18n::set_language("fr");
    }
    void write(const char* lang, const char* json) {
        QFile f(QDir(dir_.path()).filePath(QString::fromLatin1(lang) + ".json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
    QTemporaryDir dir_;
};

TEST_F(WhatsappTexts, FieldsAreFilledInTheCurrentLanguage) {
    EXPECT_EQ(fin::late_payment_text("Sara Alaoui", Money(450), "2024-10, 2024-11", "Centre Nour"),
              "Sara Alaoui doit 450,00 DH pour 2024-10, 2024-11. Centre Nour");
    EXPECT_EQ(fin::month_start_text("Sara Alaoui", "2024-12", Money(150), "05/12/2024", "Centre Nour"),
              "Sara Alaoui : 2024-12, 150,00 DH avant le 05/12/2024. Centre Nour");
    EXPECT_EQ(fin::absence_text("Sara Alaoui", 3, "Centre Nour"), "Sara Alaoui : 3 absences. Centre Nour");

    // Arabic: the count agrees with its noun, and a Latin name travels between direction marks
    // that the link encodes like any other character.
    i18n::set_language("ar");
    const QString text = fin::absence_text("سارة", 2, "مركز النور");
    EXPECT_TRUE(text.startsWith(QStringLiteral("سارة ")));
    EXPECT_TRUE(text.contains(QStringLiteral("غيابان")));
    const QString latin = fin::absence_text("Sara", 1, "مركز النور");
    EXPECT_TRUE(latin.startsWith(QStringLiteral("\u202ASara\u202C")));
    EXPECT_TRUE(fin::link("0612345678", latin)->contains(QStringLiteral("?text=%E2%80%AASara%E2%80%AC")));
}

}  // namespace
}  // namespace darsova::testing
