// The student form: what it shows of a stored student, what it sends to the save service (and
// what it keeps out so that stored values survive), and that it is accepted only after a commit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "darsova/database/base.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/students/guardian_box.h"
#include "darsova/ui/modules/students/student_form.h"
#include "student_form_view.h"
#include "students_support.h"
#include "support/actors.h"
#include "support/language_scope.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::students::StudentForm;
namespace stu = services::students;

// Adds a ready-made transport beneficiary and a real button click to the student screen fixture.
// The tests open a form on a new or stored student, change its widgets through student_form_view,
// save, and then compare form.result() with what the database holds.
class StudentFormTest : public StudentScreenTest {
  protected:
    stu::StudentData rider(std::int64_t district) {
        stu::StudentData d;
        d.beneficie_transport = true;
        // The field is an optional inside an optional. The outer one says whether the value is
        // sent at all and the inner one whether it is a value or none, so the inner type is
        // spelled out here.
        d.quartier_id = std::optional<std::int64_t>(district);
        return d;
    }
    // Saves through the Save button, as a click does.
    static void save(StudentForm& form) { child<QPushButton>(form, "student_form_save")->click(); }
};

TEST_F(StudentFormTest, NewFormOpensBlankOnTheStudentTab) {
    // Made before the form, so that a message raised while the form opens is recorded as well.
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentForm form(ctx);
    const auto v = student_form_view(form);
    EXPECT_EQ(form.windowTitle(), i18n::tr("students.new"));
    EXPECT_EQ(v.tabs->currentIndex(), 0);
    EXPECT_EQ(v.sexe->currentData().toString(), QStringLiteral("M"));
    EXPECT_FALSE(v.transport->currentData().toBool());
    EXPECT_TRUE(v.quartier->isHidden());
    EXPECT_FALSE(v.note_sante->isEnabled());
    EXPECT_TRUE(v.photo->text().isEmpty());
    EXPECT_TRUE(v.save_button->isEnabled());
    const auto d = form.data();
    // The outer optional is set, so the field is sent, and the inner one is empty, so it is sent
    // as no date. An unset outer one would mean "leave the stored date alone".
    ASSERT_TRUE(d.date_naissance);
    EXPECT_FALSE(*d.date_naissance);  // the blank date is sent as none
}

TEST_F(StudentFormTest, TransportBeneficiaryIsShownAndSavedAsStoredWhateverTheFeatureSwitch) {
    const auto district = add_district("Agdal");
    for (const bool feature : {true, false}) {
        set_transport(feature);
        // Each pass stores its own student, so the second one does not start from what the first
        // one saved.
        const auto id = add_student("Rider", feature ? "On" : "Off", rider(district));
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        StudentForm form(ctx, id);
        const auto v = student_form_view(form);
        EXPECT_TRUE(v.transport->currentData().toBool()) << feature;
        // isHidden() is used because the form is never shown: isVisible() would be false for every
        // child and could not tell the two cases apart.
        EXPECT_EQ(v.transport->isHidden(), !feature);
        EXPECT_EQ(v.quartier->isHidden(), !feature);
        // An unrelated edit, checked again after the save, proves that the save really wrote
        // something while the transport values stayed as they were.
        v.info->setPlainText("edited");
        save(form);
        EXPECT_EQ(form.result(), QDialog::Accepted)
            << prompts.texts(PromptKind::Warn).join("|").toStdString();
        const auto e = student(id);
        // With the feature off the user cannot see the transport fields, and saving must not turn
        // that into "no transport" or "no district".
        EXPECT_TRUE(e.beneficie_transport) << feature;
        EXPECT_EQ(e.quartier_id, district);
        EXPECT_EQ(e.informations, QStringLiteral("edited"));
    }
}

