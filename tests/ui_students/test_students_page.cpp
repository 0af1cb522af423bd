// The students page: the list as the filters read it, the actions on the current row, the export,
// the sheet, and the buttons following the actor's permissions.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "darsova/config.h"
#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/io/xlsx_reader.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/students/guardian_box.h"
#include "darsova/ui/modules/students/import_students_dialog.h"
#include "darsova/ui/modules/students/registration_wizard.h"
#include "darsova/ui/modules/students/student_form.h"
#include "darsova/ui/modules/students/students_page.h"
#include "darsova/ui/page_registry.h"
#include "student_form_view.h"
#include "students_support.h"
#include "students_view.h"
#include "support/actors.h"
#include "ui_registrations/wizard_view.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::students::StudentsPage;
namespace stu = services::students;

// Adds three helpers over the shared student fixture. Each one finds the page's widgets again
// through students_view, so they keep no state and read the table as it stands at the moment of
// the call, after a search, a sort or a save.
class StudentsPageTest : public StudentScreenTest {
  protected:
    // The cells of the shown rows, in order.
    static std::vector<QStringList> shown(const StudentsPage& page) {
        // These are the cells as they are exported, which can differ from the screen: in Arabic
        // the telephone on screen carries direction marks and here it does not. The tests index
        // them as 1 parent's CIN, 2 family name, 3 first name, 4 sex, 5 birth date, 6 telephone, 7
        // district, 8 status.
        return students_view(page).table->rows_for_export().second;
    }
    static QStringList names(const StudentsPage& page) {
        QStringList out;
        for (const auto& r : shown(page)) out << r[2] + ' ' + r[3];
        return out;
    }
    // Selects by student id rather than by row position, so a test does not depend on how the list
    // is sorted.
    static void select_row(StudentsPage& page, std::int64_t id) { students_view(page).table->select_id(id); }
};

TEST_F(StudentsPageTest, OpensOnActiveStudentsByNameWithTheirCells) {
    const auto agdal = add_district("Agdal");
    stu::StudentData full;
    full.date_naissance = std::optional<QDate>(QDate(2012, 5, 3));
    full.telephone = std::optional<QString>(QStringLiteral("0612"));
    full.quartier_id = std::optional<std::int64_t>(agdal);
    full.sexe = QStringLiteral("F");
    const auto zineb = add_student("Zahid", "Zineb", full);
    const auto adam = add_student("Alami", "Adam");
    add_student("Alami", "Aya");
    // Adam is archived before the page exists, so of the three students stored only two pass the
    // filter the page opens with.
    write([&](db::Session& s) { stu::set_student_status(s, admin, adam, true); });
    // Two parents: the main contact's CIN is shown, not the older link's.
    const auto first = add_parent("Zahid", "Ali", QStringLiteral("A1"));
    const auto main = add_parent("Zahid", "Hind", QStringLiteral("B2"));
    link(zineb, first, "PERE");
    link(zineb, main, "MERE", true);

    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentsPage page(ctx);
    const auto v = students_view(page);
    page.refresh();  // the first visit
    EXPECT_EQ(names(page), (QStringList{"Alami Aya", "Zahid Zineb"}));
    // Row 1 is Zineb, because Alami sorts before Zahid.
    const QStringList z = shown(page)[1];
    EXPECT_EQ(z[1], QStringLiteral("B2"));
    EXPECT_EQ(z[4], i18n::tr("students.female"));
    EXPECT_EQ(z[5], QStringLiteral("03/05/2012"));
    EXPECT_EQ(z[6], QStringLiteral("0612"));
    EXPECT_EQ(z[7], QStringLiteral("Agdal"));
    EXPECT_EQ(z[8], i18n::tr("status.ACTIF"));
    const QStringList aya = shown(page)[0];
    // The joined text is empty only if all four cells are, so one check covers them and a failure
    // prints whichever cell was filled.
    EXPECT_EQ(aya[1] + aya[5] + aya[6] + aya[7], QString());  // no parent, date, phone or district

    // Changing the filter must reload the list by itself: the test does not call refresh() again.
    // Adam comes back at the top, "Alami Adam" sorting before "Alami Aya".
    v.status->setCurrentIndex(0);  // every status
    EXPECT_EQ(names(page), (QStringList{"Alami Adam", "Alami Aya", "Zahid Zineb"}));
    EXPECT_EQ(shown(page)[0][8], i18n::tr("status.ARCHIVE"));
    EXPECT_EQ(prompts.calls().size(), 0u);
}

