/*
 * Exercises the groups page and its creation form against a real database: the list and detail of
 * a group, creation, closing, archiving, permissions, printing, export and layout. The fixture
 * stores a year, a level, a subject, their pairing and one teacher, but no group; tests add the
 * groups and pupils they need before the page is refreshed. Scripted prompts stand in for the
 * user's answers and record what was asked, and they must be queued before the click that meets
 * them. Printing and export finish in the background, so their results are checked after waiting
 * for that work.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "darsova/config.h"
#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/naming.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/registrations/enrolments.h"
#include "darsova/services/students/students.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/groups/group_form.h"
#include "darsova/ui/modules/groups/groups_page.h"
#include "group_dialogs_view.h"
#include "groups_support.h"
#include "groups_view.h"

namespace darsova::testing::groups_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::groups::GroupForm;
using ui::groups::GroupsPage;
using Id = std::int64_t;
namespace ped = services::pedagogy;

// Exact halves go to the even neighbour: 1 of 8 is 12.5 and shows 12, 3 of 8 is 37.5 and shows 38,
// 5 of 8 is 62.5 and shows 62. Other values round as usual, 2 of 3 giving 67. A capacity of 0
// shows 0 % and must not divide.
TEST(FillRateText, WholePercentWithHalvesToEven) {
    struct Case {
        long long enrolled, capacity;
        const char* shown;
    };
    for (const Case& c : {Case{0, 20, "0 %"}, Case{15, 20, "75 %"}, Case{2, 3, "67 %"}, Case{1, 8, "12 %"},
                          Case{3, 8, "38 %"}, Case{5, 8, "62 %"}, Case{12, 12, "100 %"}, Case{3, 0, "0 %"}})
        EXPECT_EQ(ui::groups::fill_rate_text(c.enrolled, c.capacity), QString::fromUtf8(c.shown))
            << c.enrolled << " of " << c.capacity;
}

// One pairing and one teacher are enough for a group to be created; a test that needs a second
// subject adds it with its own pairing.
class GroupsPageTest : public GroupScreenTest {
  protected:
    void SetUp() override {
        GroupScreenTest::SetUp();
        year = add_year(QStringLiteral("2025-2026"), QDate(2025, 9, 1));
        level = add_level(add_cycle(QStringLiteral("COL")), QStringLiteral("1AC"), 1);
        subject = add_subject(QStringLiteral("Mathématiques"), QStringLiteral("Math"));
        add_pairing(subject, level, Decimal::from_string("350.00"), 20);
        teacher = write([&](db::Session& s) {
            ped::TeacherData d;
            d.nom = QStringLiteral("Alami");
            d.prenom = QStringLiteral("Sara");
            d.telephone = QStringLiteral("0600000000");
            return ped::save_teacher(s, admin, d, {}, {}).id;
        });
    }
    // Groups made here share year, level, subject and teacher, so the letter is what sets their
    // names apart.
    Id add_group(double capacity = 20) {
        return write([&](db::Session& s) {
            return ped::create_group(s, admin, year, level, subject, teacher, capacity).id;
        });
    }
    // Creates a new pupil on each call and enrols that pupil in all the given groups at once. The
    // start, 1 October 2025, falls inside the fixture's school year.
    void enrol(const QString& nom, const std::vector<Id>& groups) {
        write([&](db::Session& s) {
            services::students::StudentData d;
            d.nom = nom;
            d.prenom = QStringLiteral("Test");
            d.sexe = QStringLiteral("M");
            const Id eleve = services::students::create_student(s, admin, d).id;
            services::registrations::EnrollOptions options;
            options.start = QDate(2025, 10, 1);
            services::registrations::enroll(s, admin, eleve, year, level, groups, options);
        });
    }
    models::GroupeScolaire group(Id id) {
        return read([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, id); });
    }

    Id year = 0, level = 0, subject = 0, teacher = 0;
};

TEST_F(GroupsPageTest, ListShowsTheFillOfEachGroupAndTheDetailItsMembers) {
    const Id small = add_group(8);
    const Id other_subject = add_subject(QStringLiteral("Physique"), QStringLiteral("PC"));
    add_pairing(other_subject, level, Decimal::from_string("300.00"), 20);
    const Id larger = write([&](db::Session& s) {
        return ped::create_group(s, admin, year, level, other_subject, teacher, 8).id;
    });
    // Amrani is in both groups, so the small one has 1 pupil of 8 and the larger one 3 of 8.
    enrol(QStringLiteral("Amrani"), {small, larger});
    enrol(QStringLiteral("Berrada"), {larger});
    enrol(QStringLiteral("Chraibi"), {larger});
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.voir")});
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();

    // Makes the group current and returns its columns 6 to 9: capacity, enrolled, free places and
    // fill rate. The selection stays where it was put, which the checks on the detail below rely
    // on.
    auto cells = [&](Id gid) {
        view.table->select_id(gid);
        const int row = view.table->view()->currentIndex().row();
        QStringList out;
        for (int c = 6; c <= 9; ++c) out << view.table->view()->model()->index(row, c).data().toString();
        return out;
    };
    EXPECT_EQ(cells(small), (QStringList{"8", "1", "7", "12 %"}));
    EXPECT_EQ(cells(larger), (QStringList{"8", "3", "5", "38 %"}));
    // The larger group was the last one selected, so the member list and the fill bar must
    // describe it and not the small one.
    EXPECT_EQ(view.members->view()->model()->rowCount(), 3);
    EXPECT_EQ(view.fill->maximum(), 8);
    EXPECT_EQ(view.fill->value(), 3);
    EXPECT_EQ(view.info->objectName(), QStringLiteral("Info"));
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(GroupsPageTest, DialogPreviewsTheFreeLetterAndStoresThatName) {
    add_group();
    const Id second = add_group();
    // Letters A and C are taken: the next group is B.
    write([&](db::Session& s) { s.exec("UPDATE GROUPES_SCOLAIRES SET lettre = 'C' WHERE id = ?", second); });
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.gerer"), QStringLiteral("groupes.voir")});
    ctx.year_id = year;
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();

    // Copied out of the form inside the callback, to be compared once the form has closed.
    QString previewed;
    when_modal([&](QWidget* w) {
        auto* form = qobject_cast<GroupForm*>(w);
        ASSERT_NE(form, nullptr);
        const auto fields = group_form_view(*form);
        previewed = fields.name->text();
        EXPECT_TRUE(fields.btn_ok->isEnabled());
        fields.btn_ok->click();
    });
    // Opens the form and returns after the callback above has saved it.
    view.btn_new->click();

    // Built with the naming service itself, so the preview and the stored name are both held to
    // the same rule.
    const QString expected = services::naming::group_display_name(
        QStringLiteral("B"), QStringLiteral("1AC"), QStringLiteral("Mathématiques"), QStringLiteral("Alami"));
    EXPECT_EQ(previewed, expected);
    const auto created =
        read([&](db::Session& s) { return db::select_one<models::GroupeScolaire>(s, "WHERE lettre = 'B'"); });
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->nom_affiche, expected);
    // The test types no fee, so the group takes the pairing's 350.00.
    EXPECT_EQ(created->tarif_mensuel, Decimal::from_string("350.00"));
    // After the save the list must have the new group selected, not the row that was current
    // before.
    EXPECT_EQ(view.table->selected_id().toLongLong(), created->id);
    EXPECT_TRUE(prompts.calls().empty());
}

// A pairing's default beyond the form's usual limits is proposed and stored as it is.
TEST_F(GroupsPageTest, DialogKeepsADearOrLargePairingDefault) {
    // There is no WHERE clause: the fixture's single pairing is the one row this changes.
    write([&](db::Session& s) {
        s.exec("UPDATE MATIERES_NIVEAUX SET capacite_defaut = 650, tarif_mensuel = '150000.00'");
    });
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.gerer")});
    // The form is used directly, without a page or a modal loop, so its fields can be read and
    // clicked in a straight line.
    GroupForm form(ctx);
    const auto fields = group_form_view(form);
    // A spin box clamps a value to its range, so the range must have been widened for 650 to show.
    EXPECT_EQ(fields.capacity->value(), 650);
    EXPECT_EQ(fields.fee->money(), Money::of(Decimal::from_string("150000.00")));
    fields.btn_ok->click();
    // The id is there once a group has been saved; the assertion stops the test before an empty
    // value is dereferenced.
    ASSERT_TRUE(form.group_id().has_value());
    const auto g = group(*form.group_id());
    EXPECT_EQ(g.capacite_maximale, 650);
    EXPECT_EQ(g.tarif_mensuel, Decimal::from_string("150000.00"));
}

TEST_F(GroupsPageTest, DialogWithoutCandidateTeacherSaysSoAndCannotSave) {
    // The only teacher is suspended, which leaves the form with nobody to offer.
    write([&](db::Session& s) { ped::set_teacher_status(s, admin, teacher, QStringLiteral("SUSPENDU")); });
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.gerer")});
    GroupForm form(ctx);
    const auto fields = group_form_view(form);
    EXPECT_EQ(fields.teacher->count(), 0);
    // Without a teacher no name can be formed, so the preview shows a dash.
    EXPECT_EQ(fields.name->text(), QStringLiteral("\u2014"));
    EXPECT_FALSE(fields.btn_ok->isEnabled());
    // The form is never shown, so isVisible would be false whatever the label's state; isHidden
    // tells whether the label itself was hidden.
    EXPECT_FALSE(fields.msg->isHidden());
    EXPECT_EQ(fields.msg->text(), i18n::tr("groups.missing_teacher"));
}

TEST_F(GroupsPageTest, CloseAndReopenAskAReasonAndWriteOneStatusRecordEach) {
    const Id gid = add_group();
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.gerer")});
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();
    view.table->select_id(gid);

    // An absent answer means the prompt was cancelled, and the group must stay active.
    prompts.answer_text(std::nullopt);
    view.btn_toggle->click();
    EXPECT_EQ(group(gid).statut_admin, QStringLiteral("ACTIF"));

    prompts.answer_text(QStringLiteral("Salle en travaux"));
    view.btn_toggle->click();
    EXPECT_EQ(group(gid).statut_admin, QStringLiteral("FERME"));
    // The second toggle acts on the current group, so the selection is made again after the first
    // has changed the list's data.
    view.table->select_id(gid);
    // An empty reason is still an answer, unlike the cancelled prompt above, and is enough to
    // reopen the group.
    prompts.answer_text(QString());
    view.btn_toggle->click();
    EXPECT_EQ(group(gid).statut_admin, QStringLiteral("ACTIF"));

    // Three clicks, two records: one for closing and one for reopening. The cancelled click must
    // leave no trace.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'STATUT' AND entite = "
                                   "'GROUPES_SCOLAIRES'")),
              2);
    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);
}

TEST_F(GroupsPageTest, ArchivedGroupLeavesTheListAndOnlyTheArchiveFilterShowsIt) {
    const Id gid = add_group();
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.gerer")});
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();
    view.table->select_id(gid);
    prompts.answer_confirm(true);
    view.btn_archive->click();
    // The archived group was the only one, so the list has nothing selected and the detail falls
    // back to its hint.
    EXPECT_FALSE(view.table->selected_id().isValid());
    EXPECT_EQ(view.info->text(), i18n::tr("groups.select_hint"));

    // The group is archived, not deleted: under this filter it can be selected again.
    view.state->setCurrentIndex(view.state->findData(QStringLiteral("ARCHIVE")));
    view.table->select_id(gid);
    EXPECT_EQ(view.table->selected_id().toLongLong(), gid);
}

TEST_F(GroupsPageTest, ButtonsFollowPermissions) {
    ScriptedPrompts prompts;
    // Neither right covers creating, closing, archiving or exporting, while viewing documents is
    // enough to print.
    auto ctx = context({QStringLiteral("groupes.capacite"), QStringLiteral("documents.voir")});
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();
    for (QPushButton* b : {view.btn_new, view.btn_toggle, view.btn_archive, view.btn_export})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(view.btn_print->isEnabled());
    // A second actor with the right to see groups alone; the context must outlive the page built
    // on it.
    auto viewer = context({QStringLiteral("groupes.voir")});
    GroupsPage bare(viewer);
    const auto bare_view = groups_view(bare);
    bare.refresh();
    EXPECT_FALSE(bare_view.btn_print->isEnabled());
    // A missing right disables a button and leaves it in place, so the two pages keep the same
    // buttons.
    for (QPushButton* b : {bare_view.btn_new, bare_view.btn_print}) EXPECT_FALSE(b->isHidden());
}

TEST_F(GroupsPageTest, PrintWritesTheSelectedGroupsListJournalsItAndOpensIt) {
    const Id gid = add_group();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.voir"), QStringLiteral("documents.voir")});
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();

    // Qt keeps the current index apart from the selection, so both are cleared to leave the page
    // without a group.
    view.table->view()->clearSelection();
    view.table->view()->setCurrentIndex({});
    view.btn_print->click();  // nothing selected: a hint, no file asked for
    EXPECT_EQ(prompts.count(PromptKind::SaveFile), 0);
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("groups.select_hint")});

    view.table->select_id(gid);
    prompts.answer_file(std::nullopt);  // the save dialog cancelled
    view.btn_print->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 0);

    prompts.answer_file(path);
    view.btn_print->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    // The cancelled and the answered dialog make two; the click without a group asked for no file.
    // The assertion also guards the index 1 used next.
    ASSERT_EQ(prompts.count(PromptKind::SaveFile), 2);
    // The proposed name carries the group's id: group 7 gives exports/groupe_7.pdf under the data
    // folder. The answer then sends the file elsewhere.
    EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[1].text,
              QDir(config::data_dir()).filePath(QStringLiteral("exports/groupe_%1.pdf").arg(gid)));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(prompts.texts(PromptKind::OpenUrl), QStringList{QUrl::fromLocalFile(path).toString()});
    // The cancelled print must not be journalled, so a single record is expected for this group.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"JOURNAL_AUDIT\" WHERE action = 'IMPRESSION' "
                                   "AND entite = 'GROUPES_SCOLAIRES' AND entite_id = '%1'")
                        .arg(gid)),
              1);
}

TEST_F(GroupsPageTest, ExportWritesTheRowsShownThroughTheExporter) {
    add_group();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("groupes.xlsx"));
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("documents.exporter")});
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    page.refresh();
    prompts.answer_file(path);
    // The click starts the export; the file and the closing message are checked after the wait
    // below.
    view.btn_export->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[0].text,
              QDir(config::data_dir()).filePath(QStringLiteral("exports/groupes.xlsx")));
    EXPECT_TRUE(QFileInfo::exists(path));
    // One message in all: the export tells the user once that it has ended.
    EXPECT_EQ(prompts.count(PromptKind::Info), 1);
}

// The fill bar reads like the line beside it, enrolled then capacity, in both languages, and
// is not shown without a group (the line beside it says to choose one).
TEST_F(GroupsPageTest, FillBarShowsEnrolledThenCapacityAndNothingWithoutAGroup) {
    const Id gid = add_group(8);
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.voir")});
    for (const char* lang : {"fr", "ar"}) {
        // Set before the page is built, so that its texts are made in this language from the
        // start.
        i18n::set_language(QString::fromLatin1(lang));
        GroupsPage page(ctx);
        const auto view = groups_view(page);
        page.refresh();
        view.table->view()->clearSelection();
        view.table->view()->setCurrentIndex({});
        EXPECT_TRUE(view.fill->isHidden()) << lang;
        view.table->select_id(gid);
        EXPECT_FALSE(view.fill->isHidden()) << lang;
        // No pupil was enrolled, so 8 places read "0 / 8". The left-to-right wrapping keeps the
        // two numbers in that order within Arabic text.
        EXPECT_EQ(view.fill->text(), i18n::ltr(QStringLiteral("0 / 8"))) << lang;
    }
    // The language outlives the page and the test, so it is put back for the tests that follow. A
    // failed EXPECT does not end the test, so this line is still reached.
    i18n::set_language(QStringLiteral("fr"));
}

// The groups and a chosen group's pupils each get the rows they need up to half the height, the
// groups first: a dozen groups are all in sight until one is chosen, then each list has its half;
// the detail pane can be collapsed.
TEST_F(GroupsPageTest, TheGroupsAndTheirPupilsShareTheHeight) {
    std::vector<Id> groups;
    for (int i = 0; i < 12; ++i) groups.push_back(add_group(40));
    // All 29 pupils go into the first group, more than half the window can hold, so the two lists
    // have to compete for height.
    for (int i = 0; i < 29; ++i) enrol(QStringLiteral("Eleve%1").arg(i), {groups.front()});
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("groupes.voir")});
    GroupsPage page(ctx);
    const auto view = groups_view(page);
    // The row counts expected below depend on the window's height, so it is fixed here.
    page.resize(1366, 900);
    page.show();
    page.refresh();
    // Lets pending layout work finish; heights measured earlier could be those from before the
    // rows arrived.
    settle();
    // Counts the whole rows that fit: a viewport 250 high with rows of 30 gives 8, as the division
    // drops the remainder.
    const auto in_sight = [](const ui::components::DataTable* list) {
        return list->view()->viewport()->height() / list->view()->verticalHeader()->defaultSectionSize();
    };
    // With no pupils to list yet, the twelve groups may take the room they need, and the member
    // list still keeps space for three rows.
    EXPECT_GE(in_sight(view.table), 12);
    EXPECT_GE(in_sight(view.members), 3);
    view.table->select_id(groups.front());
    settle();
    // Confirms that the pupils are loaded before space is measured; with an empty list the next
    // checks would prove little.
    ASSERT_EQ(view.members->proxy()->rowCount(), 29);
    EXPECT_GE(in_sight(view.members), 7);
    // Down from twelve: the groups give up rows to the pupils but must not be squeezed below their
    // share.
    EXPECT_GE(in_sight(view.table), 7);
    // Pane 0 holds the groups and must stay in sight; pane 1 is the detail.
    EXPECT_FALSE(view.splitter->isCollapsible(0));
    EXPECT_TRUE(view.splitter->isCollapsible(1));
    EXPECT_TRUE(prompts.calls().empty());
}

}  // namespace
}  // namespace darsova::testing::groups_ui
