// The currency tab: the saved currency in the registry's order and language, a save that locks it
// at once, the lock by the marker or by one amount row, Cancel giving up a choice, and what each
// permission enables.
#include <gtest/gtest.h>

#include "currency_view.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/settings/currency_tab.h"
#include "settings_support.h"
#include "support/actors.h"

namespace darsova::testing::settings_ui {
namespace {

using i18n::tr;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::settings::CurrencyTab;
namespace cur = i18n::currency;

// Drives the currency tab and checks the result in its widgets, in the stored settings and in the
// audit journal. The tests set up scripted prompts first, then build the tab from a context that
// carries the permissions, and call refresh() before reading its state; the Arabic test reads the
// entries straight after construction. The active currency and the language belong to the whole
// process, so TearDown puts both back.
class CurrencyTabTest : public SettingsScreenTest {
  protected:
    void TearDown() override {
        cur::set_active_code(QString::fromLatin1(cur::DEFAULT));  // process-wide: leave it as found
        i18n::set_language(QStringLiteral("fr"));
        SettingsScreenTest::TearDown();
    }
    static void choose(CurrencyTab& tab, const char* code) {
        auto* combo = currency_view(tab).combo;
        // The entry is found by the code held as its data, since the visible text changes with the
        // language. Setting the index from code also works on a disabled combo, which the locked
        // and viewer tests rely on.
        combo->setCurrentIndex(combo->findData(QString::fromLatin1(code)));
    }
    // True when the three widgets agree with the argument, so all_enabled(tab, false) means that
    // none is enabled, which is stricter than !all_enabled(tab, true).
    static bool all_enabled(const CurrencyTab& tab, bool enabled) {
        const auto v = currency_view(tab);
        return v.combo->isEnabled() == enabled && v.btn_save->isEnabled() == enabled &&
               v.btn_cancel->isEnabled() == enabled;
    }
    QString last_audit() {
        // Action and details are joined with a space, so a check on "MODIFICATION " matches the
        // whole action word. With no row the result is empty and such a check fails.
        return read([](db::Session& s) {
            return s
                .scalar<QString>(
                    "SELECT action || ' ' || details FROM JOURNAL_AUDIT "
                    "WHERE entite = 'PARAMETRES' ORDER BY id DESC LIMIT 1")
                .value_or(QString());
        });
    }
};

TEST_F(CurrencyTabTest, ASaveOnAnUnlockedCentreChangesTheCurrencyAndLocksIt) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CurrencyTab tab(ctx);
    const auto v = currency_view(tab);
    tab.refresh();
    ASSERT_EQ(v.combo->count(), 12);
    EXPECT_EQ(v.combo->itemText(0), QStringLiteral("Dirham marocain  (MAD)"));
    EXPECT_EQ(v.combo->currentData().toString(), QStringLiteral("MAD"));
    EXPECT_TRUE(all_enabled(tab, true));
    EXPECT_TRUE(v.locked->isHidden());

    choose(tab, "EUR");
    v.btn_cancel->click();  // gives the choice up
    EXPECT_EQ(v.combo->currentData().toString(), QStringLiteral("MAD"));

    // Chosen again because Cancel went back to MAD; a save without this would confirm MAD instead
    // of changing it.
    choose(tab, "EUR");
    v.btn_save->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("common.saved")});
    EXPECT_EQ(cur::active_code(), QStringLiteral("EUR"));
    EXPECT_EQ(setting(QStringLiteral("app.monnaie")), QStringLiteral("EUR"));
    EXPECT_TRUE(last_audit().startsWith(QStringLiteral("MODIFICATION ")));
    EXPECT_TRUE(last_audit().contains(QStringLiteral("\"devise_avant\": \"MAD\"")));
    // No refresh() follows the click, so the save itself has to bring the widgets to the locked
    // state.
    EXPECT_EQ(v.combo->currentData().toString(), QStringLiteral("EUR"));
    EXPECT_TRUE(all_enabled(tab, false));
    EXPECT_FALSE(v.locked->isHidden());
    EXPECT_EQ(v.locked->text(), tr("currency.locked"));
}

TEST_F(CurrencyTabTest, SavingTheSavedCurrencyConfirmsAndLocksIt) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CurrencyTab tab(ctx);
    tab.refresh();
    tab.save();
    EXPECT_TRUE(last_audit().startsWith(QStringLiteral("CONFIRMATION ")));
    EXPECT_TRUE(all_enabled(tab, false));
}

// Locked by the marker or by a single amount row, cancelled or not: nothing can be chosen, whatever
// the permissions, and a save is refused by the service.
TEST_F(CurrencyTabTest, TheMarkerOrAnyAmountRowLocksTheCurrency) {
    const char* locks[] = {
        "INSERT INTO PARAMETRES (cle, valeur) VALUES ('app.monnaie_fixee', '1')",
        "INSERT INTO DEPENSES (date_depense, montant, categorie_id, utilisateur_id, statut) "
        "SELECT '2025-01-10', 100, (SELECT MIN(id) FROM CATEGORIES_DEPENSES), (SELECT MIN(id) FROM "
        "UTILISATEURS), "
        "'ANNULEE'",
    };
    for (const char* sql : locks) {
        SCOPED_TRACE(sql);
        // Both possible locks are removed before one is inserted, so the second pass tests the
        // expense row without the marker left by the first.
        write([&](db::Session& s) {
            s.exec("DELETE FROM PARAMETRES WHERE cle = 'app.monnaie_fixee'");
            s.exec("DELETE FROM DEPENSES");
            s.exec(sql);
        });
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        CurrencyTab tab(ctx);
        const auto v = currency_view(tab);
        tab.refresh();
        EXPECT_TRUE(all_enabled(tab, false));
        EXPECT_FALSE(v.locked->isHidden());
        // The combo and the button are disabled here, and click() on a disabled button does
        // nothing. Setting the index and calling save() directly gets past the widgets and reaches
        // the refusal.
        choose(tab, "EUR");
        tab.save();
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("errors.currency_locked")});
        EXPECT_EQ(cur::active_code(), QStringLiteral("MAD"));
    }
}

TEST_F(CurrencyTabTest, AViewerSeesTheCurrencyDisabledAndNoLockOnAnUnlockedCentre) {
    ScriptedPrompts prompts;
    auto ctx = viewer();
    CurrencyTab tab(ctx);
    const auto v = currency_view(tab);
    tab.refresh();
    EXPECT_EQ(v.combo->currentData().toString(), QStringLiteral("MAD"));
    EXPECT_TRUE(all_enabled(tab, false));
    EXPECT_FALSE(v.combo->isHidden());
    // Missing permission disables the same widgets as a lock does; the hidden lock text is what
    // tells the two apart.
    EXPECT_TRUE(v.locked->isHidden());
    choose(tab, "EUR");  // a change of entry keeps Save off
    EXPECT_FALSE(v.btn_save->isEnabled());
}

TEST_F(CurrencyTabTest, InArabicTheEntriesCarryTheArabicNames) {
    // Set before the tab is built, because the entries are read below without a refresh().
    i18n::set_language(QStringLiteral("ar"));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CurrencyTab tab(ctx);
    const auto v = currency_view(tab);
    EXPECT_EQ(v.combo->itemText(0), QStringLiteral("الدرهم المغربي  (MAD)"));
    EXPECT_EQ(v.combo->itemText(10), QStringLiteral("الفرنك الإفريقي (BCEAO)  (XOF)"));
}

}  // namespace
}  // namespace darsova::testing::settings_ui
