// The enrolment dialog: a student found by the live search and enrolled one way with a pick-up
// point, down to the stored registration and its dues; the group the user picked kept through
// later searches; names shown as typed; a failed proposals read that keeps the dialog closed.
#include <gtest/gtest.h>

#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/modules/transport/enrolment_dialog.h"
#include "groups_support.h"
#include "transport_dialogs_view.h"

namespace darsova::testing::groups_ui {
namespace {

using ui::transport::EnrollDialog;

class EnrollDialogTest : public GroupsScreenTest {
  protected:
    static void pick(QComboBox* combo, const QVariant& value) {
        const int index = combo->findData(value);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);  // as a user's pick
    }
};

// The whole road: typed search, the student, his district's group proposed first, a one-way trip
// and a pick-up point of the group's circuit, then the registration and its monthly dues.
TEST_F(EnrollDialogTest, EnrolsOneWayWithAPickUpPointAndCreatesTheDues) {
    ScriptedPrompts prompts;
    const Id other = transport_group(district_b);
    const Id group = transport_group(district_a, 20);
    const Id c = circuit(group);
    point(c, 1);
    const Id stop = point(c, 2);
    pupil(district_a, QStringLiteral("ALAOUI"));
    const Id salma = pupil(district_a, QStringLiteral("BERRADA"), false, QStringLiteral("Salma"));
    auto ctx = context();
    EnrollDialog dialog(ctx, std::nullopt);
    const auto v = enroll_dialog_view(dialog);
    ASSERT_TRUE(dialog.ready());
    EXPECT_EQ(v.student->count(), 2);

    v.search->setText(QStringLiteral("berr"));
    ASSERT_EQ(v.student->count(), 1);
    EXPECT_EQ(v.student->currentData().toLongLong(), salma);
    EXPECT_EQ(v.group->currentData().toLongLong(), group);  // his district's group first
    EXPECT_EQ(v.group->itemData(1).toLongLong(), other);
    EXPECT_TRUE(v.group->itemText(1).endsWith(QStringLiteral("(") + i18n::tr("transport.other_district") +
                                              QStringLiteral(")")));
    EXPECT_EQ(v.info->text(), i18n::tr("transport.student_district",
                                       {{QStringLiteral("district"), QStringLiteral("Hay Al Amal")}}));
    ASSERT_EQ(v.point->count(), 3);  // none, then the circuit's points in route order
    EXPECT_EQ(v.point->itemText(2), QStringLiteral("Circuit \u203A 2. Point 2"));

    pick(v.trip, QStringLiteral("ALLER"));
    pick(v.point, item(stop));
    v.save_button->click();
    ASSERT_EQ(prompts.count(PromptKind::Warn), 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    const auto regs = read([&](db::Session& s) {
        return db::select<models::InscriptionTransport>(s, "WHERE eleve_id = ?", salma);
    });
    ASSERT_EQ(regs.size(), 1u);
    EXPECT_EQ(regs[0].groupe_transport_id, group);
    EXPECT_EQ(regs[0].type_trajet, QStringLiteral("ALLER"));
    EXPECT_EQ(regs[0].point_ramassage_id, std::optional<Id>(stop));
    EXPECT_EQ(regs[0].tarif_mensuel, Decimal::from_string("350.00"));  // the district's fee
    const auto dues = read([&](db::Session& s) {
        return db::select<models::Echeance>(s, "WHERE inscription_transport_id = ?", regs[0].id);
    });
    ASSERT_FALSE(dues.empty());
    for (const auto& d : dues) EXPECT_EQ(d.montant_net, Decimal::from_string("350.00"));
    EXPECT_TRUE(row<models::Eleve>(salma).beneficie_transport);
}

// The preset group is proposed first; once the user picks another, later searches and other
// students keep his pick while it is proposed.
TEST_F(EnrollDialogTest, KeepsTheUsersPickThroughLaterSearches) {
    ScriptedPrompts prompts;
    const Id preset = transport_group(district_a);
    const Id chosen = transport_group(district_b);
    pupil(district_a, QStringLiteral("AMRANI"));
    pupil(district_b, QStringLiteral("AMRANI"), false, QStringLiteral("Zineb"));
    auto ctx = context();
    EnrollDialog dialog(ctx, preset);
    const auto v = enroll_dialog_view(dialog);
    EXPECT_EQ(v.group->currentData().toLongLong(), preset);
    pick(v.group, item(chosen));
    for (const char key : {'a', 'm', 'r'}) {
        v.search->insert(QString(QLatin1Char(key)));
        EXPECT_EQ(v.group->currentData().toLongLong(), chosen) << v.search->text().toStdString();
    }
    v.student->setCurrentIndex(1);  // the other student
    EXPECT_EQ(v.group->currentData().toLongLong(), chosen);
}

// Names are data: a district named with markup reads as typed.
TEST_F(EnrollDialogTest, DistrictHoldingMarkupShowsAsTyped) {
    ScriptedPrompts prompts;
    const QString name = QStringLiteral("<b>Hay</b> <img src=x>");
    const Id odd = district(name, QStringLiteral("100"));
    transport_group(odd);
    pupil(odd, QStringLiteral("CHAKIR"));
    auto ctx = context();
    EnrollDialog dialog(ctx, std::nullopt);
    const auto v = enroll_dialog_view(dialog);
    EXPECT_EQ(v.info->textFormat(), Qt::PlainText);
    EXPECT_TRUE(v.info->text().contains(name));
}

TEST_F(EnrollDialogTest, FailedProposalsReadKeepsTheDialogClosed) {
    ScriptedPrompts prompts;
    transport_group(district_a);
    pupil(district_a, QStringLiteral("DAOUDI"));
    auto ctx = context();
    without_table(QStringLiteral("GROUPES_TRANSPORT"), [&] {
        EnrollDialog dialog(ctx, std::nullopt);
        EXPECT_FALSE(dialog.ready());
        EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    });
}

}  // namespace
}  // namespace darsova::testing::groups_ui
