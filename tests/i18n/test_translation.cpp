/*
 * Runs catalogue lookup, placeholder filling, language choice and loading against two small JSON
 * files written to a temporary directory, so the expected texts do not depend on the shipped
 * catalogues. The catalogue directory and the current language are state shared by the whole
 * process: the fixture points them at its own files before each test and puts them back
 * afterwards. Catalogues stay in memory once read, so a test that changes a file must set the
 * directory again before the change is seen.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"

namespace i18n = darsova::i18n;
using i18n::Params;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}
// The form a left-to-right value takes once filled into a text while Arabic is the language:
// between U+202A (left-to-right embedding) and U+202C (pop directional formatting). The marks are
// part of the string, so a comparison without them fails even though both print alike.
QString wrapped(const char* s) {
    return QChar(0x202A) + u(s) + QChar(0x202C);
}
// The number of an expanded count token carries other marks than a plain value: U+2067
// (right-to-left isolate) and U+2069 (pop directional isolate).
QString num(const char* s) {
    return QChar(0x2067) + u(s) + QChar(0x2069);
}

// The order of the entries matters for the last four: "dup.a" comes after the group "dup" and must
// win, while "dup2.a" comes before the group "dup2" and must lose. Sorting or regrouping them
// would change the expected results.
const char* const kFrench = R"({
  "greet": "Bonjour {name}",
  "only_fr": "Seulement {x}",
  "empty_ar": "Texte FR",
  "both_empty": "",
  "braces": "{{littéral}} {count}",
  "ratio": "{count} sur {max}",
  "positional": "n° {0}",
  "anonymous": "n° {}",
  "open": "a {x",
  "lone_close": "a } {x}",
  "spec": "{x:>5}",
  "empty_spec": "[{x:}]",
  "attribute": "{x.real}",
  "conversion": "{x!r}",
  "count_token": "{n:student}",
  "pay_of": "la paie de {name}",
  "fees_of": "De {month} : les frais",
  "world": "Le monde {name}",
  "dues": "{n} échéances",
  "year_of": "l’année {year}",
  "number": 42,
  "flag": true,
  "grp": {"sub": {"leaf": "Feuille {x}"}},
  "dup": {"a": "groupe"},
  "dup.a": "littéral",
  "dup2.a": "littéral",
  "dup2": {"a": "groupe"}
})";

// "only_fr", "dues" and "count_token" are left out on purpose for the tests: asking for them in
// Arabic must reach the French text. "count" and "pair" exist here alone.
const char* const kArabic = R"({
  "greet": "مرحبا {name}",
  "empty_ar": "",
  "both_empty": "",
  "grp": {"sub": {"leaf": "ورقة {x}"}},
  "count": "{n:student} في {g}",
  "count_ratio": "{n:student} من أصل {max}",
  "count_unknown": "{n:lion}",
  "pair": "{a} و {b}"
})";

class Translation : public ::testing::Test {
  protected:
    // The files are written before the directory is set, because choosing a language can already
    // load its catalogue.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        write("fr.json", kFrench);
        write("ar.json", kArabic);
        i18n::set_catalog_dir(dir_.path());
        i18n::set_language("fr");
    }
    // Runs before dir_ is destroyed, so the shared directory setting does not keep naming a
    // deleted folder. The directory goes back first: set_language may load a catalogue, and a test
    // can leave a changed or missing one in the temporary directory.
    void TearDown() override {
        i18n::set_catalog_dir(darsova::config::resource_dir() + "/i18n");
        i18n::set_language("fr");
    }
    // Replaces the whole file. The QFile closes when it goes out of scope, which flushes the
    // content, so a catalogue read after this call sees the complete text.
    void write(const QString& name, const QByteArray& content) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    void remove(const QString& name) { QFile::remove(dir_.filePath(name)); }

    // GoogleTest builds a new fixture object for each test, so files rewritten or removed by one
    // test never reach the next; the folder is deleted with the object.
    QTemporaryDir dir_;
};

struct TrCase {
    const char* lang;
    const char* key;
    Params params;
    QString expected;
};

TEST_F(Translation, LookupAndFillTable) {
    // Each row is one call of tr. Of two parameters with the same name the first is used: "Ali",
    // not "Omar". Arabic filling works in two stages, which "count_ratio" shows: with n = 3 the
    // token becomes the number and its noun, then the missing max leaves {max} as it stands. A
    // value holding any Latin text, such as "Groupe علي", is wrapped as a whole, while a purely
    // Arabic one is inserted bare.
    const TrCase cases[] = {
        // Lookup and fallbacks.
        {"fr", "greet", {{"name", "Ali"}}, u("Bonjour Ali")},
        {"fr", "grp.sub.leaf", {{"x", 1}}, u("Feuille 1")},
        {"fr", "number", {}, u("42")},
        {"fr", "flag", {}, u("true")},
        {"fr", "dup.a", {}, u("littéral")},  // the later of two equal flat keys wins
        {"fr", "dup2.a", {}, u("groupe")},
        {"fr", "both_empty", {}, u("both_empty")},
        {"fr", "no.such.key", {}, u("no.such.key")},
        {"fr", "no.such.key", {{"x", 1}}, u("no.such.key")},
        // Without parameters the template is returned exactly as stored.
        {"fr", "greet", {}, u("Bonjour {name}")},
        {"fr", "braces", {}, u("{{littéral}} {count}")},
        // Filling.
        {"fr", "braces", {{"count", 3}}, u("{littéral} 3")},
        {"fr", "greet", {{"name", "Ali"}, {"unused", 5}}, u("Bonjour Ali")},
        {"fr", "greet", {{"name", "Ali"}, {"name", "Omar"}}, u("Bonjour Ali")},
        {"fr", "ratio", {{"count", 20}, {"max", 20}}, u("20 sur 20")},
        {"fr", "empty_spec", {{"x", 7}}, u("[7]")},
        // Templates that cannot be filled come back unfilled.
        {"fr", "ratio", {{"count", 20}}, u("{count} sur {max}")},
        {"fr", "positional", {{"x", 1}}, u("n° {0}")},
        {"fr", "anonymous", {{"x", 1}}, u("n° {}")},
        {"fr", "open", {{"x", 1}}, u("a {x")},
        {"fr", "lone_close", {{"x", 1}}, u("a } {x}")},
        {"fr", "spec", {{"x", 1}}, u("{x:>5}")},
        {"fr", "attribute", {{"x", 1}}, u("{x.real}")},
        {"fr", "conversion", {{"x", 1}}, u("{x!r}")},
        {"fr", "count_token", {{"n", 3}}, u("{n:student}")},
        // Arabic: values isolated, count tokens expanded, French as the fallback.
        {"ar", "greet", {{"name", "Ali"}}, u("مرحبا ") + wrapped("Ali")},
        {"ar", "greet", {{"name", "علي"}}, u("مرحبا علي")},
        {"ar", "greet", {{"name", ""}}, u("مرحبا ")},
        {"ar", "greet", {}, u("مرحبا {name}")},
        {"ar", "grp.sub.leaf", {{"x", 20}}, u("ورقة ") + wrapped("20")},
        {"ar", "only_fr", {{"x", 5}}, u("Seulement ") + wrapped("5")},
        {"ar", "empty_ar", {}, u("Texte FR")},
        {"ar", "both_empty", {}, u("both_empty")},
        {"ar", "no.such.key", {{"x", 1}}, u("no.such.key")},
        {"ar", "count", {{"n", 3}, {"g", "Groupe علي"}}, num("3") + u(" تلاميذ في ") + wrapped("Groupe علي")},
        {"ar", "count", {{"n", "11"}, {"g", "فوج"}}, num("11") + u(" تلميذاً في فوج")},
        {"ar",
         "pair",
         {{"a", "EL-000001"}, {"b", "2026-2027"}},
         wrapped("EL-000001") + u(" و ") + wrapped("2026-2027")},
        // Unfilled in Arabic: count tokens already replaced, placeholders untouched.
        {"ar", "count_ratio", {{"n", 3}}, num("3") + u(" تلاميذ من أصل {max}")},
        {"ar", "count_unknown", {{"n", 3}}, u("{n:lion}")},
        {"ar", "count_token", {{"n", 1}}, u("تلميذ واحد")},  // the French fallback is expanded too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.key);
        // Set for each row, since the language is global and would otherwise carry over from the
        // row before.
        i18n::set_language(c.lang);
        EXPECT_EQ(i18n::tr(c.key, c.params), c.expected);
    }
}

// French elision of "de" before a placeholder: before a vowel, a mute h or a y sounded as a vowel;
// never before a consonant, a y sounded as one, a number, nor after a word ending in "de".
TEST_F(Translation, DeBeforeAVowelOrAMuteHBecomesDApostrophe) {
    const struct {
        const char* key;
        const char* value;
        const char* expected;
    } cases[] = {
        {"pay_of", "Amrani Kenza", "la paie d’Amrani Kenza"},
        {"pay_of", "Élise", "la paie d’Élise"},
        {"pay_of", "Hélène", "la paie d’Hélène"},
        {"pay_of", "Yves", "la paie d’Yves"},
        {"pay_of", "Ouazzani", "la paie d’Ouazzani"},
        {"pay_of", "Youssef", "la paie de Youssef"},
        {"pay_of", "Bennani", "la paie de Bennani"},
        {"pay_of", "1 500,00 DH", "la paie de 1 500,00 DH"},
        {"pay_of", "", "la paie de "},
        {"fees_of", "avril 2025", "D’avril 2025 : les frais"},
        {"fees_of", "mai 2025", "De mai 2025 : les frais"},
        {"world", "Amrani", "Le monde Amrani"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The value is passed under both names so that one loop serves every template; the name a
        // template does not use is ignored.
        EXPECT_EQ(i18n::tr(c.key, {{"name", u(c.value)}, {"month", u(c.value)}}), u(c.expected));
    }
}

// Counts are grouped by thousands in both languages, as the screens write them; a year is not.
TEST_F(Translation, CountsAreGroupedAndYearsAreNot) {
    const QString nbsp(QChar(0x00A0));
    EXPECT_EQ(i18n::tr("dues", {{"n", 10363}}), u("10") + nbsp + u("363 échéances"));
    EXPECT_EQ(i18n::tr("dues", {{"n", 999}}), u("999 échéances"));
    // The sign is not counted as a digit: -1250 splits into "-1" and "250". The year below has
    // four digits too and stays whole, so the size of the number alone does not decide the
    // grouping.
    EXPECT_EQ(i18n::tr("dues", {{"n", -1250}}), u("-1") + nbsp + u("250 échéances"));
    EXPECT_EQ(i18n::tr("year_of", {{"year", 2025}}), u("l’année 2025"));
    EXPECT_EQ(i18n::count_text(10363), u("10") + nbsp + u("363"));
    i18n::set_language("ar");
    // Grouped, then kept left to right inside the Arabic line (the French text as the fallback).
    EXPECT_EQ(i18n::tr("dues", {{"n", 10363}}),
              QChar(0x202A) + u("10") + nbsp + u("363") + QChar(0x202C) + u(" échéances"));
}

// A list in a sentence is joined with the language's own comma.
TEST_F(Translation, ListsAreJoinedWithTheLanguagesComma) {
    const QStringList months{u("avril 2025"), u("mai 2025")};
    EXPECT_EQ(i18n::list_join(months), u("avril 2025, mai 2025"));
    i18n::set_language("ar");
    EXPECT_EQ(i18n::list_join({u("أبريل"), u("ماي")}), u("أبريل، ماي"));
    // QString() equals any empty string here, so this does not tell a null result from an empty
    // one.
    EXPECT_EQ(i18n::list_join({}), QString());
}

TEST_F(Translation, LanguageChoice) {
    // An assertion that stops the test, because the lines below index the first two entries.
    ASSERT_EQ(i18n::supported().size(), 2u);
    EXPECT_EQ(i18n::supported()[0].first, u("fr"));
    EXPECT_EQ(i18n::supported()[0].second, u("Français"));
    EXPECT_EQ(i18n::supported()[1].first, u("ar"));
    EXPECT_EQ(i18n::supported()[1].second, u("العربية"));

    EXPECT_EQ(i18n::language(), u("fr"));
    EXPECT_FALSE(i18n::is_rtl());
    i18n::set_language("ar");
    EXPECT_EQ(i18n::language(), u("ar"));
    EXPECT_TRUE(i18n::is_rtl());
    for (const char* other : {"en", "", "AR", "ar "}) {
        // Going back to Arabic first makes the fall to French visible; otherwise French could
        // simply be left from the round before. Codes are matched exactly, so "AR" and "ar " count
        // as unknown.
        i18n::set_language("ar");
        i18n::set_language(other);
        EXPECT_EQ(i18n::language(), u("fr")) << other;
        EXPECT_FALSE(i18n::is_rtl()) << other;
    }
}

// Unlike a template that cannot be filled, which comes back as text, a count that is not a number
// throws out of tr. Numeric text such as "11" is accepted, as the table above shows.
TEST_F(Translation, CountTokenWithBadCountReachesTheCaller) {
    i18n::set_language("ar");
    EXPECT_THROW(i18n::tr("count", {{"n", "plusieurs"}, {"g", "x"}}), std::invalid_argument);
}

TEST_F(Translation, LabelPicksTheColumnOfTheLanguage) {
    EXPECT_EQ(i18n::label(u("Mathématiques"), u("الرياضيات")), u("Mathématiques"));
    EXPECT_EQ(i18n::label(u(""), u("الرياضيات")), u(""));
    // The language is looked up at each call, so the same two arguments now give the other column.
    i18n::set_language("ar");
    EXPECT_EQ(i18n::label(u("Mathématiques"), u("الرياضيات")), u("الرياضيات"));
    EXPECT_EQ(i18n::label(u("Mathématiques"), u("")), u("Mathématiques"));
    EXPECT_EQ(i18n::label(u(""), u("")), u(""));
}

// Keys are the full dotted paths of the leaves: "grp.sub.leaf" is listed, the group "grp.sub" is
// not. A key whose text is empty is still listed.
TEST_F(Translation, FlattenedKeys) {
    const auto keys = i18n::all_keys("ar");
    EXPECT_EQ(keys, (std::set<QString>{"greet", "empty_ar", "both_empty", "grp.sub.leaf", "count",
                                       "count_ratio", "count_unknown", "pair"}));
    EXPECT_TRUE(i18n::all_keys("fr").count("dup.a"));
    EXPECT_FALSE(i18n::all_keys("fr").count("grp.sub"));
}

TEST_F(Translation, MissingFileIsAnEmptyCatalogue) {
    remove("ar.json");
    // Setting the same path again still discards what was read, which is how the tests make a
    // changed file count.
    i18n::set_catalog_dir(dir_.path());
    EXPECT_TRUE(i18n::all_keys("ar").empty());
    i18n::set_language("ar");
    EXPECT_EQ(i18n::tr("greet", {{"name", "Ali"}}), u("Bonjour ") + wrapped("Ali"));
    EXPECT_EQ(i18n::tr("nothing"), u("nothing"));

    remove("fr.json");
    i18n::set_catalog_dir(dir_.path());
    // Arabic is still the language and neither file is left, so the lookup runs through both and
    // ends at the key itself.
    EXPECT_EQ(i18n::tr("greet", {{"name", "Ali"}}), u("greet"));
}

TEST_F(Translation, CataloguesAreReadOnce) {
    EXPECT_EQ(i18n::tr("greet", {{"name", "Ali"}}), u("Bonjour Ali"));
    write("fr.json", R"({"greet": "Salut {name}"})");
    write("ar.json", R"({"greet": "أهلا {name}"})");
    EXPECT_EQ(i18n::tr("greet", {{"name", "Ali"}}), u("Bonjour Ali"));
    // A file added after its language was found missing is not seen either.
    remove("ar.json");
    i18n::set_catalog_dir(dir_.path());
    // This call does the read that finds no file. Without it the file written next would be picked
    // up by the first use.
    EXPECT_TRUE(i18n::all_keys("ar").empty());
    write("ar.json", R"({"greet": "أهلا {name}"})");
    EXPECT_TRUE(i18n::all_keys("ar").empty());
}

TEST_F(Translation, BrokenCatalogueFailsAndIsTriedAgain) {
    // A file that exists but cannot be parsed must throw, whereas an absent one counts as an empty
    // catalogue.
    const QByteArray broken[] = {
        R"(["greet", "Bonjour"])",  // top level not an object
        R"("texte")",
        R"({"greet": "Bonjour")",         // truncated
        "{\"greet\": \"Bonjour \xff\"}",  // not UTF-8
        "",
    };
    for (const auto& content : broken) {
        SCOPED_TRACE(content.toStdString());
        write("ar.json", content);
        // Discards the repaired catalogue that the previous round loaded; without this the broken
        // content would never be read.
        i18n::set_catalog_dir(dir_.path());
        EXPECT_THROW(i18n::all_keys("ar"), std::exception);
        EXPECT_THROW(i18n::set_language("ar"), std::exception);
        EXPECT_EQ(i18n::language(), u("ar"));  // already changed when loading fails
        EXPECT_THROW(i18n::tr("greet"), std::exception);
        // Nothing was cached: once the file is repaired the next use reads it.
        write("ar.json", R"({"greet": "أهلا {name}"})");
        EXPECT_EQ(i18n::tr("greet"), u("أهلا {name}"));
        // Starts the next round from French, so that finding "ar" after the failed set_language
        // proves that very call changed the language.
        i18n::set_language("fr");
    }
}

}  // namespace
