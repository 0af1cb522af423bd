/*
 * Checks how amounts are written for reading and when the centre may still change its currency.
 * The language and the active currency belong to the whole process, so LanguageGuard and the
 * fixture's TearDown put "fr" and MAD back for the tests that follow. The lock tests work on
 * stored state: the chosen code in app.monnaie, the marker app.monnaie_fixee, and any recorded
 * money. Either the marker at "1" or a single financial row is enough to lock the currency.
 */
#include <gtest/gtest.h>

#include "darsova/database/models/finance.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/currency_lock.h"
#include "darsova/services/settings/settings.h"
#include "support/actors.h"
#include "support/test_database.h"

namespace darsova {
namespace {

namespace cur = i18n::currency;
namespace settings = services::settings;
using i18n::Value;

// Invisible characters, named so that the expected texts stay readable. The no-break space keeps a
// grouped number on one line; LRE opens a left-to-right run and PDF closes it.
const QString NB = QString(QChar(0x00A0));
const QString LRE = QString(QChar(0x202A));
const QString PDF = QString(QChar(0x202C));

struct LanguageGuard {
    explicit LanguageGuard(const char* lang) { i18n::set_language(lang); }
    // Goes back to fixed values, not to those found on entry, and resets the currency as well as
    // the language. A test that wants another active currency has to set it again after a guard
    // ends.
    ~LanguageGuard() {
        i18n::set_language("fr");
        cur::set_active_code("MAD");
    }
};

// One form per language on screen and on paper: grouped thousands and a decimal comma in both
// languages (a 2 277 010,00 DH total reads at a glance in Arabic too); Arabic keeps the number
// left to right with direction marks; a zero never carries a sign.
TEST(CurrencyFormat, WorkedExamples) {
    // The currency decides the decimals: three for TND (12.3456 gives 12,346), none for XOF
    // (1234567.5 gives 1 234 568), two for MAD. Halves go away from zero, so 0.125 gives 0,13 and
    // not the 0,12 of rounding to even. The sign is settled after rounding: -0.004 loses it,
    // -0.005 keeps it.
    struct Case {
        Value amount;
        QString code, fr, ar;
    } cases[] = {
        {4500, "", "4" + NB + "500,00 DH", LRE + "4" + NB + "500,00" + PDF + " DH"},
        {-1234.5, "", "-1" + NB + "234,50 DH", LRE + "-1" + NB + "234,50" + PDF + " DH"},
        {1234567.5, "", "1" + NB + "234" + NB + "567,50 DH",
         LRE + "1" + NB + "234" + NB + "567,50" + PDF + " DH"},
        {QString("12.3456"), "TND", "12,346 DT", LRE + "12,346" + PDF + " DT"},
        {1234567.5, "XOF", "1" + NB + "234" + NB + "568 FCFA",
         LRE + "1" + NB + "234" + NB + "568" + PDF + " FCFA"},
        {-0.004, "", "0,00 DH", LRE + "0,00" + PDF + " DH"},
        {-0.005, "", "-0,01 DH", LRE + "-0,01" + PDF + " DH"},
        {0.1 + 0.2, "", "0,30 DH", LRE + "0,30" + PDF + " DH"},
        {0.125, "", "0,13 DH", LRE + "0,13" + PDF + " DH"},
        {-0.125, "", "-0,13 DH", LRE + "-0,13" + PDF + " DH"},
        {10, "XYZ", "10,00 DH", LRE + "10,00" + PDF + " DH"},
        {0.5, "", "0,50 DH", LRE + "0,50" + PDF + " DH"},
        {Decimal::from_string("-0.00"), "", "0,00 DH", LRE + "0,00" + PDF + " DH"},
        {Value(), "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount.text().toStdString() + " " + c.code.toStdString());
        EXPECT_EQ(cur::format_amount(c.amount, c.code), c.fr);
        // Created after the French check and destroyed at the end of each turn of the loop, so the
        // next case starts in French again.
        LanguageGuard ar("ar");
        EXPECT_EQ(cur::format_amount(c.amount, c.code), c.ar);
    }
}

// Without direction marks the text is the same in both languages; whoever places it in an Arabic
// line has to set the direction.
TEST(CurrencyFormat, NumberHasNoSymbolAndNoMarks) {
    EXPECT_EQ(cur::format_number(-4500), "-4" + NB + "500,00");
    LanguageGuard ar("ar");
    EXPECT_EQ(cur::format_number(-4500), "-4" + NB + "500,00");
    EXPECT_EQ(cur::format_number(1200000), "1" + NB + "200" + NB + "000,00");
}

// Formatting takes plain decimal text only. "12,5" and "1 000" are forms that money reads but
// these functions refuse. An absent value passes through format_amount but throws in
// format_number.
TEST(CurrencyFormat, UnreadableTextFails) {
    EXPECT_THROW(cur::format_amount(QString("1 000")), DecimalError);
    EXPECT_THROW(cur::format_amount(QString("12,5")), DecimalError);
    EXPECT_THROW(cur::format_number(Value()), DecimalError);
}

TEST(CurrencyRegistry, LookupFallsBackToMad) {
    cur::set_active_code("EUR");
    EXPECT_EQ(cur::get().code, "EUR");
    EXPECT_EQ(cur::get("").code, "EUR");
    EXPECT_EQ(cur::get("XYZ").code, "MAD") << "an unregistered code gives MAD, not the active one";
    EXPECT_EQ(cur::symbol("MAD"), "DH");
    // An unknown code does not leave EUR active: it falls back to MAD, which also restores the
    // default for later tests.
    cur::set_active_code("XYZ");
    EXPECT_EQ(cur::active_code(), "MAD");
    ASSERT_EQ(cur::CURRENCIES().size(), 12u);
    EXPECT_EQ(cur::CURRENCIES().front().code, "MAD");
    EXPECT_EQ(cur::CURRENCIES().back().code, "XAF");
}

class CurrencyLockTest : public testing::DatabaseTest {
  protected:
    // save_currency changes the active code in memory as well as the database, so it has to be put
    // back by hand.
    void TearDown() override {
        cur::set_active_code("MAD");
        DatabaseTest::TearDown();
    }
    // Made on first use in a write of its own, then reused, so several calls in a test share one
    // stored user.
    services::Actor admin() {
        if (!admin_)
            admin_ = write([](db::Session& s) { return testing::make_actor(s, {"parametres.gerer"}); });
        return *admin_;
    }
    std::optional<services::Actor> admin_;
};

TEST_F(CurrencyLockTest, FirstChoiceFreezesTheCurrency) {
    // An unknown first choice is stored as MAD and still locks, so afterwards even saving the same
    // MAD is refused.
    write([](db::Session& s) { settings::set_first_currency(s, "XYZ"); });
    read([](db::Session& s) {
        EXPECT_EQ(services::settings::get(s, "app.monnaie"), "MAD");
        EXPECT_TRUE(settings::currency_locked(s));
    });
    EXPECT_THROW(write([&](db::Session& s) { settings::save_currency(s, admin(), "MAD"); }),
                 darsova::BusinessError);
}

TEST_F(CurrencyLockTest, ChangeOnceWhileNothingIsRecorded) {
    write([](db::Session& s) { services::settings::store_setting(s, "app.monnaie_fixee", "0"); });
    admin();  // stored now: made inside a refused write below, the user would go with its rollback
    // An actor without the permission is turned away although the currency is still open to
    // change.
    EXPECT_THROW(write([](db::Session& s) { settings::save_currency(s, services::Actor{}, "EUR"); }),
                 darsova::PermissionDenied);
    // Here an unknown code is an error, unlike the lookups that fall back to MAD. The refusal does
    // not use up the one change: EUR is accepted next.
    try {
        write([&](db::Session& s) { settings::save_currency(s, admin(), "ABC"); });
        FAIL();
    } catch (const darsova::BusinessError& e) {
        EXPECT_EQ(e.key(), "errors.invalid_status");
    }
    write([&](db::Session& s) { settings::save_currency(s, admin(), "EUR"); });
    EXPECT_EQ(cur::active_code(), "EUR");
    read([](db::Session& s) {
        // The audit entry holds the code before the change and the one after it.
        EXPECT_EQ(s.scalar<QString>("SELECT details FROM \"JOURNAL_AUDIT\" WHERE action = 'MODIFICATION'"),
                  QString(R"({"devise_avant": "MAD", "devise": "EUR"})"));
    });
    // The successful change has locked the currency, so saving EUR over EUR fails as well.
    try {
        write([&](db::Session& s) { settings::save_currency(s, admin(), "EUR"); });
        FAIL();
    } catch (const darsova::BusinessError& e) {
        EXPECT_EQ(e.key(), "errors.currency_locked");
    }
}

TEST_F(CurrencyLockTest, AnyRecordedMoneyFreezesWithoutMarker) {
    // In a new database nothing is recorded and the currency is open, so the lock seen at the end
    // comes from the expense alone.
    read([](db::Session& s) {
        EXPECT_FALSE(settings::currency_locked(s));
        EXPECT_FALSE(settings::has_financial_data(s));
    });
    write([](db::Session& s) {
        services::settings::store_setting(s, "app.monnaie_fixee", "0");  // only "1" freezes
        // Needs no permission: the user is there only to fill utilisateur_id, as the row is
        // inserted directly.
        const auto user = testing::make_actor(s, {});
        const auto cat = s.scalar<long long>("SELECT id FROM \"CATEGORIES_DEPENSES\" LIMIT 1");
        ASSERT_TRUE(cat.has_value());
        models::Depense d;
        d.categorie_id = *cat;
        d.utilisateur_id = user.id;
        d.montant = Money(100);
        d.date_depense = QDate(2024, 9, 1);
        d.statut = "ANNULEE";
        db::insert(s, d);
    });
    read([](db::Session& s) {
        EXPECT_TRUE(settings::has_financial_data(s)) << "a cancelled row counts";
        EXPECT_TRUE(settings::currency_locked(s));
    });
}

}  // namespace
}  // namespace darsova
