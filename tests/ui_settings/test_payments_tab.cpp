// The payments tab: the stored prefix and its example, the prefix rules as the screen shows their
// refusals, and the payment modes through the reference editor (codes cleaned, a code of removed
// characters only refused, duplicates refused, an inactive mode kept in the list).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/settings/payments_tab.h"
#include "payment_modes_view.h"
#include "settings_support.h"
#include "support/actors.h"
#include "support/screens/ref_tab_view.h"

namespace darsova::testing::settings_ui {
namespace {

using i18n::tr;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::settings::PaymentsTab;

// Works the payments tab through its prefix field and its editor of payment modes, then compares
// the table rows, the prompts raised and the stored setting. Rows are read by column position,
// with the code in column 0, the French and Arabic labels in 1 and 2, and the active state in 4.
// Tests that loop over cases keep one tab but make new prompts for each case, so prompt counts
// start from zero while saved data carries over to the next case.
class PaymentsTabTest : public SettingsScreenTest {
  protected:
    static std::vector<QStringList> rows(const PaymentsTab& tab) {
        // The export gives a pair, and its second part holds the rows as text, so the tests
        // compare what the table displays, such as the translated yes and no.
        return ref_view(*payment_modes_view(tab).modes).table->rows_for_export().second;
    }
    static QStringList codes(const PaymentsTab& tab) {
        QStringList out;
        for (const auto& r : rows(tab)) out << r[0];
        return out;
    }
    // Types a mode into the editor's form (new or bound, as the editor stands) and saves it.
    static void save_mode(PaymentsTab& tab, const QString& code, const QString& fr, const QString& ar = {},
                          bool active = true) {
        auto* modes = payment_modes_view(tab).modes;
        child<QLineEdit>(*modes, "code")->setText(code);
        child<QLineEdit>(*modes, "fr")->setText(fr);
        child<QLineEdit>(*modes, "ar")->setText(ar);
        child<QCheckBox>(*modes, "actif")->setChecked(active);
        // Saving goes through the button, so it has an effect only while the button is enabled.
        // The "ref" box is not set here and keeps the state the form gave it.
        ref_view(*modes).btn_save->click();
    }
    // Holds the date at 14 March 2025, so the year in the expected example, RC-2025-000001, does
    // not depend on the day the tests run.
    clock::FixedClock clock_{QDateTime(QDate(2025, 3, 14), QTime(10, 0))};
};

TEST_F(PaymentsTabTest, AFreshCentreShowsRcItsExampleAndTheSeededModes) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    PaymentsTab tab(ctx);
    const auto v = payment_modes_view(tab);
    tab.refresh();
    EXPECT_EQ(v.prefix->text(), QStringLiteral("RC"));
    EXPECT_TRUE(v.example->text().contains(QStringLiteral("RC-2025-000001")))
        << v.example->text().toStdString();
    const QString yes = tr("common.yes");
    // Rows are compared by position, so the list is in code order. Column 3 is blank, not "no",
    // for AUTRE and ESPECES.
    const std::vector<std::pair<QString, QString>> expected{
        {"AUTRE", ""}, {"CHEQUE", yes}, {"ESPECES", ""}, {"VERSEMENT", yes}, {"VIREMENT", yes}};
    const auto shown = rows(tab);
    // Must stop the test on a mismatch, because the loop below indexes expected by the size of
    // shown.
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i][0], expected[i].first);
        EXPECT_EQ(shown[i][3], expected[i].second) << shown[i][0].toStdString();
        EXPECT_EQ(shown[i][4], yes);
    }
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(PaymentsTabTest, ThePrefixIsStoredCleanedOrRefusedAsTyped) {
    // Outer spaces are dropped and letters raised, so " ab12 " is stored as AB12. Six characters
    // pass and seven do not. A space inside is refused, not removed, and spaces alone count as a
    // missing field.
    struct Case {
        const char* typed;
        const char* refusal;  // null: accepted
        const char* stored;
    } cases[] = {
        {" ab12 ", nullptr, "AB12"},
        {"ABC123", nullptr, "ABC123"},
        {"ABCDEFG", "errors.receipt_prefix", nullptr},
        {"AB-1", "errors.receipt_prefix", nullptr},
        {"A B", "errors.receipt_prefix", nullptr},
        {"é", "errors.receipt_prefix", nullptr},
        {"   ", "errors.field_required", nullptr},
    };
    auto ctx = context(every_permission());
    PaymentsTab tab(ctx);
    const auto v = payment_modes_view(tab);
    tab.refresh();
    // Carries the last accepted prefix from case to case. After the second case it is ABC123, and
    // the refused ones that follow must leave that value in the settings.
    QString stored = QStringLiteral("RC");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedPrompts prompts;
        const QString example = v.example->text();
        v.prefix->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(v.example->text(), example);  // typing alone changes no example
        tab.save_prefix();
        if (c.refusal) {
            ASSERT_EQ(prompts.count(PromptKind::Warn), 1);
            EXPECT_EQ(prompts.count(PromptKind::Info), 0);
            EXPECT_EQ(v.prefix->text(), QString::fromUtf8(c.typed));  // kept for correction
            EXPECT_EQ(v.example->text(), example);
        } else {
            stored = QString::fromUtf8(c.stored);
            EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("common.saved")});
            EXPECT_EQ(v.prefix->text(), stored);
            EXPECT_TRUE(v.example->text().contains(stored + QStringLiteral("-2025-000001")));
        }
        EXPECT_EQ(setting(QStringLiteral("recu.prefixe")), stored);
    }
}

