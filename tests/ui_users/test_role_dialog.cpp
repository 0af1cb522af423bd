// The role dialog: the tree of areas and codes, what a save stores, the codes out of the actor's
// reach, and the refusals of a blank code or label.
#include <gtest/gtest.h>

#include "darsova/database/access_catalogue.h"
#include "darsova/database/models.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/users/permission_tree.h"
#include "darsova/ui/modules/users/role_dialog.h"
#include "roles_view.h"
#include "support/actors.h"
#include "users_support.h"

namespace darsova::testing::users_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::users::RoleDialog;

class RoleDialogTest : public UsersScreenTest {
  protected:
    static QTreeWidgetItem* area(const RoleDialog& dlg, const QString& name) {
        for (int i = 0; i < role_view(dlg).tree->topLevelItemCount(); ++i) {
            auto* item = role_view(dlg).tree->topLevelItem(i);
            if (item->child(0)->data(0, Qt::UserRole).toString().startsWith(name + u'.')) return item;
        }
        return nullptr;
    }
    static void tick(const RoleDialog& dlg, const QString& code, Qt::CheckState state = Qt::Checked) {
        role_view(dlg).tree->code_item(code)->setCheckState(0, state);
    }
};

// Every area and code of the catalogue in its order, each code's label ending with the code.
TEST_F(RoleDialogTest, TheTreeHoldsTheCatalogueAreaByArea) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RoleDialog dlg(ctx);
    const auto v = role_view(dlg);
    const auto areas = db::PERMISSIONS().areas();
    ASSERT_EQ(v.tree->topLevelItemCount(), static_cast<int>(areas.size()));
    int codes = 0;
    std::vector<QString> seen;
    for (int i = 0; i < v.tree->topLevelItemCount(); ++i) {
        const auto* a = v.tree->topLevelItem(i);
        EXPECT_EQ(a->text(0), i18n::tr(QStringLiteral("perm_module.") + areas[static_cast<std::size_t>(i)]));
        EXPECT_EQ(a->checkState(0), Qt::Unchecked);
        for (int j = 0; j < a->childCount(); ++j, ++codes) {
            const QString code = a->child(j)->data(0, Qt::UserRole).toString();
            seen.push_back(code);
            EXPECT_TRUE(a->child(j)->text(0).endsWith(QStringLiteral("  (") + code + u')'));
        }
    }
    EXPECT_EQ(codes, 66);
    std::vector<QString> catalogue;
    for (const auto& p : db::PERMISSIONS()) catalogue.push_back(p.code);
    EXPECT_EQ(seen, catalogue);
    EXPECT_TRUE(v.code->isEnabled());
}

// The acceptance case: what is stored is exactly what is ticked, codes ticked one by one and a
// whole area ticked through its box alike; the code is normalised; the dialog closes accepted.
TEST_F(RoleDialogTest, ASavedRoleHoldsExactlyTheTickedCodes) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RoleDialog dlg(ctx);
    const auto v = role_view(dlg);
    v.code->setText(QStringLiteral("resp ped-2"));
    v.fr->setText(QStringLiteral("Responsable pédagogique"));
    v.ar->setText(QStringLiteral("المسؤول التربوي"));
    tick(dlg, QStringLiteral("eleves.voir"));
    tick(dlg, QStringLiteral("audit.voir"));
    area(dlg, QStringLiteral("evaluations"))->setCheckState(0, Qt::Checked);
    tick(dlg, QStringLiteral("documents.exporter"));
    tick(dlg, QStringLiteral("documents.exporter"), Qt::Unchecked);  // ticked, then changed one's mind
    const std::vector<QString> expected = {QStringLiteral("eleves.voir"), QStringLiteral("evaluations.voir"),
                                           QStringLiteral("evaluations.gerer"), QStringLiteral("audit.voir")};
    EXPECT_EQ(dlg.checked(), expected);
    dlg.save();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0)
        << prompts.texts(PromptKind::Warn).join(" | ").toStdString();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const Id role = role_id(QStringLiteral("RESPPED2"));
    EXPECT_EQ(role_codes(role), std::set<QString>(expected.begin(), expected.end()));

    // Opened again: exactly those boxes, the areas showing their codes' state; unticking an area
    // and saving removes its codes.
    RoleDialog again(ctx, role);
    const auto av = role_view(again);
    EXPECT_FALSE(av.code->isEnabled());
    EXPECT_EQ(av.code->text(), QStringLiteral("RESPPED2"));
    EXPECT_EQ(again.checked(), expected);
    EXPECT_EQ(area(again, QStringLiteral("evaluations"))->checkState(0), Qt::Checked);
    EXPECT_EQ(area(again, QStringLiteral("eleves"))->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(area(again, QStringLiteral("finances"))->checkState(0), Qt::Unchecked);
    area(again, QStringLiteral("evaluations"))->setCheckState(0, Qt::Unchecked);
    again.save();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(role_codes(role),
              (std::set<QString>{QStringLiteral("eleves.voir"), QStringLiteral("audit.voir")}));
}