TEST_F(StudentsPageTest, SearchIsReadFromTheDatabaseOnEnter) {
    const auto zineb = add_student("Zahid", "Zineb");
    add_student("Alami", "Aya");
    link(zineb, add_parent("Zahid", "Hind", QStringLiteral("XY778")), "MERE", true);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentsPage page(ctx);
    const auto v = students_view(page);
    page.refresh();  // the first visit
    struct Case {
        QString text;
        QStringList expected;
    };
    // "xy77" is a lower-case part of the CIN "XY778", so the match ignores case, accepts a
    // fragment and goes through the linked parent. Blanks count as no search, and coming second
    // they also show that the earlier filter is dropped. "aya" matches on the first name.
    for (const Case& c : {Case{"xy77", {"Zahid Zineb"}}, Case{"   ", {"Alami Aya", "Zahid Zineb"}},
                          Case{"aya", {"Alami Aya"}}}) {
        v.search->setText(c.text);
        // setText does not emit returnPressed, so the Enter key is played by emitting the signal.
        emit v.search->returnPressed();
        EXPECT_EQ(names(page), c.expected) << c.text.toStdString();
    }
}

// The page keeps its search from one Enter to the next: what was saved in between shows at once.
TEST_F(StudentsPageTest, StudentsSavedBetweenTwoSearchesShowAtOnce) {
    const auto aya = add_student("Alami", "Aya");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentsPage page(ctx);
    const auto v = students_view(page);
    page.refresh();
    // Each text but the last extends the one before it ("al", "ala", "alam", "alami"). A page that
    // merely narrowed its previous result would miss a student saved between two searches, which
    // is what the sequence checks.
    const auto search = [&](const char* text) {
        v.search->setText(QString::fromUtf8(text));
        emit v.search->returnPressed();
        return names(page);
    };
    EXPECT_EQ(search("al"), (QStringList{"Alami Aya"}));
    const auto adam = add_student("Alami", "Adam");
    // Adam was saved after "al" had already been answered with Aya alone, so he can appear here
    // only if the new row is taken into account.
    EXPECT_EQ(search("ala"), (QStringList{"Alami Adam", "Alami Aya"}));
    write([&](db::Session& s) {
        stu::StudentData renamed;
        renamed.nom = QStringLiteral("Zahid");
        renamed.prenom = QStringLiteral("Adam");
        renamed.sexe = QStringLiteral("M");
        stu::update_student(s, admin, adam, renamed);
    });
    // "alam" matched Adam through his family name. Once he is renamed Zahid, only Aya is left.
    EXPECT_EQ(search("alam"), (QStringList{"Alami Aya"}));
    // The CIN cell is empty before the link is made, so the value found after the next search can
    // only come from that link.
    EXPECT_EQ(shown(page)[0][1], QString());
    link(aya, add_parent("Alami", "Hind", QStringLiteral("QW556")), "MERE", true);
    EXPECT_EQ(search("alami"), (QStringList{"Alami Aya"}));
    EXPECT_EQ(shown(page)[0][1], QStringLiteral("QW556"));  // the mother's CIN, linked meanwhile
    // The search must find the newly linked parent too: "qw5" matches the CIN "QW556", not a name.
    EXPECT_EQ(search("qw5"), (QStringList{"Alami Aya"}));
}

TEST_F(StudentsPageTest, ArchiveAsksWithTheNameAndTheStudentLeavesTheActiveList) {
    const auto id = add_student("Alami", "Aya");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentsPage page(ctx);
    const auto v = students_view(page);
    page.refresh();  // the first visit
    select_row(page, id);
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    prompts.answer_confirm(false);
    v.btn_archive->click();
    EXPECT_EQ(student(id).statut, QStringLiteral("ACTIF"));
    // The row is not selected again: a refusal has to leave it current for this second click to
    // reach the same student.
    prompts.answer_confirm(true);
    v.btn_archive->click();
    EXPECT_EQ(student(id).statut, QStringLiteral("ARCHIVE"));
    // The list is reloaded by the action itself, without a refresh() from the test, and the active
    // filter no longer lets her through.
    EXPECT_TRUE(names(page).isEmpty());
    const QString question =
        i18n::tr("students.confirm_archive", {{QStringLiteral("name"), QStringLiteral("Alami Aya")}});
    EXPECT_EQ(prompts.texts(PromptKind::Confirm), (QStringList{question, question}));

    // The entry is looked up by its stored code, so the test depends neither on the translated
    // label nor on its position. Under this filter the row must be selected anew, and the same
    // button now reactivates.
    v.status->setCurrentIndex(v.status->findData(QStringLiteral("ARCHIVE")));
    select_row(page, id);
    prompts.answer_confirm(true);
    v.btn_archive->click();
    EXPECT_EQ(student(id).statut, QStringLiteral("ACTIF"));
    EXPECT_EQ(
        prompts.texts(PromptKind::Confirm).last(),
        i18n::tr("students.confirm_reactivate", {{QStringLiteral("name"), QStringLiteral("Alami Aya")}}));
}

