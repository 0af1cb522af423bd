// The shipped catalogues: both languages hold the same keys, every text is non-empty, and the
// placeholders of a key name the same parameters in both languages.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>
#include <set>

#include "darsova/config.h"
#include "darsova/i18n/arabic_count.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "i18n/visual_order.h"

namespace i18n = darsova::i18n;
using darsova::testing::visual_rtl;

namespace {

class Catalog : public ::testing::Test {
  protected:
    void SetUp() override { i18n::set_catalog_dir(darsova::config::resource_dir() + "/i18n"); }
    void TearDown() override { i18n::set_language("fr"); }

    // The text of key in lang exactly as stored (no parameters: nothing is filled).
    static QString raw(const QString& lang, const QString& key) {
        i18n::set_language(lang);
        return i18n::tr(key);
    }
};

struct Placeholder {
    QString name;
    QString noun;  // set for an Arabic count token
};

std::vector<Placeholder> placeholders(QString text) {
    text.remove(QStringLiteral("{{")).remove(QStringLiteral("}}"));
    static const QRegularExpression field(QStringLiteral(R"(\{([^{}:]*)(?::([^{}]*))?\})"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    std::vector<Placeholder> out;
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1), m.captured(2).section(u':', 0, 0)});
    }
    return out;
}

std::set<QString> names(const std::vector<Placeholder>& ps) {
    std::set<QString> out;
    for (const auto& p : ps) out.insert(p.name);
    return out;
}

TEST_F(Catalog, BothLanguagesHaveTheSameKeys) {
    const auto fr = i18n::all_keys("fr");
    const auto ar = i18n::all_keys("ar");
    ASSERT_FALSE(fr.empty());
    for (const auto& k : fr) EXPECT_TRUE(ar.count(k)) << "missing in ar.json: " << k.toStdString();
    for (const auto& k : ar) EXPECT_TRUE(fr.count(k)) << "missing in fr.json: " << k.toStdString();
}

TEST_F(Catalog, KeysTheProgramUsesExist) {
    const char* used[] = {
        "app.name",
        "errors.amount_must_be_positive",
        "errors.currency_locked",
        "errors.field_required",
        "errors.invalid_amount",
        "errors.invalid_status",
        "errors.not_found",
        "errors.permission_denied",
        "errors.unexpected",
    };
    for (const char* lang : {"fr", "ar"}) {
        const auto keys = i18n::all_keys(lang);
        for (const char* k : used) EXPECT_TRUE(keys.count(k)) << lang << ": " << k;
    }
}

TEST_F(Catalog, TextsAreFilledAndNameTheSameParameters) {
    for (const auto& key : i18n::all_keys("fr")) {
        SCOPED_TRACE(key.toStdString());
        const QString fr = raw("fr", key), ar = raw("ar", key);
        EXPECT_FALSE(fr.trimmed().isEmpty());
        EXPECT_FALSE(ar.trimmed().isEmpty());
        EXPECT_NE(fr, key) << "empty French text";
        EXPECT_NE(ar, key) << "empty Arabic text";

        const auto fr_ph = placeholders(fr), ar_ph = placeholders(ar);
        for (const auto& p : fr_ph)
            EXPECT_TRUE(p.noun.isEmpty()) << "count token in French: " << p.noun.toStdString();
        for (const auto& p : ar_ph) {
            if (!p.noun.isEmpty()) {
                EXPECT_TRUE(i18n::arabic_count::is_noun(p.noun)) << p.noun.toStdString();
            }
        }
        EXPECT_EQ(names(fr_ph), names(ar_ph));

        // Filled with a value for each parameter, no placeholder is left in either language.
        i18n::Params params;
        for (const auto& n : names(fr_ph)) params.emplace_back(n, 3);
        if (params.empty()) continue;
        for (const char* lang : {"fr", "ar"}) {
            i18n::set_language(lang);
            const QString filled = i18n::strip_bidi(i18n::tr(key, params));
            EXPECT_TRUE(placeholders(filled).empty()) << lang << ": " << filled.toStdString();
        }
    }
}