// A student recorded while the centre had not answered its transport question has no district;
// once the centre runs transport, the form offers it even to a non-beneficiary (a transport
// enrolment needs it), required only for a beneficiary, and saves the district chosen.
TEST_F(StudentFormTest, TheDistrictIsOfferedWheneverTheCentreRunsTransport) {
    const auto district = add_district("Agdal");
    const auto id = add_student("Early", "Bird");  // the question still unanswered
    set_transport(true);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentForm form(ctx, id);
    const auto v = student_form_view(form);
    EXPECT_FALSE(v.transport->currentData().toBool());
    EXPECT_FALSE(v.quartier->isHidden());
    EXPECT_EQ(v.quartier_label->text(), i18n::tr("students.transport_district"));
    // Items are picked by their data and not by position. The answer goes to yes to see the label
    // gain its required mark, then back to no, so that the save below is for a student who does
    // not use transport.
    v.transport->setCurrentIndex(v.transport->findData(true));
    EXPECT_EQ(v.quartier_label->text(),
              ui::components::required_label(i18n::tr("students.transport_district")));
    v.transport->setCurrentIndex(v.transport->findData(false));
    // The id is wrapped as qlonglong, so the type inside the variant does not depend on how the
    // platform defines std::int64_t.
    v.quartier->setCurrentIndex(v.quartier->findData(QVariant::fromValue<qlonglong>(district)));
    save(form);
    ASSERT_EQ(form.result(), QDialog::Accepted) << prompts.texts(PromptKind::Warn).join("|").toStdString();
    EXPECT_EQ(student(id).quartier_id, district);
    EXPECT_FALSE(student(id).beneficie_transport);
}

