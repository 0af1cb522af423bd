// The settings store: get and _set with their defaults, and the composite readers.
#include <gtest/gtest.h>

#include "darsova/services/settings/settings.h"
#include "test_security_fixture.h"

namespace darsova::testing {
namespace {

namespace settings = services::settings;

// Checks how settings are read from and written to PARAMETRES, a table of text values by key, and
// how the composite readers build on those rows. Values are mostly put in through store_setting,
// with raw SQL for what it is not used for here, such as a NULL value or a deleted row. Missing,
// NULL and empty values are kept apart throughout, because the defaults depend on the difference.
class SettingsStore : public DatabaseTest {
  protected:
    // Counts rows directly, since reading a setting would not reveal a second row with the same
    // key.
    long long rows(const QString& key) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT COUNT(*) FROM PARAMETRES WHERE cle = ?", key);
        });
    }
};

TEST_F(SettingsStore, GetTellsAMissingOrAbsentValueFromAnEmptyOne) {
    write([](db::Session& s) {
        // Prepares two of the three states, NULL and empty text; t.missing simply gets no row. The
        // default replaces a missing or NULL value, while a stored empty text is returned as it
        // is.
        s.exec(
            "INSERT INTO PARAMETRES (cle, valeur, created_at, updated_at) VALUES "
            "('t.null', NULL, '2025-01-01 00:00:00', '2025-01-01 00:00:00'), "
            "('t.empty', '', '2025-01-01 00:00:00', '2025-01-01 00:00:00')");
    });
    read([](db::Session& s) {
        EXPECT_EQ(settings::get(s, QStringLiteral("t.missing")), "");
        EXPECT_EQ(settings::get(s, QStringLiteral("t.missing"), QStringLiteral("dflt")), "dflt");
        EXPECT_EQ(settings::get(s, QStringLiteral("t.null"), QStringLiteral("dflt")), "dflt");
        EXPECT_EQ(settings::get(s, QStringLiteral("t.empty"), QStringLiteral("dflt")), "");
        EXPECT_EQ(settings::get(s, QStringLiteral("recu.prefixe")), "RC");
    });
}

TEST_F(SettingsStore, SetReturnsThePreviousValueAndKeepsOneRowPerKey) {
    write([](db::Session& s) {
        // No previous row gives nullopt, which differs from an empty previous value.
        EXPECT_EQ(settings::store_setting(s, QStringLiteral("t.new"), QStringLiteral("a")), std::nullopt);
        EXPECT_EQ(settings::store_setting(s, QStringLiteral("t.new"), QStringLiteral("b")),
                  QStringLiteral("a"));
        EXPECT_EQ(settings::get(s, QStringLiteral("t.new")), "b");  // seen within the same session
        // The blanks around x are deliberate: the value is stored untrimmed, as the later read
        // confirms.
        EXPECT_EQ(settings::store_setting(s, QStringLiteral("recu.prefixe"), QStringLiteral(" x ")),
                  QStringLiteral("RC"));
    });
    EXPECT_EQ(rows(QStringLiteral("t.new")), 1);
    EXPECT_EQ(read([](db::Session& s) { return settings::get(s, QStringLiteral("recu.prefixe")); }), " x ");
}

TEST_F(SettingsStore, CentreSettingsReadEveryCentreSetting) {
    write([](db::Session& s) {
        settings::store_setting(s, QStringLiteral("centre.nom"), QStringLiteral("Centre Nour"));
        // Shows that the reader takes any centre. key, switches included, and drops the prefix:
        // centre.has_admin becomes has_admin. The app. key must stay out.
        settings::store_setting(s, QStringLiteral("centre.has_admin"), QStringLiteral("1"));
        settings::store_setting(s, QStringLiteral("app.langue"), QStringLiteral("ar"));
    });
    const auto info = read([](db::Session& s) { return settings::centre_settings(s); });
    EXPECT_EQ(info.at("nom"), "Centre Nour");
    EXPECT_EQ(info.at("has_admin"), "1");
    EXPECT_EQ(info.count("langue"), 0u);
}

TEST_F(SettingsStore, CentreInfoGivesSevenTextsEvenWithoutRows) {
    write([](db::Session& s) {
        // Removes the seeded rows, so the six empty texts below come from the reader itself and
        // not from the database.
        s.exec("DELETE FROM PARAMETRES WHERE cle LIKE 'centre.%'");
        settings::store_setting(s, QStringLiteral("centre.ville"), QStringLiteral("Fès"));
    });
    const auto info = read([](db::Session& s) { return settings::centre_info(s); });
    // The set of keys is fixed, unlike in centre_settings, so at() can be used on each without a
    // prior test.
    ASSERT_EQ(info.size(), 7u);
    for (const char* k : {"nom", "adresse", "telephone", "email", "responsable", "logo"})
        EXPECT_EQ(info.at(k), "") << k;
    EXPECT_EQ(info.at("ville"), "Fès");
}

TEST_F(SettingsStore, PaperFormatIsA5OnlyForExactlyA5) {
    const std::pair<std::optional<QString>, const char*> cases[] = {
        {std::nullopt, "A4"},      {QString(""), "A4"},   {QString("a5"), "A4"}, {QString(" A5"), "A4"},
        {QString("Letter"), "A4"}, {QString("A4"), "A4"}, {QString("A5"), "A5"},
    };
    for (const auto& [stored, expected] : cases) {
        write([&](db::Session& s) {
            // Each case starts without a row; otherwise the value of the previous case would
            // remain when stored is nullopt.
            s.exec("DELETE FROM PARAMETRES WHERE cle = 'impression.format'");
            if (stored) settings::store_setting(s, QStringLiteral("impression.format"), *stored);
        });
        // The comparison neither trims nor ignores case: "a5" and " A5" both fall back to A4.
        EXPECT_EQ(read([](db::Session& s) { return settings::paper_format(s); }), expected)
            << (stored ? stored->toStdString() : "<no row>");
    }
}

}  // namespace
}  // namespace darsova::testing
