// The teachers page: the list as the status filter reads it, the search narrowing the rows read,
// the detail of the current teacher, the form opened from the page, and the export.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "darsova/config.h"
#include "darsova/database/base.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/io/xlsx_reader.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/pedagogy/timetable.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/teachers/teacher_form.h"
#include "darsova/ui/modules/teachers/teachers_page.h"
#include "darsova/ui/page_registry.h"
#include "support/actors.h"
#include "teacher_form_view.h"
#include "teachers_support.h"
#include "teachers_view.h"

namespace darsova::testing::teachers_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::teachers::TeacherForm;
using ui::teachers::TeachersPage;
namespace ped = services::pedagogy;

// Fixture for tests that drive a real TeachersPage through TeachersView and compare the text of
// its rows. The page reads nothing useful until refresh is called, so the tests call it first,
// then use the filter, the search or the buttons.
class TeachersPageTest : public TeacherScreenTest {
  protected:
    // The rows are taken as the export would write them: those left by the search, in the order
    // shown, as plain text without direction marks.
    static std::vector<QStringList> rows(const ui::components::DataTable* table) {
        return table->rows_for_export().second;
    }
    static QStringList names(const TeachersPage& page) {
        QStringList out;
        // Columns 1 and 2 hold the family name and the first name. They come before the optional
        // CIN column, so these indexes hold with or without the right to see it.
        for (const auto& r : rows(TeachersView(page).table)) out << r[1] + ' ' + r[2];
        return out;
    }
    Id teacher_with_phone(const QString& nom, const QString& prenom, const QString& phone,
                          const std::vector<Id>& subjects = {}) {
        ped::TeacherData d;
        d.telephone = phone;
        // Made from the first name, so the CIN differs between the teachers of a test and can be
        // recognised in a cell: Omar gets CIN-Omar.
        d.cin = QStringLiteral("CIN-") + prenom;
        return add_teacher(nom, prenom, d, subjects);
    }
};

