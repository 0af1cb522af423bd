// The three-state feature switches and the publisher information.
#include <gtest/gtest.h>

#include "darsova/services/settings/settings.h"
#include "test_security_fixture.h"

namespace darsova::testing {
namespace {

using darsova::BusinessError;
namespace settings = services::settings;

// Covers settings that can be yes, no or not yet answered, and the publisher's name and telephone.
// Changes go through run, which reports an error key or an empty text, and value then reads the
// stored text back. The readers interpret that text while the journal keeps the text from before,
// so the tests check both sides. Cases within a test share one database, so a later case starts
// from what the earlier ones left.
class SettingsSwitches : public AccessTest {
  protected:
    // Accepts any callable taking a session and ignores its result; an empty text means the write
    // completed without a BusinessError.
    template <class Fn>
    QString run(Fn&& fn) {
        try {
            write([&](db::Session& s) { fn(s); });
            return {};
        } catch (const BusinessError& e) {
            return e.key();
        }
    }
    QString value(const char* key) {
        return read([&](db::Session& s) {
            return settings::get(s, QString::fromUtf8(key), QStringLiteral("<none>"));
        });
    }
};

TEST_F(SettingsSwitches, ANewDatabaseHasNothingAnswered) {
    read([](db::Session& s) {
        EXPECT_EQ(settings::transport_choice(s), std::nullopt);
        EXPECT_FALSE(settings::transport_enabled(s));
        const auto presence = settings::staff_presence(s);
        // The size and order are part of the contract: later tests pick the categories by index,
        // with security at 0, cleaning at 1 and administration at 2.
        ASSERT_EQ(presence.size(), 3u);
        EXPECT_EQ(presence[0].first, "SAL_SECURITE");
        EXPECT_EQ(presence[1].first, "SAL_NETTOYAGE");
        EXPECT_EQ(presence[2].first, "SAL_ADMIN");
        for (const auto& [code, answer] : presence) EXPECT_EQ(answer, std::nullopt) << code.toStdString();
    });
}

TEST_F(SettingsSwitches, OnlyOneMeansYesAndEmptyMeansNotAnswered) {
    // Each pair is the stored text and the expected answer. A missing row and an empty text are
    // unanswered, "1" is yes, and any other text tried, even " 1", is no.
    const std::pair<std::optional<QString>, std::optional<bool>> cases[] = {
        {std::nullopt, std::nullopt}, {QString(""), std::nullopt}, {QString("1"), true},
        {QString("0"), false},        {QString("oui"), false},     {QString(" 1"), false},
    };
    for (const auto& [stored, expected] : cases) {
        write([&](db::Session& s) {
            // Both rows are deleted first so that the nullopt case really meets missing rows.
            s.exec("DELETE FROM PARAMETRES WHERE cle IN ('centre.transport', 'centre.has_cleaning')");
            if (stored) {
                settings::store_setting(s, QStringLiteral("centre.transport"), *stored);
                settings::store_setting(s, QStringLiteral("centre.has_cleaning"), *stored);
            }
        });
        read([&](db::Session& s) {
            EXPECT_EQ(settings::transport_choice(s), expected);
            // Comparing the optional with true gives false for nullopt, so an unanswered switch
            // counts as disabled.
            EXPECT_EQ(settings::transport_enabled(s), expected == true);
            EXPECT_EQ(settings::staff_presence(s)[1].second, expected);
        });
    }
}

TEST_F(SettingsSwitches, SavingTransportRecordsThePreviousStoredText) {
    // Saving false first gives the second save a known previous text, "0".
    ASSERT_EQ(run([&](db::Session& s) { settings::save_transport_choice(s, admin, false); }), "");
    ASSERT_EQ(run([&](db::Session& s) { settings::save_transport_choice(s, admin, true); }), "");
    EXPECT_EQ(value("centre.transport"), "1");
    const auto rows = journal(QStringLiteral("PARAMETRES_TRANSPORT"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].details, R"({"avant": "", "apres": false})");  // the seed's empty text
    // The two sides differ in form: avant is the stored text "0", apres the boolean that was
    // passed.
    EXPECT_EQ(rows[1].details, R"({"avant": "0", "apres": true})");
    EXPECT_EQ(run([&](db::Session& s) { settings::save_transport_choice(s, admin_with({}), true); }),
              "errors.permission_denied");
}

TEST_F(SettingsSwitches, StaffPresenceStoresEveryCategoryAndAuditsWhatWasGiven) {
    ASSERT_EQ(run([&](db::Session& s) {
                  settings::save_staff_presence(
                      s, admin, {{QStringLiteral("SAL_ADMIN"), true}, {QStringLiteral("SAL_INCONNU"), true}});
              }),
              "");
    EXPECT_EQ(value("centre.has_admin"), "1");
    EXPECT_EQ(value("centre.has_security"), "0");
    EXPECT_EQ(value("centre.has_cleaning"), "0");
    EXPECT_EQ(count("PARAMETRES", "WHERE cle LIKE '%INCONNU%'"), 0);
    const auto rows = journal(QStringLiteral("PARAMETRES_PERSONNEL"));
    ASSERT_EQ(rows.size(), 1u);
    // The journal repeats what was passed in, unknown category included, and does not mention the
    // zeros stored for the others.
    EXPECT_EQ(rows[0].details, R"({"SAL_ADMIN": true, "SAL_INCONNU": true})");
    read([](db::Session& s) {
        const auto p = settings::staff_presence(s);
        // Leaving a category out of a save answers it with no; it does not stay unanswered.
        EXPECT_EQ(p[0].second, false);
        EXPECT_EQ(p[2].second, true);
    });
}

TEST_F(SettingsSwitches, EditorInfoChecksTheTelephone) {
    struct Case {
        const char* name;
        const char* phone;
        const char* error;
    };
    // The first row has an acceptable number, so its error comes from the blank name. Hyphens,
    // dots and letters are refused in the number, 20 characters pass and 21 do not, and a blank
    // number is allowed.
    const Case cases[] = {
        {"  ", "+212 600", "errors.field_required"},
        {"Éditeur", "12345", "errors.invalid_phone"},
        {"Éditeur", "0600-000000", "errors.invalid_phone"},
        {"Éditeur", "0600.000000", "errors.invalid_phone"},
        {"Éditeur", "0600x00000", "errors.invalid_phone"},
        {"Éditeur", "+212 600 00 00 000000", "errors.invalid_phone"},  // 21 characters
        {"Éditeur", "+212 600 00 00 00000", ""},                       // 20 characters
        {"Éditeur", "   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run([&](db::Session& s) {
                      settings::save_editor_info(s, admin, QString::fromUtf8(c.name),
                                                 QString::fromUtf8(c.phone));
                  }),
                  c.error)
            << c.phone;
    // The last case is accepted with a blank number, which is stored as an empty text and replaces
    // the number from the case before.
    EXPECT_EQ(value("editeur.telephone"), "");
    const auto rows = journal(QStringLiteral("PARAMETRES_EDITEUR"));
    // Only the two accepted cases are journaled, each with the name and number before and after;
    // the second one starts where the first ended.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].details,
              QStringLiteral(R"({"avant": ["Darsova", ""], "apres": ["Éditeur", "+212 600 00 00 00000"]})"));
    EXPECT_EQ(rows[1].details,
              QStringLiteral(R"({"avant": ["Éditeur", "+212 600 00 00 00000"], "apres": ["Éditeur", ""]})"));
}

