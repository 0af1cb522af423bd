// The groups tab: the group rows (fee fallback, negative room, closed and archived groups), the
// students of the selected group, the search line shown as typed, and the actions on a group.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "darsova/database/base.h"
#include "darsova/database/models/finance.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/services/common.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/transport/groups_tab.h"
#include "groups_support.h"
#include "groups_view.h"
#include "support/actors.h"

namespace darsova::testing::groups_ui {
namespace {

using ui::transport::GroupsTab;

class GroupsTabTest : public GroupsScreenTest {
  protected:
    static std::vector<QStringList> shown(const ui::components::DataTable* table) {
        return table->rows_for_export().second;
    }
};

TEST_F(GroupsTabTest, GroupRowsShowFeeFallbackRoomAndStatus) {
    ScriptedPrompts prompts;
    const Id own_fee = transport_group(district_a, 2, QStringLiteral("500"));  // TR-01
    const Id fallback = transport_group(district_b, 10);                       // TR-02
    const Id bare = transport_group(district("Oasis"), 5);                     // TR-03, no fee anywhere
    const Id archived = transport_group(district("Palmier", QStringLiteral("90")), 5);
    registrations(own_fee, 3);  // more than its capacity
    write([&](db::Session& s) {
        ts::set_transport_group_status(s, actor, bare, QStringLiteral("FERME"));
        ts::set_transport_group_status(s, actor, archived, QStringLiteral("ARCHIVE"));
    });
    auto ctx = context();
    GroupsTab tab(ctx);
    const auto v = groups_tab_view(tab);
    EXPECT_TRUE(shown(v.table).empty());  // built without reading
    tab.refresh();
    const auto rows = shown(v.table);
    ASSERT_EQ(rows.size(), 3u);  // the archived group is not listed
    struct Case {
        Id group;
        QString capacity, enrolled, available, fee, status;
    };
    const std::vector<Case> cases = {
        Case{own_fee, "2", "3", "-1", ui::components::fmt_money(Decimal::from_string("500")),
             i18n::tr("status.ACTIF")},
        Case{fallback, "10", "0", "10", ui::components::fmt_money(Decimal::from_string("400")),
             i18n::tr("status.ACTIF")},
        Case{bare, "5", "0", "5", "", i18n::tr("status.FERME")}};
    for (std::size_t i = 0; i < cases.size(); ++i) {  // by code, in creation order
        const Case& c = cases[i];
        const QString code = row<models::GroupeTransport>(c.group).code;
        const auto& r = rows[i];
        EXPECT_EQ(r[2], QString()) << code.toStdString();  // no driver
        EXPECT_EQ(r[4], c.capacity) << code.toStdString();
        EXPECT_EQ(r[5], c.enrolled) << code.toStdString();
        EXPECT_EQ(r[6], c.available) << code.toStdString();
        EXPECT_EQ(r[7], c.fee) << code.toStdString();
        EXPECT_EQ(r[8], c.status) << code.toStdString();
    }
}

// The selected group lists its district's beneficiaries without a registration here first (one
// registered elsewhere shows that group's code), then its registered students with fee and date.
TEST_F(GroupsTabTest, StudentsOfTheSelectedGroup) {
    ScriptedPrompts prompts;
    const Id group = transport_group(district_a);
    const Id elsewhere = transport_group(district_b);
    const Id waiting = pupil(district_a, QStringLiteral("AZIZ"), true);
    const Id away = pupil(district_a, QStringLiteral("BAKKALI"), true);
    enroll(away, elsewhere, as_exception());
    const Id rider = pupil(district_a, QStringLiteral("CHERKAOUI"), true);
    const auto reg = enroll(rider, group);
    auto ctx = context();
    GroupsTab tab(ctx);
    const auto v = groups_tab_view(tab);
    tab.refresh();
    EXPECT_TRUE(shown(v.students).empty());  // no group selected yet
    v.table->select_id(group);
    const auto rows = shown(v.students);
    ASSERT_EQ(rows.size(), 3u);
    const QString other_code = row<models::GroupeTransport>(elsewhere).code;
    EXPECT_EQ(rows[0][3], i18n::tr("transport.not_enrolled"));
    EXPECT_EQ(rows[1][3], i18n::tr("transport.enrolled_flag") + QStringLiteral(" (") + other_code + ")");
    EXPECT_EQ(rows[2][1], row<models::Eleve>(rider).nom_complet());
    EXPECT_EQ(rows[2][3], i18n::tr("transport.enrolled_flag"));
    EXPECT_EQ(rows[2][4], ui::components::fmt_money(reg.tarif_mensuel));
    EXPECT_EQ(rows[2][5], QStringLiteral("01/09/2024"));
    // A student without a registration here cannot be unenrolled from it.
    v.students->select_id(GroupsTab::student_key(waiting));
    v.btn_unenroll->click();
    ASSERT_EQ(prompts.count(PromptKind::Info), 1);
    EXPECT_EQ(prompts.calls(PromptKind::Info)[0].text, i18n::tr("transport.select_student"));
    // A registered one is, with the reason asked and the question answered.
    v.students->select_id(reg.id);
    prompts.answer_text(QStringLiteral("déménagement")).answer_confirm(true);
    v.btn_unenroll->click();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
    EXPECT_EQ(row<models::InscriptionTransport>(reg.id).statut, QStringLiteral("ANNULEE"));
    EXPECT_EQ(shown(v.students)[0][1], row<models::Eleve>(waiting).nom_complet());
}

// Unregistered on the day the registration started: the reason is asked under the pupil's and the
// group's names, with buttons that say which way they go, and the question says that the month
// already begun stays due, as it does.
TEST_F(GroupsTabTest, UnregisteringTheDayItStartedSaysTheMonthsDueIsKept) {
    ScriptedPrompts prompts;
    const Id group = transport_group(district_a);
    const Id rider = pupil(district_a, QStringLiteral("CHERKAOUI"), true);
    ts::EnrollOptions o;
    o.start = clock::today();
    const auto reg = enroll(rider, group, o);
    auto ctx = context();
    GroupsTab tab(ctx);
    const auto v = groups_tab_view(tab);
    tab.refresh();
    v.table->select_id(group);
    v.students->select_id(reg.id);
    const QString name = row<models::Eleve>(rider).nom_complet();

    prompts.answer_text(std::nullopt);  // kept
    v.btn_unenroll->click();
    ASSERT_EQ(prompts.count(PromptKind::Text), 1);
    const auto asked = prompts.calls(PromptKind::Text)[0];
    EXPECT_TRUE(asked.extra.contains(name)) << asked.extra.toStdString();
    EXPECT_EQ(asked.items,
              (QStringList{i18n::tr("transport.unenroll"), i18n::tr("transport.keep_enrolment")}));
    EXPECT_EQ(prompts.count(PromptKind::Confirm), 0);
    EXPECT_EQ(row<models::InscriptionTransport>(reg.id).statut, QStringLiteral("ACTIVE"));

    prompts.answer_text(QStringLiteral("erreur de saisie")).answer_confirm(true);
    v.btn_unenroll->click();
    ASSERT_EQ(prompts.count(PromptKind::Confirm), 1);
    const QString question = prompts.texts(PromptKind::Confirm)[0];
    EXPECT_TRUE(question.contains(name)) << question.toStdString();
    const QString month = reports::finance_reports::month_text(services::common::month_key(clock::today()));
    EXPECT_TRUE(question.contains(i18n::tr("transport.unenroll_dues_kept", {{"months", month}})))
        << question.toStdString();
    EXPECT_EQ(row<models::InscriptionTransport>(reg.id).statut, QStringLiteral("ANNULEE"));
    // As said: this month's due stands, the later ones are cancelled.
    const auto dues = read([&](db::Session& s) {
        return db::select<models::Echeance>(s, "WHERE inscription_transport_id = ? ORDER BY mois", reg.id);
    });
    ASSERT_GE(dues.size(), 2u);
    EXPECT_FALSE(dues[0].annulee);
    EXPECT_TRUE(dues[1].annulee);
}

// A name holding markup reads as typed in the search line; the search selects the student's group.
TEST_F(GroupsTabTest, SearchLineShowsMarkupAsTypedAndSelectsTheGroup) {
    ScriptedPrompts prompts;
    transport_group(district_a);
    const Id group = transport_group(district_b);
    const QString name = QStringLiteral("<b>Nadia</b><img src=x>");
    pupil(district_b, name, true, QStringLiteral("Idrissi"));
    auto ctx = context();
    GroupsTab tab(ctx);
    const auto v = groups_tab_view(tab);
    tab.refresh();
    v.find->setText(QStringLiteral("nadia"));
    v.btn_find->click();
    EXPECT_EQ(v.find_result->textFormat(), Qt::PlainText);
    EXPECT_TRUE(v.find_result->text().startsWith(name + QStringLiteral(" Idrissi")));
    EXPECT_TRUE(v.find_result->text().contains(i18n::tr("transport.no_driver")));
    EXPECT_FALSE(v.find_result->isHidden());
    EXPECT_EQ(v.table->selected_id().toLongLong(), group);
    EXPECT_EQ(shown(v.students).size(), 1u);

    v.find->setText(QStringLiteral("personne"));
    v.btn_find->click();
    EXPECT_EQ(v.find_result->text(), i18n::tr("transport.find_none"));
    EXPECT_EQ(v.table->selected_id().toLongLong(), group);  // the selection stays
    v.find->setText(QStringLiteral("   "));
    v.btn_find->click();
    EXPECT_TRUE(v.find_result->isHidden());
}

// The student found is the one chosen in his group's list, whether he rides in it or only lives
// in its district, even when another group was chosen before the search.
TEST_F(GroupsTabTest, SearchChoosesTheStudentFoundInHisGroupsList) {
    ScriptedPrompts prompts;
    const Id other = transport_group(district_a);
    const Id group = transport_group(district_b);
    const Id waiting = pupil(district_b, QStringLiteral("Zineb"), true, QStringLiteral("Alami"));
    const auto first =
        enroll(pupil(district_b, QStringLiteral("Omar"), true, QStringLiteral("Bennani")), group);
    const auto rider =
        enroll(pupil(district_b, QStringLiteral("Salma"), true, QStringLiteral("Chraibi")), group);
    auto ctx = context();
    GroupsTab tab(ctx);
    const auto v = groups_tab_view(tab);
    tab.refresh();
    struct Case {
        const char* typed;
        QVariant row;
    };
    const std::vector<Case> cases = {{"Salma", QVariant::fromValue<qlonglong>(rider.id)},
                                     {"Zineb", GroupsTab::student_key(waiting)},
                                     {"Omar", QVariant::fromValue<qlonglong>(first.id)}};
    for (const Case& c : cases) {
        v.table->select_id(other);
        v.find->setText(QString::fromLatin1(c.typed));
        v.btn_find->click();
        EXPECT_EQ(v.table->selected_id().toLongLong(), group) << c.typed;
        EXPECT_EQ(v.students->selected_id(), c.row) << c.typed;
        EXPECT_TRUE(v.students->view()->selectionModel()->isRowSelected(
            v.students->view()->currentIndex().row(), QModelIndex()))
            << c.typed;
    }
}

// A search finding many students names every one, one line each, in a line that scrolls past the
// first few, so that the list below stays in sight.
TEST_F(GroupsTabTest, ManyStudentsFoundAreAllNamedInAFewLinesOfHeight) {
    ScriptedPrompts prompts;
    const Id group = transport_group(district_a);
    for (const char* name : {"Amal", "Amine", "Amina", "Amira", "Amjad"})
        pupil(district_a, QStringLiteral("Alami"), true, QString::fromLatin1(name));
    auto ctx = context();
    GroupsTab tab(ctx);
    const auto v = groups_tab_view(tab);
    tab.resize(1000, 700);
    tab.show();
    tab.refresh();
    v.find->setText(QStringLiteral("Alami"));
    v.btn_find->click();
    EXPECT_EQ(v.table->selected_id().toLongLong(), group);
    EXPECT_EQ(v.find_result->text().split(QLatin1Char('\n')).size(), 5);
    const int line = v.find_result->fontMetrics().lineSpacing();
    EXPECT_LE(v.find_box->height(), v.find_result->heightForWidth(v.find_box->viewport()->width()) - line);
}

TEST_F(GroupsTabTest, ActionsOnTheSelectedGroup) {
    ScriptedPrompts prompts;
    const Id group = transport_group(district_a);
    pupil(district_a, QStringLiteral("AZIZ"), true);
    pupil(district_a, QStringLiteral("BENNIS"), true);
    auto ctx = context();
    GroupsTab tab(ctx);
    const auto v = groups_tab_view(tab);
    tab.refresh();

    // Without a selected group the actions that need one say so and do nothing.
    for (QPushButton* b : {v.btn_edit, v.btn_assign, v.btn_enroll_all, v.btn_toggle, v.btn_print}) {
        b->click();
        ASSERT_EQ(prompts.count(PromptKind::Info), 1) << b->objectName().toStdString();
        EXPECT_EQ(prompts.calls(PromptKind::Info)[0].text, i18n::tr("transport.select_row"));
        prompts.reset();
    }

    v.table->select_id(group);
    v.btn_toggle->click();
    EXPECT_EQ(row<models::GroupeTransport>(group).statut, QStringLiteral("FERME"));
    v.btn_toggle->click();
    EXPECT_EQ(row<models::GroupeTransport>(group).statut, QStringLiteral("ACTIF"));

    prompts.answer_confirm(true);
    v.btn_enroll_all->click();
    ASSERT_EQ(prompts.count(PromptKind::Confirm), 1);
    EXPECT_TRUE(prompts.calls(PromptKind::Confirm)[0].text.contains(QStringLiteral("2")));
    ASSERT_EQ(prompts.count(PromptKind::Info), 1);
    EXPECT_EQ(prompts.calls(PromptKind::Info)[0].text,
              i18n::tr("transport.enroll_done", {{QStringLiteral("n"), 2}}));
    EXPECT_EQ(count_where("INSCRIPTIONS_TRANSPORT", "statut = 'ACTIVE'"), 2);

    // A typed name that is not a PDF is written with ".pdf" added.
    QTemporaryDir dir;
    prompts.answer_file(dir.filePath(QStringLiteral("liste.bat")));
    v.btn_print->click();
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("liste.bat.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("liste.bat"))));
}

// The bulk enrolment's question names whom it registers, leaving out a student who left during the
// year; a district too large to list is named in part and the rest counted.
TEST_F(GroupsTabTest, BulkEnrolmentNamesWhomItRegisters) {
    ScriptedPrompts prompts;
    const Id group = transport_group(district_a, 40);
    const Id gone = pupil(district_a, QStringLiteral("ALAOUI"), true, QStringLiteral("Omar"));
    write([&](db::Session& s) {
        ts::cancel_transport(s, actor, enroll(gone, group).id, QStringLiteral("parti"));
    });
    const Id aziz = pupil(district_a, QStringLiteral("AZIZ"), true, QStringLiteral("Sara"));
    const Id bennis = pupil(district_a, QStringLiteral("BENNIS"), true, QStringLiteral("Adam"));
    const QString label =
        read([&](db::Session& s) { return ts::group_label(s, row<models::GroupeTransport>(group)); });
    auto ctx = context();
    GroupsTab tab(ctx);
    const auto v = groups_tab_view(tab);
    tab.refresh();
    v.table->select_id(group);

    prompts.answer_confirm(false);
    const auto before = tables();
    v.btn_enroll_all->click();
    ASSERT_EQ(prompts.count(PromptKind::Confirm), 1);
    EXPECT_EQ(prompts.calls(PromptKind::Confirm)[0].text,
              i18n::tr("transport.confirm_enroll",
                       {{QStringLiteral("n"), 2},
                        {QStringLiteral("code"), label},
                        {QStringLiteral("names"), row<models::Eleve>(aziz).nom_complet() + QLatin1Char('\n') +
                                                      row<models::Eleve>(bennis).nom_complet()}}));
    EXPECT_EQ(tables(), before);

    for (int i = 0; i < 12; ++i) pupil(district_a, QStringLiteral("CHAMI"), true, QString(QChar('a' + i)));
    prompts.reset();
    prompts.answer_confirm(true);
    v.btn_enroll_all->click();
    ASSERT_EQ(prompts.count(PromptKind::Confirm), 1);
    const QStringList lines = prompts.calls(PromptKind::Confirm)[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 14);  // the question, twelve names and the rest counted
    EXPECT_EQ(lines[0], i18n::tr("transport.confirm_enroll", {{QStringLiteral("n"), 14},
                                                              {QStringLiteral("code"), label},
                                                              {QStringLiteral("names"), QString()}})
                            .trimmed());
    EXPECT_EQ(lines[1], row<models::Eleve>(aziz).nom_complet());
    EXPECT_EQ(lines[12], QStringLiteral("CHAMI j"));
    EXPECT_EQ(lines[13], i18n::tr("transport.confirm_enroll_more", {{QStringLiteral("n"), 2}}));
    EXPECT_EQ(prompts.calls(PromptKind::Info).at(0).text,
              i18n::tr("transport.enroll_done", {{QStringLiteral("n"), 14}}));
    EXPECT_EQ(count_where("INSCRIPTIONS_TRANSPORT", "statut = 'ACTIVE'"), 14);
    EXPECT_EQ(count_where("INSCRIPTIONS_TRANSPORT", "eleve_id = " + std::to_string(gone)), 1);
}

TEST_F(GroupsTabTest, ButtonsFollowTheirOwnPermission) {
    ScriptedPrompts prompts;
    struct Case {
        std::set<QString> permissions;
        bool manage, print;
    };
    for (const Case& c : {Case{every_permission_but({"transport.gerer"}), false, true},
                          Case{every_permission_but({"documents.voir"}), true, false}}) {
        auto ctx = context(c.permissions);
        GroupsTab tab(ctx);
        const auto v = groups_tab_view(tab);
        for (QPushButton* b : {v.btn_new, v.btn_edit, v.btn_assign, v.btn_enroll_all, v.btn_enroll,
                               v.btn_unenroll, v.btn_toggle})
            EXPECT_EQ(b->isEnabled(), c.manage) << b->objectName().toStdString();
        EXPECT_EQ(v.btn_print->isEnabled(), c.print);
    }
}

}  // namespace
}  // namespace darsova::testing::groups_ui
