// The licence dialog: a category the licence holds that has been deactivated since is shown ticked
// and marked as no longer offered, and the licence keeps it unless the user unticks it.
#include <gtest/gtest.h>

#include "darsova/i18n/translation.h"
#include "darsova/services/drivers/permits.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/drivers/permit_dialog.h"
#include "drivers_support.h"
#include "permit_view.h"
#include "support/actors.h"

namespace darsova::testing::drivers_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::drivers::PermitDialog;

class PermitDialogTest : public DriverScreenTest {
  protected:
    QString codes(Id permit_id) {
        return read([&](db::Session& s) { return services::drivers::permit_category_codes(s, permit_id); });
    }
    // "<text>[+]" for each item of the categories list, in its order; "+" when ticked.
    static QStringList items(const PermitDialog& dlg) {
        QStringList out;
        const auto* cats = permit_view(dlg).cats;
        for (int i = 0; i < cats->count(); ++i)
            out << cats->item(i)->text() + (cats->item(i)->checkState() == Qt::Checked ? "+" : "");
        return out;
    }
    static QListWidgetItem* item_of(const PermitDialog& dlg, Id category_id) {
        const auto* cats = permit_view(dlg).cats;
        for (int i = 0; i < cats->count(); ++i)
            if (cats->item(i)->data(Qt::UserRole).toLongLong() == category_id) return cats->item(i);
        return nullptr;
    }
};

TEST_F(PermitDialogTest, ACategoryNoLongerOfferedStaysTickedAndIsKept) {
    const Id id = add_driver("ALAMI", "Said", "AB123");
    const Id permit = add_permit(id, "P-1", {category("B"), category("D")});
    exec("UPDATE CATEGORIES_PERMIS SET actif = 0 WHERE code IN ('D', 'EB')");
    const QString d_text = QStringLiteral("D \u2014 Permis catégorie D");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    {
        PermitDialog dlg(ctx, id, permit);
        const QStringList shown = items(dlg);
        ASSERT_EQ(shown.size(), 7);  // the six active ones and the licence's own D, by code
        EXPECT_EQ(shown[2], QStringLiteral("B \u2014 Permis catégorie B+"));
        EXPECT_EQ(shown[4], ui::components::not_offered_text(d_text) + "+");
        EXPECT_FALSE(shown.join(' ').contains(QStringLiteral("EB \u2014")));
        EXPECT_EQ(item_of(dlg, category("D"))->flags(), Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        permit_view(dlg).save_button->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(codes(permit), QStringLiteral("B, D"));
    {  // unticked, it goes
        PermitDialog dlg(ctx, id, permit);
        item_of(dlg, category("D"))->setCheckState(Qt::Unchecked);
        permit_view(dlg).save_button->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(codes(permit), QStringLiteral("B"));
    {  // and is no longer offered, to this licence or a new one
        PermitDialog edit(ctx, id, permit);
        EXPECT_EQ(item_of(edit, category("D")), nullptr);
        PermitDialog fresh(ctx, id);
        EXPECT_EQ(permit_view(fresh).cats->count(), 6);
        EXPECT_EQ(item_of(fresh, category("D")), nullptr);
    }
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
}

}  // namespace
}  // namespace darsova::testing::drivers_ui