TEST_F(StudentFormTest, FailedReadLeavesSaveDisabled) {
    struct Case {
        const char* table;  // made unreadable for the case
        bool existing;
    };
    set_transport(true);
    // Stored before the loop, while all the tables can still be read; both cases on an existing
    // student share this one.
    const auto id = add_student("Rider", "Read", rider(add_district("Agdal")));
    // The settings (the transport answer) and the student's guardian links, in turn.
    for (const Case& c :
         {Case{"PARAMETRES", false}, Case{"PARAMETRES", true}, Case{"ELEVES_PARENTS", true}}) {
        const std::string table = c.table;
        // The table disappears before the form is built, so the failure happens in the form's
        // opening read. The end of the pass restores the name, which the next case and the final
        // checks need.
        write([&](db::Session& s) { s.exec("ALTER TABLE " + table + " RENAME TO GONE"); });
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        // The settings are tried with a new form as well as a stored student; guardian links only
        // concern a student who exists.
        StudentForm form(ctx, c.existing ? std::optional<std::int64_t>(id) : std::nullopt);
        const auto v = student_form_view(form);
        EXPECT_FALSE(v.save_button->isEnabled()) << c.table;
        EXPECT_EQ(prompts.count(PromptKind::Critical), 1) << c.table;
        // Valid names are filled in, so the disabled button is what holds the save back and not a
        // missing field.
        v.nom->setText("Overwritten");
        v.prenom->setText("Anyway");
        save(form);
        EXPECT_NE(form.result(), QDialog::Accepted);
        write([&](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO " + table); });
    }
    // Run once the tables have their names back. It covers both the new student and an overwrite
    // of the stored one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ELEVES WHERE nom = 'Overwritten'"), 0);
    EXPECT_TRUE(student(id).beneficie_transport);
}

TEST_F(StudentFormTest, DistrictIsSelectedByIdentifierWhenTwoShareAName) {
    set_transport(true);
    // French names are unique; the Arabic ones, shown in Arabic, need not be.
    add_district("Hay Salam 1", QStringLiteral("حي السلام"));
    // The student gets the second of the two, because a lookup by displayed name would stop at the
    // first and give the wrong id.
    const auto second = add_district("Hay Salam 2", QStringLiteral("حي السلام"));
    const auto id = add_student("Twin", "District", rider(second));
    const CatalogueLanguage speaking(QStringLiteral("ar"));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentForm form(ctx, id);
    const auto v = student_form_view(form);
    EXPECT_EQ(v.quartier->currentData().toLongLong(), second);
    save(form);
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(student(id).quartier_id, second);
}

TEST_F(StudentFormTest, InactiveDistrictIsShownAsWithdrawnAndStaysStoredUnlessTheUserPicksOne) {
    set_transport(true);
    const auto old = add_district("Ancien");
    // The data is built in place and carries only a district, so the student is not a transport
    // beneficiary.
    const auto id = add_student("Old", "District", [&] {
        stu::StudentData d;
        d.quartier_id = std::optional<std::int64_t>(old);
        return d;
    }());
    // Withdrawn after the student was stored with it, which leaves a student pointing at a
    // district no longer on offer.
    write([&](db::Session& s) { s.exec("UPDATE QUARTIERS SET actif = 0 WHERE id = ?", old); });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    {
        StudentForm form(ctx, id);
        const auto v = student_form_view(form);
        EXPECT_EQ(v.quartier->currentData().toLongLong(), old);
        EXPECT_EQ(v.quartier->currentText(), ui::components::not_offered_text(QStringLiteral("Ancien")));
        // The unset outer optional keeps the district out of the update, so the stored one
        // survives a save in which the user did not touch it.
        EXPECT_FALSE(form.data().quartier_id);  // left out of the update
        save(form);
        ASSERT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(student(id).quartier_id, old);
    }
    {
        // Picking "choose" on purpose clears it.
        StudentForm form(ctx, id);
        const auto v = student_form_view(form);
        v.quartier->setCurrentIndex(0);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user. Emitting it by hand lets the form tell a deliberate "choose" from an index set by
        // code.
        emit v.quartier->activated(0);
        save(form);
        ASSERT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(student(id).quartier_id);
    }
}

TEST_F(StudentFormTest, HealthNoteUnseenByTheUserIsKept) {
    stu::StudentData d;
    d.souffre_maladie = true;
    d.note_sante = std::optional<QString>(QStringLiteral("asthme"));
    const auto id = add_student("Sick", "Note", d);
    ScriptedPrompts prompts;
    {
        // The user may do everything except see health notes. The illness flag still shows, but
        // the note field is blank, and that blank must not be taken for an emptied note.
        auto ctx = context(every_permission_but({"eleves.sante_voir"}));
        StudentForm form(ctx, id);
        const auto v = student_form_view(form);
        EXPECT_TRUE(v.maladie->isChecked());
        EXPECT_TRUE(v.note_sante->text().isEmpty());
        // The note is absent from the data instead of being sent as empty, which is why "asthme"
        // is still stored after the save.
        EXPECT_FALSE(form.data().note_sante);
        save(form);
        ASSERT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(student(id).note_sante, QStringLiteral("asthme"));
    }
    {
        // This block needs the note that the first one left in place: it must be there to be seen
        // before it can be emptied.
        auto ctx = context(every_permission());
        StudentForm form(ctx, id);
        const auto v = student_form_view(form);
        EXPECT_EQ(v.note_sante->text(), QStringLiteral("asthme"));
        v.note_sante->clear();  // a user who sees the note may empty it
        save(form);
        ASSERT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(student(id).note_sante);
    }
}

TEST_F(StudentFormTest, NewStudentWithGuardianIsSavedAndTheDialogAccepted) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentForm form(ctx);
    const auto v = student_form_view(form);
    // The spaces around the name are dropped on saving: "  Amrani " is stored as "Amrani".
    v.nom->setText("  Amrani ");
    v.prenom->setText("Yasmine");
    v.sexe->setCurrentIndex(1);
    // The CIN is stored in capitals without spaces, so "gh 77" becomes "GH77", the value the query
    // below looks for.
    v.guardian.cin->setText("gh 77");
    v.guardian.field("nom")->setText("Amrani");
    v.guardian.field("prenom")->setText("Omar");
    v.guardian.field("telephone")->setText("0622");
    v.guardian.kind->setCurrentIndex(1);
    save(form);
    ASSERT_EQ(form.result(), QDialog::Accepted) << prompts.texts(PromptKind::Warn).join("|").toStdString();
    ASSERT_TRUE(form.saved_id());
    const auto e = student(*form.saved_id());
    EXPECT_EQ(e.nom, QStringLiteral("Amrani"));
    EXPECT_EQ(e.sexe, QStringLiteral("F"));
    // One joined row proves the student, the guardian and the link at once. The test never sets
    // the main contact or the payer, so both come from the form's own defaults for a new guardian.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ELEVES_PARENTS l JOIN PARENTS p ON p.id = l.parent_id "
                    "WHERE p.cin = 'GH77' AND l.type_relation = 'MERE' AND l.contact_principal = 1 "
                    "AND l.responsable_financier = 1"),
              1);
}