TEST_F(TeachersPageTest, OpensOnActiveTeachersByNameWithTheirCells) {
    // The pay shown is that of the current month, so the clock fixes March 2026 for the
    // conventions below.
    clock::FixedClock at(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    const Id math = add_subject("Mathématiques", "Math");
    const Id pc = add_subject("Physique", "PC");
    const Id zahid = teacher_with_phone("ZAHID", "Omar", "0611", {math, pc});
    const Id alami = teacher_with_phone("ALAMI", "Sara", "0622");
    const Id idrissi = teacher_with_phone("IDRISSI", "Nora", "0633");
    // Nora is put on leave so that the opening filter, which shows active teachers, leaves her out
    // until every status is chosen.
    write([&](db::Session& s) { ped::set_teacher_status(s, admin, idrissi, QStringLiteral("CONGE")); });
    // A convention starting later in the current month already counts for the month.
    add_convention(zahid, "HEURE", QDate(2025, 9, 1));
    // Today is 10 March and this starts on the 25th, so the list must show MENSUEL and not the
    // hourly pay that came before.
    add_convention(zahid, "MENSUEL", QDate(2026, 3, 25));
    add_convention(alami, "POURCENTAGE", QDate(2026, 4, 1));  // next month: not yet in force

    ScriptedPrompts prompts;
    struct Case {
        std::set<QString> permissions;
        int columns;
    };
    // The same page is opened with and without the sensitive data right: without it the CIN column
    // is missing altogether, giving 7 columns and not 8.
    for (const Case& c :
         {Case{every_permission(), 8}, Case{every_permission_but({"enseignants.donnees_sensibles"}), 7}}) {
        auto ctx = context(c.permissions);
        TeachersPage page(ctx);
        const TeachersView v(page);
        page.refresh();  // the first show
        EXPECT_EQ(v.table->headers.size(), c.columns);
        EXPECT_EQ(names(page), (QStringList{"ALAMI Sara", "ZAHID Omar"}));
        const QStringList z = rows(v.table)[1];
        ASSERT_EQ(z.size(), c.columns);
        EXPECT_EQ(z[3], i18n::tr("teachers.pay_MENSUEL"));
        // The CIN stands at index 4 when shown and pushes the later columns one place to the
        // right, so the cells after it are counted from the telephone.
        const int phone = c.columns == 8 ? 5 : 4;
        if (c.columns == 8) {
            EXPECT_EQ(z[4], QStringLiteral("CIN-Omar"));
        }
        EXPECT_EQ(z[phone], QStringLiteral("0611"));
        EXPECT_EQ(z[phone + 1], QStringLiteral("Math, PC"));
        EXPECT_EQ(z[phone + 2], i18n::tr("status.ACTIF"));
        // Joining the two cells checks both at once: the pay is empty because the convention
        // starts in April, and the subjects are empty because none was given.
        EXPECT_EQ(rows(v.table)[0][3] + rows(v.table)[0][phone + 1], QString());

        // Changing the filter reads the list again without another refresh, and Nora appears in
        // her place by name.
        v.status->setCurrentIndex(0);  // every status
        EXPECT_EQ(names(page), (QStringList{"ALAMI Sara", "IDRISSI Nora", "ZAHID Omar"}));
    }
    EXPECT_TRUE(prompts.calls().empty());
}

// A keystroke narrows the rows already read: the list is not read again (the teachers' table is
// out of reach while typing, and nothing fails).
TEST_F(TeachersPageTest, SearchNarrowsTheRowsReadWithoutReadingAgain) {
    teacher_with_phone("ALAMI", "Sara", "0622 45 10");
    teacher_with_phone("Ézzahi", "Omar", "0611");
    teacher_with_phone("BENNANI", "Kamal", "0700");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    TeachersPage page(ctx);
    const TeachersView v(page);
    page.refresh();  // the first show
    // With the table renamed, a new read would fail and raise a prompt; the check after the loop
    // therefore proves that typing reads nothing.
    exec("ALTER TABLE ENSEIGNANTS RENAME TO GONE");
    struct Case {
        QString typed;
        QStringList expected;
    };
    // Case is ignored, accented letters included. Telephones are searched, so 45 finds "0622 45
    // 10", and so are codes: EN-0003 is the third teacher added. The sign % is plain text and not
    // a wildcard, and CIN- finds nobody although each teacher has such a number and this user may
    // see it.
    for (const Case& c :
         {Case{"ala", {"ALAMI Sara"}}, Case{"   ", {"ALAMI Sara", "BENNANI Kamal", "Ézzahi Omar"}},
          Case{"ézz", {"Ézzahi Omar"}}, Case{"45", {"ALAMI Sara"}}, Case{"EN-0003", {"BENNANI Kamal"}},
          Case{"%", {}}, Case{"CIN-", {}}, Case{"", {"ALAMI Sara", "BENNANI Kamal", "Ézzahi Omar"}}}) {
        v.search->setText(c.typed);
        EXPECT_EQ(names(page), c.expected) << c.typed.toStdString();
    }
    EXPECT_TRUE(prompts.calls().empty());
    exec("ALTER TABLE GONE RENAME TO ENSEIGNANTS");
}

TEST_F(TeachersPageTest, DetailShowsTheCurrentTeachersGroupsAndTimetable) {
    const Id year = write([&](db::Session& s) {
        return ped::save_school_year(s, admin, "2025-2026", QDate(2025, 9, 1), QDate(2026, 6, 30)).id;
    });
    const Id level = add_level("1AC", 1);
    const Id math = add_subject("Mathématiques", "Math");
    // The subject is attached to the level before a group joins the two. Its default capacity of
    // 20 differs on purpose of the check from the group's own 12 below.
    write([&](db::Session& s) {
        models::MatiereNiveau p;
        p.matiere_id = math;
        p.niveau_id = level;
        p.tarif_mensuel = Money(300);
        p.capacite_defaut = 20;
        db::insert(s, p);
    });
    const Id alami = teacher_with_phone("ALAMI", "Sara", "0622");
    const Id other = teacher_with_phone("BENNANI", "Kamal", "0700");
    const Id room = write([&](db::Session& s) { return ped::save_room(s, admin, "Salle 1", 20).id; });
    Id group = 0;
    // Group and session are created in one write, as the session needs the id of the new group;
    // the variable sits outside because the lambda returns nothing.
    write([&](db::Session& s) {
        group = services::pedagogy::create_group(s, admin, year, level, math, alami, 12).id;
        services::pedagogy::save_session(s, admin, group, room, 3, QTime(17, 0), QTime(18, 30),
                                         QDate(2025, 9, 1), QDate(2026, 6, 30));
    });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    TeachersPage page(ctx);
    const TeachersView v(page);
    page.refresh();                                         // the first show
    // Refreshing fills the list but selects no row, so the detail has no teacher to show.
    EXPECT_EQ(v.t_groups->view()->model()->rowCount(), 0);  // no current row yet
    v.table->select_id(alami);
    ASSERT_EQ(rows(v.t_groups).size(), 1u);
    const QStringList g = rows(v.t_groups)[0];
    // The first cell, the group's name, is left out here and used below instead, where the
    // timetable must show the same name. The 12 is the capacity given to the group, not the
    // subject's default of 20.
    EXPECT_EQ(g.mid(1), (QStringList{"1AC", "0", "12", i18n::tr("status.OUVERT")}));
    ASSERT_EQ(rows(v.t_sched).size(), 1u);
    // The session was saved with day 3, which the timetable shows as a translated day name,
    // followed by its times, group and room.
    EXPECT_EQ(rows(v.t_sched)[0],
              (QStringList{i18n::tr("days.3"), "17:00", "18:30", g[0], QStringLiteral("Salle 1")}));

    // Moving to a teacher without groups must clear both tables, or the rows of the previous
    // teacher would appear to be his.
    v.table->select_id(other);
    EXPECT_TRUE(rows(v.t_groups).empty());
    EXPECT_TRUE(rows(v.t_sched).empty());
    // A search that leaves the current teacher out empties the detail too.
    v.table->select_id(alami);
    // The selected teacher no longer matches, so the selection is dropped as well; otherwise the
    // detail would describe a teacher who is not in the list.
    v.search->setText("bennani");
    EXPECT_FALSE(v.table->selected_id().isValid());
    EXPECT_TRUE(rows(v.t_groups).empty());
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(TeachersPageTest, NewTeacherSavedInTheFormIsSelected) {
    teacher_with_phone("ALAMI", "Sara", "0622");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    TeachersPage page(ctx);
    const TeachersView v(page);
    page.refresh();  // the first show
    // Registered before the click, because the click opens a modal dialog and does not return
    // until it is closed; the steps below run while it is open. The assertion inside leaves this
    // function only, not the test.
    when_modal([](QWidget* w) {
        auto* form = qobject_cast<TeacherForm*>(w);
        ASSERT_TRUE(form);
        TeacherFormView(*form).f("nom")->setText("BERRADA");
        TeacherFormView(*form).f("prenom")->setText("Omar");
        TeacherFormView(*form).f("telephone")->setText("0655");
        // This user sets pay, so the form would refuse a new teacher without a mode.
        TeacherFormView(*form).pay_mode->setCurrentIndex(
            TeacherFormView(*form).pay_mode->findData(QStringLiteral("HEURE")));
        TeacherFormView(*form).pay_value->set_amount(Money::of(Decimal(80)));
        TeacherFormView(*form).save_button->click();
        // If the save was refused the dialog would stay open and the click would not return.
        // Closing it lets the checks after the click report the failure.
        if (form->result() != QDialog::Accepted) form->reject();  // never left open
    });
    v.btn_new->click();
    // The page reads its list again after an accepted form, so the new teacher appears in order by
    // name.
    EXPECT_EQ(names(page), (QStringList{"ALAMI Sara", "BERRADA Omar"}));
    ASSERT_TRUE(v.table->selected_id().isValid());
    // The selection is checked by reading the teacher behind the selected id, so it is the stored
    // record that is compared and not a cell.
    EXPECT_EQ(teacher(v.table->selected_id().toLongLong()).nom, QStringLiteral("BERRADA"));
    EXPECT_EQ(rows(v.table)[1][3], i18n::tr("teachers.pay_HEURE"));
}

TEST_F(TeachersPageTest, EditNeedsARowAndTheRightAndAFailedFormReadOpensNothing) {
    const Id t = teacher_with_phone("ALAMI", "Sara", "0622");
    ScriptedPrompts prompts;
    // This user may look at teachers and nothing more, so the three buttons are disabled; the edit
    // button stays visible.
    auto viewer = context({QStringLiteral("enseignants.voir")});
    TeachersPage page(viewer);
    const TeachersView v(page);
    page.refresh();  // the first show
    EXPECT_FALSE(v.btn_new->isEnabled());
    EXPECT_FALSE(v.btn_edit->isEnabled());
    EXPECT_FALSE(v.btn_export->isEnabled());
    EXPECT_FALSE(v.btn_edit->isHidden());
    v.table->select_id(t);
    // Stays false through the three attempts below: a double click without the right, an edit
    // without a current row, and an edit whose form cannot read its data. Should a form open after
    // all, it is closed at once so the test can go on.
    bool opened = false;
    when_modal([&](QWidget* w) {
        opened = true;
        static_cast<QDialog*>(w)->reject();
    });
    // A double click is another way to edit, and a disabled button does not block it; the signal
    // is sent directly to show that the right is checked there too.
    emit v.table->view()->doubleClicked(v.table->view()->currentIndex());
    EXPECT_FALSE(opened);

    auto full = context(every_permission());
    TeachersPage editor(full);
    const TeachersView e(editor);
    editor.refresh();  // the first show
    // An invalid index removes the current row, so the enabled button is clicked with no teacher
    // to edit.
    e.table->view()->setCurrentIndex({});
    e.btn_edit->click();  // no current row
    EXPECT_FALSE(opened);
    // The subjects and levels cannot be read: the form does not open, the failure is said once.
    e.table->select_id(t);
    // Taken away after the list was read, so the failure comes from opening the form. The table is
    // put back before the checks.
    exec("ALTER TABLE MATIERES RENAME TO GONE");
    e.btn_edit->click();
    exec("ALTER TABLE GONE RENAME TO MATIERES");
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
}

TEST_F(TeachersPageTest, ExportWritesTheRowsShownWithTheCinOnlyForTheRight) {
    teacher_with_phone("ALAMI", "Sara", "+212600");
    teacher_with_phone("BENNANI", "Kamal", "0700");
    struct Case {
        std::set<QString> permissions;
        int columns;
    };
    for (const Case& c :
         {Case{every_permission(), 8}, Case{every_permission_but({"enseignants.donnees_sensibles"}), 7}}) {
        // Created anew for each case, so the count of one save prompt below concerns this export
        // alone.
        ScriptedPrompts prompts;
        auto ctx = context(c.permissions);
        TeachersPage page(ctx);
        const TeachersView v(page);
        page.refresh();  // the first show
        v.search->setText("ala");
        QTemporaryDir dir;
        const QString path = dir.filePath("enseignants.xlsx");
        // The answer is queued before the click, since the page asks for the file while handling
        // it.
        prompts.answer_file(path);
        v.btn_export->click();
        ui::components::wait_for_background();  // the document is built off the window's thread
        ASSERT_EQ(prompts.count(PromptKind::SaveFile), 1);
        // The prompt proposes a file under the data directory, but the document goes to the path
        // answered, inside the temporary directory.
        EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[0].text,
                  QDir(config::data_dir()).filePath(QStringLiteral("exports/enseignants.xlsx")));
        const auto cells = io::xlsx_reader::read_first_sheet(path);
        // The search for "ala" keeps one of the two teachers; a count of 3 would mean that the
        // export ignores the search.
        ASSERT_EQ(cells.size(), 2u);  // the header and the one row shown
        EXPECT_EQ(cells[0].size(), c.columns);
        EXPECT_EQ(cells[1][1], QStringLiteral("ALAMI"));
        // As shown on screen: the cell's quote prefix, not an apostrophe, keeps it from being
        // read as a formula.
        EXPECT_EQ(cells[1][c.columns == 8 ? 5 : 4], QStringLiteral("+212600"));
    }
}

TEST_F(TeachersPageTest, TelephoneKeepsItsOrderInArabicAndIsExportedWithoutMarks) {
    teacher_with_phone("ALAMI", "Sara", "+212 600 112233");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission_but({"enseignants.donnees_sensibles"}));
    // Sets Arabic for the life of the object and puts French back when the test ends, even if an
    // assertion or an exception ends it early. It is declared before the page so that the page is
    // built in Arabic and destroyed before the language changes back.
    struct Language {
        Language() { i18n::set_language(QStringLiteral("ar")); }
        ~Language() { i18n::set_language(QStringLiteral("fr")); }
    } arabic;
    TeachersPage page(ctx);
    const TeachersView v(page);
    page.refresh();  // the first show
    const QString shown = v.table->view()->model()->index(0, 4).data().toString();
    // The cell is wrapped in U+202A and U+202C, the Unicode marks that open and close a
    // left-to-right run. Without them a right-to-left screen could move the plus sign and reorder
    // the groups of digits.
    EXPECT_EQ(shown, QChar(0x202A) + QStringLiteral("+212 600 112233") + QChar(0x202C));
    // The marks belong to the display; in a file they would be hidden characters inside the
    // number, so the exported text must be without them.
    EXPECT_EQ(rows(v.table)[0][4], QStringLiteral("+212 600 112233"));
}

