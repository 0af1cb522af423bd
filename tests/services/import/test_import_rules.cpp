// The reading rules of an import file's cells: headers, normalisation, sex, birth dates,
// transport and relation words.
#include <gtest/gtest.h>

#include "darsova/services/import/cell_rules.h"

namespace darsova::testing {
namespace {

namespace imp = services::import;

// The padded, upper-case " PRÉNOM " is recognised, while a doubled blank inside a header defeats
// the match: norm() keeps inner blanks as typed, as the Normalisation test pins.
TEST(ImportRules, HeadersAreRecognisedWhateverTheirCaseAndAccents) {
    const struct {
        const char* header;
        const char* field;  // nullptr: not recognised
    } cases[] = {
        {"Nom", "nom"},
        {" PRÉNOM ", "prenom"},
        {"Prenom", "prenom"},
        {"Nom élève", "nom"},
        {"TÉLÉPHONE", "telephone"},
        {"École", "etablissement"},
        {"Date naissance", "naissance"},
        {"Date de naissance", "naissance"},
        {"Date  de naissance", nullptr},  // a doubled blank
        {"date_de_naissance", nullptr},
        {"Tel parent", "telephone_parent"},
        {"CIN", "cin_parent"},
        {"Lien", "relation"},
        {"Hay", "quartier"},
        {"Remarques", nullptr},
    };
    for (const auto& c : cases) {
        const auto field = imp::canon(QString::fromUtf8(c.header));
        // A null expected field means canon() must come back empty. The branch is needed because
        // QString::fromUtf8(nullptr) gives a null string, which is not the same as no result.
        if (c.field)
            EXPECT_EQ(field, QString::fromUtf8(c.field)) << c.header;
        else
            EXPECT_FALSE(field) << c.header;
    }
}

// The headers the dialog shows staff, in either language, are the ones read; Arabic ones also
// without their hamza.
TEST(ImportRules, EveryShownHeaderIsRecognisedInBothLanguages) {
    // Fixes the size of the header table, so adding or removing a shown header means updating this
    // number too.
    ASSERT_EQ(imp::shown_headers().size(), 14u);
    for (const auto& h : imp::shown_headers()) {
        EXPECT_EQ(imp::canon(QString::fromUtf8(h.fr)), QString::fromUtf8(h.field)) << h.fr;
        EXPECT_EQ(imp::canon(QString::fromUtf8(h.ar)), QString::fromUtf8(h.field)) << h.ar;
    }
    // "ولي الأمر" alone is refused as a header, though relation_code() accepts the same words as a
    // cell value and gives TUTEUR.
    const struct {
        const char* header;
        const char* field;
    } cases[] = {{"النسب", "nom"},         {"الاسم", "prenom"},        {" تاريخ الازدياد ", "naissance"},
                 {"الاسم العائلي", "nom"}, {"الاسم الشخصي", "prenom"}, {"اسم ولي الامر", "prenom_parent"},
                 {"ولي الأمر", nullptr}};
    for (const auto& c : cases) {
        const auto field = imp::canon(QString::fromUtf8(c.header));
        if (c.field)
            EXPECT_EQ(field, QString::fromUtf8(c.field)) << c.header;
        else
            EXPECT_FALSE(field) << c.header;
    }
    // Checking the start of the list pins the order of its first names and the Arabic comma
    // between them, and leaves the later names free to change.
    EXPECT_TRUE(
        imp::shown_header_list("ar").startsWith(QStringLiteral("النسب، الاسم، الجنس، تاريخ الازدياد")));
    EXPECT_TRUE(
        imp::shown_header_list("fr").startsWith(QStringLiteral("nom, prénom, sexe, date de naissance")));
}

TEST(ImportRules, Normalisation) {
    EXPECT_EQ(imp::norm(QStringLiteral("  Prénom ")), "prenom");
    // Alef with and without hamza must fold to the same text, which lets "اسم ولي الامر" above
    // match its header.
    EXPECT_EQ(imp::norm(QStringLiteral("أب")), imp::norm(QStringLiteral("اب")));
    EXPECT_EQ(imp::norm(QStringLiteral("ﬁn ＡＢ")), "fin ab");  // ligature and full-width letters
    EXPECT_EQ(imp::norm(QStringLiteral("Hay  Salam")), "hay  salam");
}

TEST(ImportRules, BirthDates) {
    const QDate may3(2010, 5, 3);
    // A time after the date is dropped, and outer blanks are ignored.
    for (const char* value : {"3/5/2010", "03/05/2010", "2010-05-03", "03-05-2010", "03.05.2010",
                              " 03/05/2010 ", "2010-05-03 00:00:00", "03/05/2010 10:30"})
        EXPECT_EQ(imp::parse_date(QString::fromUtf8(value)), may3) << value;
    // A blank cell is a missing date and gives nullopt; text that cannot be read throws. Callers
    // can thus tell an absent date from a bad one.
    EXPECT_EQ(imp::parse_date(QString()), std::nullopt);
    EXPECT_EQ(imp::parse_date(QStringLiteral("   ")), std::nullopt);
    // "3/5/2010" is read on its own but refused once a time follows, whereas "03/05/2010 10:30"
    // passes. "31/02/2010" has the right shape but names no real day.
    for (const char* value :
         {"03/05/10", "31/02/2010", "2010/05/03", "40301", "3/5/2010 10:30", "00/05/2010"})
        EXPECT_THROW(imp::parse_date(QString::fromUtf8(value)), std::invalid_argument) << value;
}

// Digits beyond the Basic Multilingual Plane (mathematical bold, two UTF-16 units each) are read
// as one digit each, never as two halves of no value.
TEST(ImportRules, BirthDateDigitsAreReadByCodePoint) {
    // "7/3/𝟗23" has a year of three digits that takes four UTF-16 units, so counting units instead
    // of code points would let it through as a four-digit year.
    const struct {
        const char* value;
        QDate date;  // invalid: unreadable
    } cases[] = {
        {"7/3/𝟗235", QDate(9235, 3, 7)},
        {"𝟎𝟑/𝟎𝟓/𝟐𝟎𝟏𝟎", QDate(2010, 5, 3)},
        {"𝟐𝟎𝟏𝟎-𝟎𝟓-𝟎𝟑 00:00", QDate(2010, 5, 3)},
        {"٠٣/٠٥/٢٠١٠", QDate(2010, 5, 3)},
        {"𝟑𝟏/𝟎𝟐/𝟐𝟎𝟏𝟎", QDate()},
        {"7/3/𝟗23", QDate()},
    };
    for (const auto& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        // A default-constructed QDate is invalid, which is how the table marks the values that
        // must throw.
        if (c.date.isValid()) {
            EXPECT_EQ(imp::parse_date(value), c.date) << c.value;
        } else {
            EXPECT_THROW(imp::parse_date(value), std::invalid_argument) << c.value;
        }
    }
}

TEST(ImportRules, SexAndTransport) {
    for (const char* v : {"F", "Féminin", "fille", "female", "أنثى", "انثى"})
        EXPECT_EQ(imp::sex_code(QString::fromUtf8(v)), "F") << v;
    for (const char* v : {"M", "Masculin", "Garçon", "male", "ذكر"})
        EXPECT_EQ(imp::sex_code(QString::fromUtf8(v)), "M") << v;
    // An empty cell gets no code, so sex has no default, unlike the relation, where empty means
    // PERE.
    for (const char* v : {"H", "Homme", ""}) EXPECT_FALSE(imp::sex_code(QString::fromUtf8(v))) << v;
    for (const char* v : {"Oui", "OUI", "o", "1", "yes", "نعم"})
        EXPECT_TRUE(imp::asks_transport(QString::fromUtf8(v))) << v;
    // Words outside the accepted list, "True" among them, count as no and raise no error.
    for (const char* v : {"non", "x", "", "True"})
        EXPECT_FALSE(imp::asks_transport(QString::fromUtf8(v))) << v;
}

// "Grand-mère" contains an accepted word and is still refused: the whole cell has to match.
TEST(ImportRules, OnlyKnownRelationWordsAreAccepted) {
    const struct {
        const char* value;
        const char* code;  // nullptr: refused
    } cases[] = {
        {"", "PERE"},       {"Père", "PERE"},        {"pere", "PERE"},
        {"Mère", "MERE"},   {"TUTEUR", "TUTEUR"},    {"أم", "MERE"},
        {"أب", "PERE"},     {"ولي الأمر", "TUTEUR"}, {"Grand-mère", nullptr},
        {"Maman", nullptr}, {"Oncle", nullptr},
    };
    for (const auto& c : cases) {
        const auto code = imp::relation_code(QString::fromUtf8(c.value));
        if (c.code)
            EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.value;
        else
            EXPECT_FALSE(code) << c.value;
    }
    // The text is searched for sample words in both scripts, so their order and separators are not
    // fixed here.
    const QString accepted = imp::accepted_relations();
    for (const char* word : {"père", "mère", "tuteur", "أم"})
        EXPECT_TRUE(accepted.contains(QString::fromUtf8(word)));
}

}  // namespace
}  // namespace darsova::testing