// Enter in the parent's CIN field looks the parent up and shows them; it does not press Save: the
// form stays open, nothing is stored, and Save still saves the student with that parent.
TEST_F(StudentFormTest, EnterInTheParentsCinLooksUpAndDoesNotSaveTheForm) {
    add_parent("Tazi", "Karim", QStringLiteral("AB123456"));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentForm form(ctx);
    const auto v = student_form_view(form);
    // Shown because the loop relies on isVisible(), which would be false on a form never opened.
    form.show();
    v.nom->setText("Tazi");
    v.prenom->setText("Yasmine");
    v.guardian.cin->setText("ab123456");
    // Return and the keypad's Enter are different keys in Qt, and a dialog takes either as a press
    // of its default button when the field does not accept the event.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("\r"));
        // Sent straight to the field and handled before the call returns, so the checks that
        // follow see the finished result.
        QApplication::sendEvent(v.guardian.cin, &press);
        EXPECT_TRUE(form.isVisible()) << key;
        EXPECT_NE(form.result(), QDialog::Accepted) << key;
    }
    // The lookup ignores case: "ab123456" finds the parent stored as "AB123456" and fills in the
    // name.
    EXPECT_EQ(v.guardian.field("nom")->text(), QStringLiteral("Tazi"));
    EXPECT_TRUE(v.guardian.status->text().contains(QStringLiteral("Tazi Karim")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ELEVES"), 0);

    save(form);
    ASSERT_EQ(form.result(), QDialog::Accepted) << prompts.texts(PromptKind::Warn).join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARENTS"), 1) << "the parent found, not a new one";
    EXPECT_EQ(count("SELECT COUNT(*) FROM ELEVES_PARENTS"), 1);
}

TEST_F(StudentFormTest, RefusedSaveKeepsTheDialogOpenAndStoresNothing) {
    struct Case {
        const char* what;
        std::function<void(StudentForm&)> set;
        QString message;
    };
    // Fixes today as 10 March 2025, so that 11 March in the second case is one day ahead whenever
    // the test runs.
    clock::FixedClock at(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    // Each case spoils one thing through a function that takes the form, because the table is
    // built before any form exists.
    const std::vector<Case> cases = {
        {"guardian without CIN",
         [](StudentForm& f) { student_form_view(f).guardian.field("nom")->setText("Sans"); },
         i18n::tr("errors.parent_cin_required")},
        {"birth date tomorrow",
         [](StudentForm& f) { student_form_view(f).naissance->set_date(QDate(2025, 3, 11)); },
         i18n::tr("errors.birthdate_future")},
    };
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        StudentForm form(ctx);
        const auto v = student_form_view(form);
        v.nom->setText("Refused");
        v.prenom->setText("Save");
        // Applied after valid names are set, leaving the case's own change as the only reason for
        // a refusal. The list of warnings must then hold exactly that one message.
        c.set(form);
        save(form);
        EXPECT_NE(form.result(), QDialog::Accepted) << c.what;
        EXPECT_FALSE(form.saved_id()) << c.what;
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{c.message}) << c.what;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ELEVES"), 0);
}

TEST_F(StudentFormTest, GuardianTabNeedsBothParentRights) {
    // One right is removed at a time, so holding only the other is shown not to be enough.
    for (const char* missing : {"parents.creer", "parents.modifier"}) {
        ScriptedPrompts prompts;
        auto ctx = context(every_permission_but({missing}));
        StudentForm form(ctx);
        const auto v = student_form_view(form);
        EXPECT_FALSE(v.tabs->isTabEnabled(1)) << missing;
        v.nom->setText("Alone");
        // The missing right doubles as the first name, which keeps the two saved students
        // distinct.
        v.prenom->setText(missing);
        v.guardian.field("nom")->setText("Ignored");  // no CIN: would be refused if sent
        save(form);
        EXPECT_EQ(form.result(), QDialog::Accepted) << missing;
    }
    // Both saves were accepted and yet no link exists, so the text in the disabled tab was left
    // out and not stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ELEVES_PARENTS"), 0);
}

TEST_F(StudentFormTest, PhotoIsPickedThroughPrompts) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentForm form(ctx);
    const auto v = student_form_view(form);
    // A single answer is queued for two clicks. The second finds none, which counts as a cancelled
    // dialog and must leave the chosen path alone.
    prompts.answer_file(QStringLiteral("/tmp/photo.png"));
    v.browse->click();
    EXPECT_EQ(v.photo->text(), QStringLiteral("/tmp/photo.png"));
    v.browse->click();  // cancelled: unchanged
    EXPECT_EQ(v.photo->text(), QStringLiteral("/tmp/photo.png"));
    // Both clicks opened the picker, so the unchanged path after the second is a cancellation and
    // not a button that did nothing.
    ASSERT_EQ(prompts.count(PromptKind::OpenFile), 2);
    EXPECT_EQ(prompts.calls(PromptKind::OpenFile)[0].extra, QStringLiteral("Images (*.png *.jpg *.jpeg)"));
}