TEST_F(TeachersPageTest, FailedListReadIsShownOnceAndKeepsTheRows) {
    teacher_with_phone("ALAMI", "Sara", "0622");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    TeachersPage page(ctx);
    const TeachersView v(page);
    page.refresh();  // the first show
    // The list shows the subjects of each teacher, so it cannot be read without this table, while
    // the teachers' table itself stays in place.
    exec("ALTER TABLE MATIERES RENAME TO GONE");
    v.status->setCurrentIndex(0);  // every status: a read of the list, which fails
    exec("ALTER TABLE GONE RENAME TO MATIERES");
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    // A failed read must not empty the list: the row read before the failure is still there.
    EXPECT_EQ(names(page), QStringList{"ALAMI Sara"});
    v.search->setText("zzz");  // the rows kept are still searched
    EXPECT_TRUE(names(page).isEmpty());
}

TEST_F(TeachersPageTest, RegisteredUnderTheTeachersKey) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    const auto factories = ui::page_factories();
    ASSERT_TRUE(factories.count(QStringLiteral("teachers")));
    // The factory returns a bare pointer, and the page is given no parent here, so the test takes
    // ownership of it.
    std::unique_ptr<QWidget> page(factories.at(QStringLiteral("teachers"))(ctx));
    // The cast gives null for any other widget, so this proves which page is built and not just
    // that the key exists.
    EXPECT_TRUE(qobject_cast<TeachersPage*>(page.get()));
}

}  // namespace
}  // namespace darsova::testing::teachers_ui
