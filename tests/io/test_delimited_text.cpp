// Delimited text: the delimiter guessed from a sample, and records read with quoted fields that
// hold delimiters, doubled quotes and line breaks.
#include <gtest/gtest.h>

#include "darsova/foundation/errors.h"
#include "darsova/io/delimited_text.h"

namespace darsova::testing {
namespace {

namespace dt = io::delimited_text;

TEST(DelimitedText, TheDelimiterIsGuessedFromTheSample) {
    const struct {
        const char* sample;
        char16_t delimiter;
        char16_t quote;
    } cases[] = {
        // Addresses with commas do not outvote the semicolon that every line shows.
        {"nom;prenom;adresse\nAlaoui;Sara;12, rue des Fleurs\nBennani;Omar;5 avenue Hassan II\n", u';', u'"'},
        {"nom\tprenom\nAlaoui\tSara\n", u'\t', u'"'},
        {"nom,prenom\r\nAlaoui,Sara\r\n", u',', u'"'},
        // Quoted fields framed by the same candidate decide, here against a comma on every line.
        {"\"nom\";\"prenom, second\"\n\"Alaoui\";\"Sara, Lina\"\n", u';', u'"'},
        {"'nom';'prenom'\n'Alaoui';'Sara'\n", u';', u'\''},
        // Both consistent: the comma is preferred.
        {"a,b;c\nd,e;f\n", u',', u'"'},
        // One line without the semicolon among twenty-one: a share of 0.95 still qualifies.
        {"n;p\n1;2\n3;4\n5;6\n7;8\n9;10\n11;12\n13;14\n15;16\n17;18\n19;20\n21;22\n23;24\n25;26\n27;28\n29;"
         "30\n"
         "31;32\n33;34\n35;36\n37;38\nremarque seule\n",
         u';', u'"'},
    };
    for (const auto& c : cases) {
        const auto d = dt::detect(QString::fromUtf8(c.sample));
        ASSERT_TRUE(d) << c.sample;
        EXPECT_EQ(d->delimiter, QChar(c.delimiter)) << c.sample;
        EXPECT_EQ(d->quote, QChar(c.quote)) << c.sample;
    }
    EXPECT_FALSE(dt::detect(u"nom\nAlaoui\nBennani\n"));
    EXPECT_THROW(dt::read(QStringLiteral("nom\nAlaoui\n")), std::runtime_error);
}

TEST(DelimitedText, ALinePartlyInTheSampleIsNotCounted) {
    QString text = QStringLiteral("nom;prenom\n");
    while (text.size() < dt::SAMPLE_LENGTH) text += QStringLiteral("Alaoui;Sara\n");
    // A long last line whose beginning only is in the sample, without its semicolon.
    text += QString(300, QLatin1Char('x')) + QStringLiteral(";y\n");
    const auto d = dt::detect(QStringView(text).left(dt::SAMPLE_LENGTH), true);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->delimiter, QChar(u';'));
}

TEST(DelimitedText, QuotedFieldsHoldDelimitersQuotesAndLineBreaks) {
    const QString text = QStringLiteral(
        "nom;remarque;ville\r\n"
        "Alaoui;\"Allergie; voir \"\"fiche\"\"\r\nsuite de la remarque\";Fès\r\n"
        "\r\n"
        "Bennani;\"\";Rabat\n"
        "Chraibi;x\"y;\"Salé\" nord");
    const auto records = dt::parse(text, dt::Dialect{u';', u'"', false});
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[1].fields,
              (std::vector<QString>{"Alaoui", "Allergie; voir \"fiche\"\nsuite de la remarque", "Fès"}));
    EXPECT_EQ(records[1].first_line, 2);
    EXPECT_EQ(records[1].lines, 2);
    EXPECT_EQ(records[2].fields, (std::vector<QString>{""}));  // the blank line
    EXPECT_EQ(records[2].first_line, 4);
    EXPECT_EQ(records[3].fields, (std::vector<QString>{"Bennani", "", "Rabat"}));
    EXPECT_EQ(records[3].first_line, 5);
    // A quote inside a field is plain text; text after a closing quote is kept.
    EXPECT_EQ(records[4].fields, (std::vector<QString>{"Chraibi", "x\"y", "Salé nord"}));
    EXPECT_EQ(records[4].first_line, 6);
}

TEST(DelimitedText, ABlankAfterTheDelimiterIsSkippedWhenTheSampleSaysSo) {
    const auto d = dt::detect(u"\"nom\"; \"prenom\"\n\"Alaoui\"; \"Sara\"\n");
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->skip_initial_space);
    EXPECT_EQ(dt::parse(u"\"Alaoui\"; \"Sara\"", *d).at(0).fields, (std::vector<QString>{"Alaoui", "Sara"}));
}

TEST(DelimitedText, AQuoteLeftOpenIsRefusedWithItsLine) {
    try {
        dt::parse(u"nom;remarque\nAlaoui;ok\nBennani;\"jamais fermé\nChraibi;x\n",
                  dt::Dialect{u';', u'"', false});
        FAIL() << "expected a refusal";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), "errors.import_unclosed_quote");
        ASSERT_EQ(e.params().size(), 1u);
        EXPECT_EQ(e.params()[0].second.text(), "3");
    }
}

TEST(DelimitedText, WhiteSpaceAloneGivesNoRecord) {
    EXPECT_TRUE(dt::read(QStringLiteral(" \n\t\r\n")).empty());
    EXPECT_TRUE(dt::read(QString()).empty());
}

}  // namespace
}  // namespace darsova::testing