TEST_F(PaymentsTabTest, ModeCodesAreCleanedAndAnEmptyOrTakenOneIsRefused) {
    auto ctx = context(every_permission());
    PaymentsTab tab(ctx);
    const auto v = payment_modes_view(tab);
    tab.refresh();
    // Unlike the prefix, a mode code loses its unwanted characters wherever they stand: " chq 2"
    // becomes CHQ2 and "carte-bleue" becomes CARTEBLEUE, while the underscore of "mode_1" stays.
    // The duplicate check applies to the cleaned code, so "virement" collides with VIREMENT.
    struct Case {
        const char* typed;
        const char* stored;  // null: refused
    } cases[] = {
        {" chq 2", "CHQ2"},    {"carte-bleue", "CARTEBLEUE"}, {"mode_1", "MODE_1"},
        {"--", nullptr},        // nothing left once cleaned: refused as missing, never stored empty
        {"virement", nullptr},  // VIREMENT exists
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedPrompts prompts;
        // Counted again for each case because accepted modes stay: five seeded rows have become
        // eight by the time "--" is tried.
        const auto before = codes(tab).size();
        // Empties the form so that the case is saved as a new mode, which the expected before + 1
        // depends on.
        v.modes->clear();
        save_mode(tab, QString::fromUtf8(c.typed), QStringLiteral("Libellé"));
        if (c.stored) {
            EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
            EXPECT_TRUE(codes(tab).contains(QString::fromUtf8(c.stored)));
            EXPECT_EQ(codes(tab).size(), before + 1);
        } else {
            ASSERT_EQ(prompts.count(PromptKind::Warn), 1);
            EXPECT_EQ(codes(tab).size(), before);
        }
        EXPECT_EQ(prompts.count(PromptKind::Info), 0);  // a mode's save says nothing
    }
    // A null QString equals an empty one, so this catches either kind of blank code.
    EXPECT_FALSE(codes(tab).contains(QString()));
}

TEST_F(PaymentsTabTest, AModeWithoutArabicLabelOrWithdrawnStaysListed) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    PaymentsTab tab(ctx);
    const auto v = payment_modes_view(tab);
    tab.refresh();
    v.modes->clear();
    EXPECT_TRUE(child<QCheckBox>(*v.modes, "actif")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*v.modes, "ref")->isChecked());
    save_mode(tab, QStringLiteral("TPE"), QStringLiteral("Carte"), QString(), /*active=*/false);
    ASSERT_EQ(prompts.count(PromptKind::Warn), 0);
    for (const auto& r : rows(tab))
        if (r[0] == QLatin1String("TPE")) {
            EXPECT_EQ(r[1], QStringLiteral("Carte"));
            // The Arabic label was left empty, so its column shows the French one.
            EXPECT_EQ(r[2], QStringLiteral("Carte"));
            EXPECT_EQ(r[4], tr("common.no"));
        }
    // The loop above checks nothing if the row is absent, so its presence is tested separately.
    EXPECT_TRUE(codes(tab).contains(QStringLiteral("TPE")));
}

TEST_F(PaymentsTabTest, AViewerSeesThePrefixAndTheModesButCannotSave) {
    ScriptedPrompts prompts;
    auto ctx = viewer();
    PaymentsTab tab(ctx);
    const auto v = payment_modes_view(tab);
    tab.refresh();
    EXPECT_EQ(v.prefix->text(), QStringLiteral("RC"));
    EXPECT_EQ(rows(tab).size(), 5u);
    // Without the permission the buttons stay in place but disabled, so both states are checked.
    for (auto* b : {v.btn_prefix, ref_view(*v.modes).btn_new, ref_view(*v.modes).btn_save}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(b->isHidden());
    }
    EXPECT_TRUE(prompts.calls().empty());
}

}  // namespace
}  // namespace darsova::testing::settings_ui
