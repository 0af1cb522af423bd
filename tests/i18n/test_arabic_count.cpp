/*
 * Checks how a count and a noun become an Arabic phrase, and how tokens inside a sentence are
 * replaced by such phrases. The phrase tables fix the grammar first, then the noun table itself is
 * checked, then the refusals, and last the expansion of whole texts. Expansion is expected to give
 * the same wording and the same error on a bad count as a direct call, but it leaves a token it
 * cannot resolve in the text instead of failing. The tests share no state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "darsova/i18n/arabic_count.h"

namespace ac = darsova::i18n::arabic_count;
using darsova::i18n::Params;
using darsova::i18n::Value;

namespace {

// The written number sits between RIGHT-TO-LEFT ISOLATE and POP DIRECTIONAL ISOLATE.
QString num(const char* digits) {
    // The marks are part of the string, so num("3") is three characters long and an expected value
    // without them would not compare equal. A minus sign goes inside the pair with its digits.
    return QChar(0x2067) + QString::fromUtf8(digits) + QChar(0x2069);
}
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The count is a Value so that one table can mix integers, doubles, decimals and text. An empty
// gender leaves the choice to the noun, which then uses its first listed one.
struct PhraseCase {
    Value n;
    const char* noun;
    const char* gender;
    QString expected;
};

// Zero, one and two are written in words, without digits. From three on, the last two digits
// choose the form: 03 to 10 take the plural, 11 to 99 the accusative, and 00, 01 and 02 the
// singular. So 103 gives the plural and 1 011 the accusative. Negative counts take the accusative
// whatever their digits. Fractions are cut toward zero before the choice: 2.9 becomes the dual,
// and 109.99 is read as 109, whose 09 gives the plural.
TEST(ArabicCount, PhraseTable) {
    const QString sg = u("تلميذ"), pl = u("تلاميذ"), acc = u("تلميذاً");
    const PhraseCase cases[] = {
        {0, "student", "", u("لا يوجد تلاميذ")},
        {1, "student", "", u("تلميذ واحد")},
        {1, "student", "f", u("تلميذة واحدة")},
        {2, "student", "", u("تلميذان")},
        {2, "student", "f", u("تلميذتان")},
        {3, "student", "", num("3") + ' ' + pl},
        {10, "student", "", num("10") + ' ' + pl},
        {11, "student", "", num("11") + ' ' + acc},
        {99, "student", "", num("99") + ' ' + acc},
        {100, "student", "", num("100") + ' ' + sg},
        {101, "student", "", num("101") + ' ' + sg},
        {102, "student", "", num("102") + ' ' + sg},
        {103, "student", "", num("103") + ' ' + pl},
        {110, "student", "", num("110") + ' ' + pl},
        {111, "student", "", num("111") + ' ' + acc},
        {1000, "student", "", num("1 000") + ' ' + sg},
        {1001, "student", "", num("1 001") + ' ' + sg},
        {1002, "student", "", num("1 002") + ' ' + sg},
        {1011, "student", "", num("1 011") + ' ' + acc},
        {1234, "student", "", num("1 234") + ' ' + acc},
        {1234567, "student", "", num("1 234 567") + ' ' + acc},
        {-1, "student", "", num("-1") + ' ' + acc},
        {-1234, "student", "", num("-1 234") + ' ' + acc},
        {std::numeric_limits<long long>::min(), "student", "", num("-9 223 372 036 854 775 808") + ' ' + acc},
        // Gender: a gender the noun does not have falls back to its first listed one.
        {3, "session", "m", num("3") + ' ' + u("حصص")},
        {1, "session", "", u("حصة واحدة")},
        {1, "driver", "f", u("سائق واحد")},
        {0, "female", "", u("لا يوجد إناث")},
        {1, "parent", "", u("ولي أمر واحد")},
        {12, "teacher", "f", num("12") + ' ' + u("أستاذةً")},
        // Counts that are not plain whole numbers.
        {3.7, "student", "", num("3") + ' ' + pl},
        {-3.7, "student", "", num("-3") + ' ' + acc},
        {2.9, "student", "", u("تلميذان")},
        {darsova::Decimal::from_mantissa(10999, 2), "student", "", num("109") + ' ' + pl},
        {"12", "student", "", num("12") + ' ' + acc},
        {" +5 \t", "student", "", num("5") + ' ' + pl},
        {"-1", "student", "", num("-1") + ' ' + acc},
        {u("٣"), "student", "", num("3") + ' ' + pl},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since all rows share one assertion.
        SCOPED_TRACE(c.n.text().toStdString() + " " + c.noun + " " + c.gender);
        EXPECT_EQ(ac::count_phrase(c.n, QString::fromUtf8(c.noun), QString::fromUtf8(c.gender)), c.expected);
    }
}

TEST(ArabicCount, EveryNounHasItsFiveFormsPerGender) {
    // Adding or removing a noun means changing this number too.
    EXPECT_EQ(std::size(ac::NOUNS), 22u);
    for (const auto& noun : ac::NOUNS) {
        SCOPED_TRACE(noun.key);
        // An assertion rather than an expectation: the count bounds the loop below, so a wrong one
        // must stop the test before it indexes the genders.
        ASSERT_TRUE(noun.gender_count == 1 || noun.gender_count == 2);
        for (std::size_t g = 0; g < noun.gender_count; ++g) {
            const auto& f = noun.genders[g].forms;
            // Trimming makes a form of spaces alone count as missing.
            for (const char* form : {f.singular, f.dual, f.plural, f.accusative, f.one})
                EXPECT_FALSE(u(form).trimmed().isEmpty());
            EXPECT_TRUE(noun.genders[g].gender == 'm' || noun.genders[g].gender == 'f');
        }
        // The order matters because the first gender is the default: an empty gender gives the
        // masculine "student" in PhraseTable only while 'm' comes first.
        if (noun.gender_count == 2) {
            EXPECT_EQ(noun.genders[0].gender, 'm');
            EXPECT_EQ(noun.genders[1].gender, 'f');
        }
    }
}

TEST(ArabicCount, UnknownNounIsRefusedBeforeTheCountIsRead) {
    try {
        // Both arguments are wrong, and "abc" alone would raise the same exception type. Only the
        // message, which names the noun, shows which check ran first.
        ac::count_phrase(u("abc"), u("lion"));
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "nom inconnu : lion");
    }
    EXPECT_THROW(ac::form(u("lion"), {}), std::invalid_argument);
}

TEST(ArabicCount, CountsThatAreNoWholeNumberAreRefused) {
    // Text is held to a stricter rule than numbers: "1.5" is refused while the double 3.7 is cut
    // to 3. A doubled no-break space is refused, though a single one between groups is read in
    // ExpandTable. The twenty-digit text and 1e30 are both beyond the range of a 64-bit integer.
    const Value bad[] = {
        u("abc"),     u(""),
        u("   "),     u("1.5"),
        u("1 000"),   u("1\u00A0\u00A0000"),
        u("1,0"),     u("+"),
        u("--1"),     u("99999999999999999999"),
        Value(),      QDate(2024, 9, 5),
        std::nan(""), std::numeric_limits<double>::infinity(),
        1e30,
    };
    for (const auto& v : bad) {
        SCOPED_TRACE(v.text().toStdString());
        EXPECT_THROW(ac::count_phrase(v, u("student")), std::invalid_argument);
    }
}

struct ExpandCase {
    const char* text;
    Params params;
    QString expected;
};

// A token is a parameter name, a noun and an optional gender, with no spaces. An unknown gender
// letter leaves the token as it stands, unlike a valid gender that the noun lacks, which falls
// back in PhraseTable. Grouped text is read as one number before the form is chosen: 10 360 ends
// in 60 and takes the accusative, 1 000 000 ends in 00 and takes the singular.
TEST(ArabicCount, ExpandTable) {
    const ExpandCase cases[] = {
        {"{n:student}", {{"n", 3}}, num("3") + u(" تلاميذ")},
        {"{n:student:f}", {{"n", 1}}, u("تلميذة واحدة")},
        {"{n:student:m}", {{"n", 2}}, u("تلميذان")},
        {"{n:student}", {{"n", "12"}}, num("12") + u(" تلميذاً")},
        // A count grouped as the screens show it (no-break spaces) reads as its number.
        {"{n:student}", {{"n", u("10\u00A0360")}}, num("10 360") + u(" تلميذاً")},
        {"{n:student}", {{"n", u("1\u202F000\u00A0000")}}, num("1 000 000") + u(" تلميذ")},
        // Tokens that cannot be resolved stay exactly as written.
        {"{n:student:x}", {{"n", 3}}, u("{n:student:x}")},
        {"{n:student:mf}", {{"n", 3}}, u("{n:student:mf}")},
        {"{n: student}", {{"n", 3}}, u("{n: student}")},
        {"{n:student: f}", {{"n", 3}}, u("{n:student: f}")},
        {"{n:lion}", {{"n", 3}}, u("{n:lion}")},
        {"{k:student}", {{"n", 3}}, u("{k:student}")},
        {"{n}", {{"n", 3}}, u("{n}")},
        // Several tokens on different parameters, and text around them kept.
        {"لدينا {n:student} و{m:teacher:f}.",
         {{"n", 3}, {"m", 11}},
         u("لدينا ") + num("3") + u(" تلاميذ و") + num("11") + u(" أستاذةً.")},
        {"{n:day}{n:day}", {{"n", 0}}, u("لا يوجد أياملا يوجد أيام")},
        // A replacement is not scanned again, and a token inside braces is still found.
        {"{{n:month}}", {{"n", 2}}, u("{شهران}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ac::expand(u(c.text), c.params), c.expected);
    }
}

// The noun is known here, so the error from reading the count reaches the caller instead of
// leaving the token in place.
TEST(ArabicCount, ExpandPassesOnABadCount) {
    EXPECT_THROW(ac::expand(u("{n:student}"), {{"n", "beaucoup"}}), std::invalid_argument);
    // An unresolvable token never fails, whatever its parameter holds.
    EXPECT_EQ(ac::expand(u("{n:lion}"), {{"n", "beaucoup"}}), u("{n:lion}"));
}

}  // namespace