TEST_F(StudentFormTest, MissingStudentOpensEmptyAndItsSaveIsRefused) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    // Having an id is enough to put the form in edit mode, as its title shows, even though no
    // student is stored under it.
    StudentForm form(ctx, 999);
    const auto v = student_form_view(form);
    EXPECT_EQ(form.windowTitle(), i18n::tr("students.edit"));
    v.nom->setText("Ghost");
    v.prenom->setText("Student");
    save(form);
    EXPECT_NE(form.result(), QDialog::Accepted);
    // The refusal comes as one warning at the save, and no new student is expected to take the
    // missing one's place.
    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
}

// In Arabic the notice that a new guardian will be created reads across the panel, not squeezed
// into a narrow column of short lines.
TEST_F(StudentFormTest, TheNewGuardianNoticeReadsAcrossThePanelInArabic) {
    const CatalogueLanguage speaking(QStringLiteral("ar"));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentForm form(ctx);
    const auto v = student_form_view(form);
    form.show();
    v.tabs->setCurrentIndex(1);
    v.guardian.cin->setText(QStringLiteral("ZZ999"));
    // The lookup is called directly, as this test is about how the notice is laid out and not
    // about how the search starts.
    v.guardian.box->find();
    // Lets the layout take in the new text before its size is measured.
    settle();
    const QLabel* notice = v.guardian.status;
    ASSERT_EQ(notice->text(), i18n::tr("students.parent_not_found"));
    // Allows two lines of text plus the margins: with a line spacing of 16 and no margin the limit
    // is 32, so a third line would fail.
    EXPECT_LE(notice->height(), 2 * notice->fontMetrics().lineSpacing() + 2 * notice->margin());
    EXPECT_GE(notice->width(), v.guardian.cin->width());
}

}  // namespace
}  // namespace darsova::testing

namespace darsova::testing {
namespace {

// Types one character per key press. The key code is 0 because a line edit inserts the event's
// text, and sending straight to the widget means it does not need the focus.
void type_into(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

class StudentBirthDateTest : public StudentFormTest {};

TEST_F(StudentBirthDateTest, ABlankBirthDateIsTypedAndSavedInEitherLanguage) {
    for (const char* language : {"fr", "ar"}) {
        // Set before the form is built, so that its date field follows the language under test.
        i18n::set_language(QString::fromLatin1(language));
        const auto id = add_student("Tazi", language, {});
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        StudentForm form(ctx, id);
        const auto v = student_form_view(form);
        ASSERT_TRUE(v.naissance->blank());
        // Only digits are typed, without separators, and they are read as day, month and year in
        // both languages: 14, 03 and 2012 give 14 March 2012.
        type_into(v.naissance->editor(), QStringLiteral("14032012"));
        save(form);
        EXPECT_EQ(form.result(), QDialog::Accepted)
            << prompts.texts(PromptKind::Warn).join("|").toStdString();
        // A missing date becomes an invalid QDate, which fails the comparison without reading an
        // empty optional.
        EXPECT_EQ(student(id).date_naissance.value_or(QDate()), QDate(2012, 3, 14)) << language;
    }
    // The language is global, so it is put back to French for the tests that follow.
    i18n::set_language(QStringLiteral("fr"));
}

TEST_F(StudentBirthDateTest, ATextThatIsNoDateIsRefusedAndTheStoredDateKept) {
    stu::StudentData born;
    born.date_naissance = std::optional<QDate>(QDate(2011, 5, 2));
    const auto id = add_student("Tazi", "Yasmine", born);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StudentForm form(ctx, id);
    const auto v = student_form_view(form);
    // Blanked first, so that the typed text does not mix with the stored date of 2 May 2011.
    v.naissance->set_date(std::nullopt);
    // Day 31 and month 02 are each in range but make no date together, so the whole date has to be
    // checked and not just its parts.
    type_into(v.naissance->editor(), QStringLiteral("31/02/2012"));
    save(form);
    EXPECT_NE(form.result(), QDialog::Accepted);
    // The bad text must be reported. Treating it as a blank would accept the save and lose the
    // stored date.
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.invalid_date")});
    EXPECT_EQ(student(id).date_naissance.value_or(QDate()), QDate(2011, 5, 2));
}

}  // namespace
}  // namespace darsova::testing