TEST_F(SettingsSwitches, SupportPhoneCorrectionReplacesOnlyAFormerNumberWrittenExactly) {
    // The same number in two spellings: matching is done on the text as written, so each grouping
    // to be replaced has to be listed.
    const std::vector<QString> former = {QStringLiteral("0600112233"), QStringLiteral("06 00 11 22 33")};
    const QString current = QStringLiteral("+212700445566");
    const std::pair<const char*, const char*> cases[] = {
        {"0600112233", "+212700445566"},
        {"06 00 11 22 33", "+212700445566"},
        {"0600 11 22 33", "0600 11 22 33"},  // another grouping stays
        {"0535000000", "0535000000"},        // a number typed by the centre stays
    };
    for (const auto& [stored, expected] : cases) {
        write([&](db::Session& s) {
            settings::store_setting(s, QStringLiteral("editeur.telephone"), QString::fromUtf8(stored));
        });
        write([&](db::Session& s) { settings::migrate_support_phone(s, former, current); });
        EXPECT_EQ(value("editeur.telephone"), expected);
        // After a replacement the stored number is the current one, which is not in the former
        // list, so a second run finds nothing to change.
        write([&](db::Session& s) { settings::migrate_support_phone(s, former, current); });  // idempotent
        EXPECT_EQ(value("editeur.telephone"), expected);
    }
    // With the shipped values the stored telephone is left as it is, and nothing is audited.
    write([](db::Session& s) { settings::migrate_support_phone(s); });
    EXPECT_EQ(value("editeur.telephone"), "0535000000");
    // This covers the whole test, so the replacements made in the loop were not journaled either.
    EXPECT_TRUE(journal(QStringLiteral("PARAMETRES_EDITEUR")).empty());
}

}  // namespace
}  // namespace darsova::testing