// Left-to-right values (amounts, numbers, codes, Latin names) given as parameters are kept apart
// by the marks around each one only when an Arabic word stands between them: separated by
// punctuation alone, two of them would join into one left-to-right run and read in the wrong
// order ("Reste : 3 — 1 630,50 DH échéances"). Every Arabic text must show its values in the
// order it names them, read from right to left.
TEST_F(Catalog, ArabicTextsShowLeftToRightValuesInTheirOrder) {
    // Values meant to read as one left-to-right unit (a time range, seats taken of a group's
    // size), and line numbers followed by reasons that are always Arabic sentences.
    const std::set<QString> apart = {"errors.conflict_group",       "errors.conflict_room",
                                     "errors.conflict_teacher",     "groups.full_message",
                                     "groups.detail_line",          "errors.import_line_failed",
                                     "students.import_line_reasons"};
    i18n::set_language("ar");
    for (const auto& key : i18n::all_keys("ar")) {
        if (apart.count(key)) continue;
        const auto ph = placeholders(raw("ar", key));
        // Each parameter as a distinct Latin value, in the order the text names them.
        std::map<QString, QString> value;
        std::vector<QString> order;
        i18n::Params params;
        std::set<QString> counts;
        for (const auto& p : ph) {
            if (!p.noun.isEmpty() && counts.insert(p.name).second) params.emplace_back(p.name, 3);
        }
        for (const auto& p : ph) {
            if (counts.count(p.name) || value.count(p.name)) continue;  // counts are written in words
            const QString v = QStringLiteral("V%1x").arg(value.size());
            value.emplace(p.name, v);
            order.push_back(v);
            params.emplace_back(p.name, v);
        }
        if (order.size() < 2) continue;
        // Line by line: a message may end with the centre's name on a line of its own.
        for (const QString& line : i18n::tr(key, params).split(u'\n')) {
            const QString shown = visual_rtl(line);
            for (std::size_t i = 1; i < order.size(); ++i) {
                if (!line.contains(order[i]) || !line.contains(order[i - 1])) continue;
                // Read from the right: each value stands to the left of the one before it.
                EXPECT_LT(shown.indexOf(order[i]), shown.indexOf(order[i - 1]))
                    << key.toStdString() << ": " << shown.toStdString();
            }
        }
    }
}

TEST_F(Catalog, BusinessMessagesInBothLanguages) {
    const i18n::Params params = {{"entity", "ELEVES"}, {"id", 7}};
    i18n::set_language("fr");
    const QString fr = i18n::tr("errors.not_found", params);
    EXPECT_TRUE(fr.contains("ELEVES") && fr.contains("7")) << fr.toStdString();
    i18n::set_language("ar");
    const QString ar = i18n::tr("errors.not_found", params);
    EXPECT_TRUE(ar.contains(QChar(0x202A) + QString("ELEVES") + QChar(0x202C))) << ar.toStdString();
    EXPECT_TRUE(ar.contains(QChar(0x202A) + QString("7") + QChar(0x202C))) << ar.toStdString();
}

}  // namespace

namespace {

// Short day names as each language writes them: French cuts the name ("Lun" for "Lundi"), Arabic
// never cuts a word ("إثن" is no word) and drops only the article ("خميس" for "الخميس").
TEST_F(Catalog, ShortDayNamesAreTheLanguagesOwn) {
    for (int d = 1; d <= 7; ++d) {
        const QString key = QString::number(d);
        const QString fr_full = raw("fr", "days." + key), fr_short = raw("fr", "days_short." + key);
        EXPECT_TRUE(fr_full.startsWith(fr_short)) << d;
        EXPECT_LT(fr_short.size(), fr_full.size()) << d;
        const QString ar_full = raw("ar", "days." + key), ar_short = raw("ar", "days_short." + key);
        EXPECT_EQ(QString::fromUtf8("ال") + ar_short, ar_full) << d << " " << ar_short.toStdString();
    }
}

}  // namespace