TEST_F(StudentsPageTest, ActionsOnNoRowDoNothing) {
    add_student("Alami", "Aya");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentsPage page(ctx);
    const auto v = students_view(page);
    page.refresh();  // the first visit
    // Clearing the selection leaves Qt's current index in place, and the actions work on the
    // current row, so the index is reset as well.
    v.table->view()->clearSelection();
    v.table->view()->setCurrentIndex({});
    for (auto* b : {v.btn_archive, v.btn_print, v.btn_edit, v.btn_open}) b->click();
    EXPECT_TRUE(prompts.calls().empty());
}

// A number with blanks and a leading "+" would be reordered by an Arabic line: the cell keeps it
// left to right, and what is exported carries no direction mark.
TEST_F(StudentsPageTest, TelephoneKeepsItsOrderInArabic) {
    stu::StudentData data;
    data.telephone = std::optional<QString>(QStringLiteral("+212 600 112233"));
    add_student("Zahid", "Zineb", data);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    // The language is set before the page is built, and both texts are read while it is in force.
    // It is put back before the checks, which need only the copies.
    i18n::set_language(QStringLiteral("ar"));
    StudentsPage page(ctx);
    const auto v = students_view(page);
    page.refresh();  // the first visit
    const QString on_screen = v.table->view()->model()->index(0, 6).data().toString();
    const QString exported = shown(page)[0][6];
    i18n::set_language(QStringLiteral("fr"));
    // U+202A opens a left-to-right embedding and U+202C closes it, so the "+" and the groups of
    // digits keep their order inside a right-to-left line.
    EXPECT_EQ(on_screen, QChar(0x202A) + QStringLiteral("+212 600 112233") + QChar(0x202C));
    EXPECT_EQ(exported, QStringLiteral("+212 600 112233"));
}

TEST_F(StudentsPageTest, ExportWritesTheRowsInTheOrderShown) {
    stu::StudentData older;
    older.date_naissance = std::optional<QDate>(QDate(2010, 1, 1));
    add_student("Alami", "Aya");
    add_student("Zahid", "Zineb", older);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentsPage page(ctx);
    const auto v = students_view(page);
    page.refresh();                                        // the first visit
    // Aya has no birth date and Zineb has one, so this order rests on column 5 and not on the
    // names the list opened with.
    v.table->view()->sortByColumn(5, Qt::AscendingOrder);  // by birth date
    QTemporaryDir dir;
    const QString path = dir.filePath("eleves.xlsx");
    prompts.answer_file(path);
    v.btn_export->click();
    // Without this wait the file might not be written yet and the closing message not yet
    // recorded.
    ui::components::wait_for_background();  // the document is built off the window's thread
    ASSERT_EQ(prompts.count(PromptKind::SaveFile), 1);
    // The recorded text is the path suggested to the user. The answer given above is a different
    // path, and that is where the file must go.
    EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[0].text,
              QDir(config::data_dir()).filePath(QStringLiteral("exports/eleves.xlsx")));
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("common.export_done", {{"path", path}})});
    const auto cells = io::xlsx_reader::read_first_sheet(path);
    // One header row and two students; the journal counts the students only, hence its 2.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0][0], i18n::tr("students.code"));
    const QString first = cells[1][2];
    // The expected value is read from the sorted table, so the check holds wherever a missing
    // birth date is placed.
    EXPECT_EQ(first, shown(page)[0][2]);
    // The list that left the program is journalled once, with its file and row count.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'EXPORT' AND entite = 'ELEVES' AND "
                    "details = '{\"fichier\": \"eleves.xlsx\", \"lignes\": 2}'"),
              1);
}

TEST_F(StudentsPageTest, SheetIsSuggestedByIdentifierWrittenAndOpened) {
    const auto id = add_student("Alami", "Aya");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentsPage page(ctx);
    const auto v = students_view(page);
    page.refresh();  // the first visit
    select_row(page, id);
    QTemporaryDir dir;
    const QString path = dir.filePath("fiche.pdf");
    prompts.answer_file(path);
    v.btn_print->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    ASSERT_EQ(prompts.count(PromptKind::SaveFile), 1);
    // The suggested name carries the student's id: for id 7 it would be fiche_eleve_7.pdf.
    EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[0].text,
              QDir(config::data_dir()).filePath(QStringLiteral("exports/fiche_eleve_%1.pdf").arg(id)));
    EXPECT_TRUE(QFile::exists(path));
    // The file is opened as a local file URL, through the prompts, so the test can read the
    // request back.
    EXPECT_EQ(prompts.texts(PromptKind::OpenUrl), QStringList{QUrl::fromLocalFile(path).toString()});
}