// A code the actor does not hold cannot be given, nor taken away: its box is disabled, an area's
// box leaves it as it is, and the save keeps it as the role had it.
TEST_F(RoleDialogTest, CodesTheActorDoesNotHoldStayAsTheRoleHasThem) {
    ScriptedPrompts prompts;
    const Id role = write([&](db::Session& s) {
        return services::security::save_role(s, admin, QStringLiteral("CAISSE"), QStringLiteral("Caisse"),
                                             QStringLiteral("الصندوق"),
                                             {QStringLiteral("finances.annuler_paiement")})
            .id;
    });
    auto ctx = context(every_permission_but({"finances.annuler_paiement", "finances.tarifs"}));
    RoleDialog dlg(ctx, role);
    const auto v = role_view(dlg);
    for (const char* code : {"finances.annuler_paiement", "finances.tarifs"})
        EXPECT_FALSE(v.tree->code_item(QString::fromLatin1(code))->flags().testFlag(Qt::ItemIsEnabled))
            << code;
    EXPECT_TRUE(v.tree->code_item(QStringLiteral("finances.voir"))->flags().testFlag(Qt::ItemIsEnabled));

    auto* finances = area(dlg, QStringLiteral("finances"));
    finances->setCheckState(0, Qt::Checked);  // ticks the three codes within reach
    EXPECT_EQ(v.tree->code_item(QStringLiteral("finances.tarifs"))->checkState(0), Qt::Unchecked);
    EXPECT_EQ(finances->checkState(0), Qt::PartiallyChecked);
    finances->setCheckState(0, Qt::Checked);  // all within reach ticked: the same click unticks them
    EXPECT_EQ(v.tree->code_item(QStringLiteral("finances.voir"))->checkState(0), Qt::Unchecked);
    EXPECT_EQ(v.tree->code_item(QStringLiteral("finances.annuler_paiement"))->checkState(0), Qt::Checked);
    tick(dlg, QStringLiteral("finances.voir"));
    dlg.save();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0)
        << prompts.texts(PromptKind::Warn).join(" | ").toStdString();
    EXPECT_EQ(role_codes(role), (std::set<QString>{QStringLiteral("finances.voir"),
                                                   QStringLiteral("finances.annuler_paiement")}));
}

// A blank code (once normalised) or a blank label is refused, naming the field; a code already
// used is refused with the normalised code; the dialog stays open and nothing is stored.
TEST_F(RoleDialogTest, BlankOrTakenFieldsAreRefused) {
    struct Case {
        const char* code;
        const char* fr;
        const char* ar;
        QString warning;
    };
    const auto required = [](const char* key) {
        return i18n::tr("errors.field_required", {{QStringLiteral("field"), i18n::tr(key)}});
    };
    const Case cases[] = {
        {" -.! ", "Libellé", "تسمية", required("pedagogy.code")},
        {"NOUVEAU", "   ", "تسمية", required("pedagogy.label_fr")},
        {"NOUVEAU", "Libellé", "", required("pedagogy.label_ar")},
        {"secretariat", "Libellé", "تسمية",
         i18n::tr("errors.duplicate", {{QStringLiteral("value"), QStringLiteral("SECRETARIAT")}})},
    };
    auto ctx = context(every_permission());
    const auto roles = count("SELECT COUNT(*) FROM ROLES WHERE id > ?", 0);
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        RoleDialog dlg(ctx);
        const auto v = role_view(dlg);
        v.code->setText(QString::fromUtf8(c.code));
        v.fr->setText(QString::fromUtf8(c.fr));
        v.ar->setText(QString::fromUtf8(c.ar));
        dlg.save();
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{c.warning}) << c.code;
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.code;
        EXPECT_EQ(v.fr->text(), QString::fromUtf8(c.fr));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ROLES WHERE id > ?", 0), roles);
}

TEST(RoleCode, KeepsLettersDigitsAndUnderscoresInUpperCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"resp ped-2", "RESPPED2"},
        {"adj_compta", "ADJ_COMPTA"},
        {"élève.1", "ÉLÈVE1"},
        {"مدير-2", "مدير2"},
        {"%_%", "_"},
        {"", ""},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(ui::users::normalised_role_code(QString::fromUtf8(typed)), QString::fromUtf8(stored))
            << typed;
}

}  // namespace
}  // namespace darsova::testing::users_ui
