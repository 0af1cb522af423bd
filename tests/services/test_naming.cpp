/*
 * Exercises the naming functions that pick group letters, clean names and abbreviations into
 * tokens, and compose display names. Each test is mostly a table of inputs and expected texts run
 * through one function in a loop, with the failing input printed where it helps. Refused inputs go
 * through refusal, which turns a thrown BusinessError into a key and field that can be compared
 * like any value. The tests share no changing state and need no database, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <set>

#include "darsova/foundation/errors.h"
#include "darsova/services/naming.h"

namespace darsova {
namespace {

using namespace services::naming;

// Holds the spaces on both sides of the dash, so expectations join parts with it and add none of
// their own.
const QString kEnDash = QStringLiteral(" \u2013 ");

// The key and field of the business error that fn raises.
template <class Fn>
std::pair<QString, QString> refusal(Fn&& fn) {
    // Only BusinessError is caught: any other exception leaves this helper and fails the test
    // under its own name.
    try {
        fn();
    } catch (const darsova::BusinessError& e) {
        // Some errors name no field, so the parameter is tested for none before its text is read.
        return {e.key(), e.param("field").is_none() ? QString() : e.param("field").text()};
    }
    // Reached when fn raises nothing. The marker matches no expected key, so a missing refusal
    // shows up as a plain mismatch.
    return {QStringLiteral("<none>"), QString()};
}

TEST(NamingTest, LetterSequenceRunsFromAToZz) {
    std::vector<QString> letters;
    for (const QString& l : letter_sequence()) letters.push_back(l);
    // 26 single letters plus 26 * 26 pairs make 702. A pair stands at 26 + 26 * first + second,
    // counting from A = 0: BA is 26 + 26 + 0 = 52 and ZZ is 26 + 650 + 25 = 701.
    ASSERT_EQ(letters.size(), 702u);
    EXPECT_EQ(letters[0], "A");
    EXPECT_EQ(letters[25], "Z");
    EXPECT_EQ(letters[26], "AA");
    EXPECT_EQ(letters[27], "AB");
    EXPECT_EQ(letters[51], "AZ");
    EXPECT_EQ(letters[52], "BA");
    EXPECT_EQ(letters[701], "ZZ");
    // A set drops repeats, so an equal size proves that all the letters differ, including those
    // not checked above.
    EXPECT_EQ(std::set<QString>(letters.begin(), letters.end()).size(), 702u);
}

TEST(NamingTest, NextFreeLetter) {
    std::set<QString> singles;
    for (char c = 'A'; c <= 'Z'; ++c) singles.insert(QString(QChar(c)));
    std::set<QString> singles_and_aa = singles;
    singles_and_aa.insert("AA");
    // The lowest gap wins, not the letter after the highest: with A, B and D used the answer is C.
    // Pairs start only once A to Z are all taken.
    const struct {
        std::set<QString> used;
        QString expected;
    } cases[] = {
        {{}, "A"},       {{"A", "B", "D"}, "C"}, {{"a"}, "A"},  // letter case counts
        {singles, "AA"}, {singles_and_aa, "AB"},
    };
    for (const auto& c : cases) EXPECT_EQ(next_free_letter(c.used), c.expected);

    // Filled from the sequence itself, so that nothing is left to hand out and the call must
    // refuse.
    std::set<QString> all;
    for (const QString& l : letter_sequence()) all.insert(l);
    EXPECT_EQ(refusal([&] { next_free_letter(all); }).first, "errors.no_letter_available");
}

// Accents go, separators split the text into words, and each word gets a capital first letter
// while its other letters keep their case: o'brask-ILAN splits into o, brask and ILAN, giving
// OBraskILAN.
TEST(NamingTest, NormalizeToken) {
    const struct {
        std::optional<QString> value;
        QString expected;
    } cases[] = {
        {QStringLiteral("  kéltis de vorane  "), "KeltisDeVorane"},
        {QStringLiteral("o'brask-ILAN"), "OBraskILAN"},
        {QStringLiteral("mcALLOR"), "McALLOR"},
        {QStringLiteral("---"), ""},
        {std::nullopt, ""},
        {QStringLiteral("\uFB01nn ø"), "Finn"},  // the ligature becomes f and i; ø separates words
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalize_token(c.value), c.expected) << c.value.value_or("<none>").toStdString();
    EXPECT_EQ(refusal([] { normalize_token(QStringLiteral("عمر")); }).first, "errors.latin_name_required");
}

// Unlike normalize_token, separators are dropped without capitalising what follows, and a
// lower-case start stays: m² gives m2.
TEST(NamingTest, NormalizeAbbreviation) {
    const struct {
        QString value;
        QString expected;
    } cases[] = {
        {" S.V.T ", "SVT"},
        {"Phys-Chim", "PhysChim"},
        {"Éco 2", "Eco2"},
        {"m\u00B2", "m2"},
        {"\uFF2D\uFF41\uFF54\uFF48", "Math"},  // full-width letters
        {"Math", "Math"},                      // letter case kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalize_abbreviation(c.value), c.expected) << c.value.toStdString();

    // The Arabic check looks at the cleaned text, and its error names no field. Text that cleaning
    // empties, such as dots and hyphens, is refused just like a missing value.
    const struct {
        std::optional<QString> value;
        QString key;
        QString field;
    } refused[] = {
        {std::nullopt, "errors.field_required", "abreviation"},
        {QStringLiteral("  .-  "), "errors.field_required", "abreviation"},
        {QStringLiteral("رياضيات"), "errors.latin_abbreviation_required", ""},
        // Presentation forms become Arabic letters once cleaned.
        {QStringLiteral("\uFEE3\uFEEE"), "errors.latin_abbreviation_required", ""},
        // Vowel marks are combining characters: nothing is left, nothing Arabic either.
        {QStringLiteral("\u064E\u0650"), "errors.field_required", "abreviation"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(refusal([&] { normalize_abbreviation(c.value); }), std::make_pair(c.key, c.field));
}

// A Latin name gives the same token as normalize_token, while an Arabic one keeps its script with
// the pieces joined. A missing or blank name gives an empty token here, where teacher_display_name
// refuses a blank one.
TEST(NamingTest, TeacherToken) {
    EXPECT_EQ(teacher_token(QStringLiteral("  kéltis de vorane ")), "KeltisDeVorane");
    EXPECT_EQ(teacher_token(QStringLiteral(" بن - عَلي ")), "بنعلي");  // spaces, hyphen and vowel mark go
    EXPECT_EQ(teacher_token(std::nullopt), "");
    EXPECT_EQ(teacher_token(QStringLiteral("   ")), "");
    // Presentation forms are not Arabic for the first test, and are once cleaned.
    EXPECT_EQ(refusal([] { teacher_token(QStringLiteral("\uFEE3\uFEEE")); }).first,
              "errors.latin_name_required");
}

// Upper-casing may lengthen the text (straße becomes STRASSE) and keeps accents, unlike the
// tokens.
TEST(NamingTest, TeacherDisplayName) {
    const struct {
        QString value;
        QString expected;
    } cases[] = {
        {"  de   vorane  ", "DE VORANE"},         {"kéltis", "KÉLTIS"}, {"straße", "STRASSE"},
        {"de\u00A0\tvorane", "DE VORANE"},         // every kind of white space collapses
        {"بن   علي kéltis", "بن علي kéltis"},      // Arabic present: Latin letters stay as typed
        {"\uFEE3\uFEEE abc", "\uFEE3\uFEEE ABC"},  // presentation forms are not Arabic here
    };
    for (const auto& c : cases) EXPECT_EQ(teacher_display_name(c.value), c.expected) << c.value.toStdString();
    EXPECT_EQ(refusal([] { teacher_display_name(QStringLiteral(" \t ")); }),
              std::make_pair(QString("errors.field_required"), QString("nom")));
}

TEST(NamingTest, GroupDisplayName) {
    EXPECT_EQ(group_display_name("C", QStringLiteral(" N2 "), QStringLiteral("Sciences   physiques"),
                                 QStringLiteral("kéltis")),
              "Groupe C" + kEnDash + "N2" + kEnDash + "Sciences physiques" + kEnDash + "KÉLTIS");
    // Spelt out in full, so that the separator is also checked without kEnDash.
    EXPECT_EQ(group_display_name("A", QStringLiteral("1AC"), QStringLiteral("Mathématiques"),
                                 QStringLiteral("kéltis")),
              QStringLiteral("Groupe A \u2013 1AC \u2013 Mathématiques \u2013 KÉLTIS"));
    // Inner spaces of the level code stay; the letter is used exactly as passed.
    EXPECT_EQ(group_display_name(" b", QStringLiteral("N 2"), QStringLiteral("Math"), QStringLiteral("x")),
              "Groupe  b" + kEnDash + "N 2" + kEnDash + "Math" + kEnDash + "X");

    // A blank subject is reported under niveau, just as a missing level is; only the teacher's
    // name is reported under nom.
    const struct {
        std::optional<QString> level, subject, teacher;
        QString field;
    } refused[] = {
        {QStringLiteral("N2"), QStringLiteral("   "), QStringLiteral("kéltis"), "niveau"},
        {std::nullopt, QStringLiteral("Math"), QStringLiteral("kéltis"), "niveau"},
        {QStringLiteral("N2"), QStringLiteral("Math"), QStringLiteral("   "), "nom"},
        {QStringLiteral(""), QStringLiteral("Math"), QStringLiteral(""), "niveau"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(refusal([&] { group_display_name("A", c.level, c.subject, c.teacher); }),
                  std::make_pair(QString("errors.field_required"), c.field));
}

}  // namespace
}  // namespace darsova