TEST_F(StudentsPageTest, ButtonsFollowPermissionsDisabledNeverHidden) {
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("eleves.voir")});
    StudentsPage page(ctx);
    const auto v = students_view(page);
    page.refresh();  // the first visit
    for (auto* b :
         {v.btn_new, v.btn_edit, v.btn_archive, v.btn_print, v.btn_export, v.btn_enroll, v.btn_import}) {
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        // isHidden() is true only for a widget hidden explicitly. isVisible() would be of no use
        // here, since the page is never shown and its children all report false.
        EXPECT_FALSE(b->isHidden()) << b->text().toStdString();
    }
    EXPECT_TRUE(v.btn_open->isEnabled());
    // A second page for an actor with every permission. No student exists in this test, so the
    // buttons are enabled by the permissions alone and not by a current row.
    auto full = context(every_permission());
    StudentsPage all(full);
    const auto all_v = students_view(all);
    for (auto* b : {all_v.btn_new, all_v.btn_edit, all_v.btn_archive, all_v.btn_print, all_v.btn_export,
                    all_v.btn_import, all_v.btn_enroll})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
}

TEST_F(StudentsPageTest, EnrolOpensTheWizardOnTheCurrentStudent) {
    const auto id = add_student("Alami", "Aya");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentsPage page(ctx);
    const auto v = students_view(page);
    page.refresh();         // the first visit
    v.btn_enroll->click();  // no current row: nothing opens
    select_row(page, id);
    bool opened = false;
    // The handler is set before the click because a modal dialog holds the click until it closes;
    // reject() lets it return. The first click came before any handler, so a wizard opened there
    // would not be counted.
    when_modal([&](QWidget* w) {
        auto* wizard = qobject_cast<ui::students::RegistrationWizard*>(w);
        ASSERT_TRUE(wizard);
        opened = true;
        EXPECT_EQ(wizard->student(), std::optional<std::int64_t>(id));
        // The student is already known, so the wizard starts at the year step.
        EXPECT_EQ(wizard_view(*wizard).stack->currentIndex(), ui::students::RegistrationWizard::YearStep);
        wizard->reject();
    });
    v.btn_enroll->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(prompts.unanswered(), 0);
}

TEST_F(StudentsPageTest, ImportOpensTheImportDialogOverThePage) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentsPage page(ctx);
    const auto v = students_view(page);
    page.refresh();  // the first visit
    bool opened = false;
    when_modal([&](QWidget* w) {
        auto* dialog = qobject_cast<ui::students::ImportStudentsDialog*>(w);
        ASSERT_TRUE(dialog);
        // The flag becomes true only if the dialog's parent is this very page.
        opened = dialog->parentWidget() == &page;
        dialog->reject();
    });
    v.btn_import->click();
    EXPECT_TRUE(opened);
}

TEST_F(StudentsPageTest, NewStudentSavedInTheFormIsSelectedInTheList) {
    add_student("Alami", "Aya");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentsPage page(ctx);
    const auto v = students_view(page);
    page.refresh();  // the first visit
    when_modal([](QWidget* w) {
        auto* form = qobject_cast<ui::students::StudentForm*>(w);
        ASSERT_TRUE(form);
        const auto f = student_form_view(*form);
        // Only the two names are typed; the form must accept its own defaults for the rest.
        f.nom->setText("Berrada");
        f.prenom->setText("Omar");
        f.save_button->click();
    });
    v.btn_new->click();
    EXPECT_EQ(names(page), (QStringList{"Alami Aya", "Berrada Omar"}));
    // An invalid value means that no row is selected, so it is checked before being converted to
    // an id.
    const auto id = v.table->selected_id();
    ASSERT_TRUE(id.isValid());
    EXPECT_EQ(student(id.toLongLong()).nom, QStringLiteral("Berrada"));
}

TEST_F(StudentsPageTest, RegistryBuildsThePageForTheStudentsEntry) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    const auto factories = ui::page_factories();
    // Stops the test before at(), which throws on a missing key.
    ASSERT_TRUE(factories.count(QStringLiteral("students")));
    // The page is destroyed at the end of the test, before the context and the prompts declared
    // above it.
    std::unique_ptr<QWidget> page(factories.at(QStringLiteral("students"))(ctx));
    EXPECT_TRUE(qobject_cast<StudentsPage*>(page.get()));
}

}  // namespace
}  // namespace darsova::testing
