// The registration wizard driven through its widgets: from an empty student list to a stored
// enrolment, the step checks, a group that fills up before validation, and the choices that a
// refill no longer offers.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/students/registration_wizard.h"
#include "darsova/ui/modules/students/student_form.h"
#include "registrations_support.h"
#include "support/actors.h"
#include "support/language_scope.h"
#include "support/screens/screen_events.h"
#include "ui_students/student_form_view.h"
#include "wizard_view.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::students::RegistrationWizard;

// Drives the wizard by its widgets and checks the outcome in the database. The helpers look the
// widgets up again at each call, because moving between steps can rebuild lists and tables.
class WizardTest : public RegistrationScreenTest {
  protected:
    // The base comes first, since the groups need its level, subjects and teacher. Both groups
    // belong to level_a; level_b has none until a test adds one.
    void SetUp() override {
        RegistrationScreenTest::SetUp();
        math_a = add_group(level_a, math, 20, "300");
        phys_a = add_group(level_a, phys, 20, "200");
        sara = add_student("Alaoui", "Sara");
    }
    // Each subject's table is named after the subject's id, so subject 7 has "groups_7". Null when
    // the groups step holds no table for that subject.
    static QTableWidget* table(RegistrationWizard& w, Id subject) {
        return wizard_view(w).groups_host->findChild<QTableWidget*>(QStringLiteral("groups_%1").arg(subject));
    }
    // The group's id sits in the first column under UserRole. Gives -1 when the group is not
    // listed.
    static int row_of(QTableWidget* t, Id group) {
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->data(Qt::UserRole).toLongLong() == group) return r;
        return -1;
    }
    // Replaces the whole selection: a subject that is not in ids gets unticked. setCheckState
    // works from code even on an item the user cannot tick, so what the wizard does with such a
    // tick can be tested too.
    static void tick(RegistrationWizard& w, const std::set<Id>& ids) {
        auto* subjects = wizard_view(w).subjects;
        for (int r = 0; r < subjects->count(); ++r) {
            auto* item = subjects->item(r);
            item->setCheckState(ids.contains(item->data(Qt::UserRole).toLongLong()) ? Qt::Checked
                                                                                    : Qt::Unchecked);
        }
    }
    // Selecting the row is the choice of the group. The ASSERT ends only this helper, not the test
    // that called it.
    static void pick(RegistrationWizard& w, Id subject, Id group) {
        auto* t = table(w, subject);
        ASSERT_TRUE(t);
        t->selectRow(row_of(t, group));
    }
    // The start date as the user gives it: a click in the field, everything selected, the date
    // typed, then Tab to the next field.
    static void type_start(RegistrationWizard& w, const QString& text) {
        auto* start = wizard_view(w).start;
        // When the date field hands its focus to an inner editor, the click and the keys must go
        // to that editor.
        QWidget* field = start->focusProxy() ? start->focusProxy() : start;
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier,
                          QPoint(field->width() / 2, field->height() / 2));
        // Selects the date already there, so that the typed one replaces it instead of being
        // inserted into it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        // Leaving the field ends the entry, as it would for a user moving on.
        QTest::keyClick(field, Qt::Key_Tab);
    }
    static QDate start_of(const RegistrationWizard& w) {
        return wizard_view(w).start->property("date").toDate();
    }
    // Opens on the student and walks to the groups step with these subjects ticked.
    void to_groups(RegistrationWizard& w, const std::set<Id>& ids) {
        // The year step: the context's year, the first level, a start inside the year.
        const auto v = wizard_view(w);
        // Expects the wizard to be on the year step already, as it is when opened for a student.
        // 15 September lies inside 2024-2025, so Next is accepted.
        v.start->set_date(QDate(2024, 9, 15));
        v.btn_next->click();
        tick(w, ids);
        v.btn_next->click();
        // As in pick, a failure here leaves only the helper; the calling test goes on.
        ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::GroupsStep);
    }
    Id math_a = 0, phys_a = 0, sara = 0;
};

TEST_F(WizardTest, WalksFromAnEmptyStudentToAStoredEnrolment) {
    // Gives the year a registration fee of 150 before the wizard is built, so that the recap has
    // one to show.
    write([&](db::Session& s) {
        auto y = db::get<models::AnneeScolaire>(s, year);
        y.frais_inscription = Money(150);
        db::update(s, y);
    });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    // Built without a student, the wizard starts at the student step, with nowhere to go back to.
    RegistrationWizard w(ctx);
    const auto v = wizard_view(w);
    EXPECT_EQ(v.stack->currentIndex(), RegistrationWizard::StudentStep);
    EXPECT_FALSE(v.btn_prev->isEnabled());
    EXPECT_EQ(v.step_lbl->text(),
              tr("wizard.step", {{"n", 1}, {"total", 5}}) + " \u2014 " + tr("wizard.step1"));

    v.btn_next->click();  // nothing selected yet
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("wizard.select_student")});
    v.s_search->setText(QStringLiteral("alaoui"));
    v.s_table->select_id(sara);
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::YearStep);
    EXPECT_EQ(v.year->currentData().toLongLong(), year);
    v.start->set_date(QDate(2024, 9, 15));
    v.level->setCurrentIndex(v.level->findData(QVariant::fromValue<qlonglong>(level_a)));
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::SubjectsStep);
    ASSERT_EQ(v.subjects->count(), 2);
    tick(w, {math, phys});
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::GroupsStep);

    v.btn_next->click();  // no group chosen yet
    // last(), because the warning about the missing student is still in the list.
    EXPECT_EQ(prompts.texts(PromptKind::Warn).last(), tr("wizard.select_group_each"));
    pick(w, math, math_a);
    pick(w, phys, phys_a);
    // Reduction fields are named after the group, not the subject, so two groups of one subject
    // have separate fields.
    auto* reduction =
        v.groups_host->findChild<ui::components::AmountField*>(QStringLiteral("reduction_%1").arg(math_a));
    ASSERT_TRUE(reduction);
    // Typed with a decimal comma and read as 50.50.
    reduction->setText(QStringLiteral("50,50"));
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::RecapStep);
    EXPECT_EQ(v.btn_next->text(), tr("wizard.validate"));
    const auto rows = v.recap->rows_for_export().second;
    ASSERT_EQ(rows.size(), 2u);
    // The mathematics row: a reduction of 50.50 on a fee of 300 leaves 249.50 a month.
    EXPECT_EQ(rows[0][4], ui::components::fmt_money(Decimal::from_string("50.50")));
    EXPECT_EQ(rows[0][5], ui::components::fmt_money(Decimal::from_string("249.50")));
    // 249.50 for mathematics and 200 for physics make 449.50 a month. The fee of 150 is shown
    // beside that total and is not added to it.
    EXPECT_EQ(
        v.recap_total->text(),
        tr("wizard.monthly_total", {{"total", ui::components::fmt_money(Decimal::from_string("449.50"))}}) +
            " + " + ui::components::fmt_money(Decimal(150)) + " (" + tr("pedagogy.registration_fee") + ")");

    // On the recap, Next validates: this click stores the enrolment and closes the wizard.
    v.btn_next->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("wizard.success", {{"n", 2}})});
    EXPECT_EQ(count("SELECT COUNT(*) FROM INSCRIPTIONS_ANNUELLES WHERE eleve_id = " + std::to_string(sara) +
                    " AND niveau_id = " + std::to_string(level_a)),
              1);
    const auto stored = read([&](db::Session& s) {
        // Sorted by group id so that the two rows can be checked by position, mathematics first.
        return db::select<models::InscriptionGroupe>(s, "WHERE eleve_id = ? ORDER BY groupe_id", sara);
    });
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].groupe_id, math_a);
    EXPECT_EQ(stored[0].reduction_mensuelle, Decimal::from_string("50.50"));
    EXPECT_EQ(stored[1].groupe_id, phys_a);
    // No reduction was typed for physics, and that is stored as zero.
    EXPECT_EQ(stored[1].reduction_mensuelle, Decimal(0));
}

// A centre larger than the list's first names: the student recorded from the wizard sorts after
// them and is still the one chosen, shown selected, and carried to the next step.
TEST_F(WizardTest, TheStudentRecordedFromTheWizardIsTheChosenOne) {
    // 310 students named Alaoui, P000 to P309, all sorting before Zniber. Their codes run from
    // EL-900000 to EL-900309, clear of the EL-000001 that add_student gave Sara.
    write([&](db::Session& s) {
        for (int i = 0; i < 310; ++i) {
            models::Eleve e;
            e.code = QStringLiteral("EL-9%1").arg(i, 5, 10, QLatin1Char('0'));
            e.nom = QStringLiteral("Alaoui");
            e.prenom = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
            e.sexe = QStringLiteral("M");
            db::insert(s, e);
        }
    });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RegistrationWizard w(ctx);
    const auto v = wizard_view(w);
    // Filled by the handler below; still empty after the click if the form never opened or saved
    // nothing.
    std::optional<Id> made;
    // Registered before the button is clicked, since the student form has to be filled while it is
    // open.
    when_modal([&](QWidget* dialog) {
        auto* form = qobject_cast<ui::students::StudentForm*>(dialog);
        ASSERT_TRUE(form);
        const auto f = student_form_view(*form);
        f.nom->setText(QStringLiteral("Zniber"));
        f.prenom->setText(QStringLiteral("Yasmine"));
        f.save_button->click();
        // Taken inside the handler, while the form still exists.
        made = form->saved_id();
    });
    w.findChild<QPushButton*>(QStringLiteral("wizard_new_student"))->click();
    ASSERT_TRUE(made);
    EXPECT_EQ(v.s_table->selected_id(), QVariant::fromValue<qlonglong>(*made));
    v.btn_next->click();
    // No warning about a missing student: the row shown as selected is also the wizard's choice.
    EXPECT_TRUE(prompts.texts(PromptKind::Warn).isEmpty());
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::YearStep);
    EXPECT_EQ(w.student(), made);
    EXPECT_TRUE(v.who->text().contains(QStringLiteral("Zniber"))) << v.who->text().toStdString();
}

TEST_F(WizardTest, AGroupFilledBeforeValidationStoresNothingAndReturnsToTheGroups) {
    // One place only, so a single enrolment from elsewhere fills it.
    const Id small = add_group(level_a, math, 1, "300");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RegistrationWizard w(ctx, sara);
    const auto v = wizard_view(w);
    // Opened for a student, the wizard skips the first step but still lets the user go back to it.
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::YearStep);
    EXPECT_TRUE(v.btn_prev->isEnabled());
    to_groups(w, {math});
    pick(w, math, small);
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::RecapStep);

    // Done between the recap and the validation: the wizard offered the group while it had a
    // place, so only the check made on storing can notice that it is full.
    enrol(add_student("Bennis", "Omar"), level_a, {small});  // another desk takes the last place
    const QString group_name =
        read([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, small).nom_affiche; });
    v.btn_next->click();
    // The message gives the group's displayed name and its numbers, one student for one place.
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              QStringList{tr("errors.group_full", {{"group", group_name}, {"count", 1}, {"max", 1}})});
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(v.stack->currentIndex(), RegistrationWizard::GroupsStep);
    // Neither the group enrolment, nor the annual enrolment, nor a due date may remain for Sara: a
    // refusal undoes the whole registration.
    const std::string of_sara = " WHERE eleve_id = " + std::to_string(sara);
    for (const char* t : {"INSCRIPTIONS_GROUPES", "INSCRIPTIONS_ANNUELLES", "ECHEANCES"})
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + t + of_sara), 0) << t;

    // The full group is shown greyed and no longer chosen: moving on asks for another group.
    auto* t = table(w, math);
    const int r = row_of(t, small);
    // Exactly ItemIsEnabled: without ItemIsSelectable the row can be read but not chosen.
    EXPECT_EQ(t->item(r, 0)->flags(), Qt::ItemIsEnabled);
    EXPECT_TRUE(t->selectedItems().isEmpty());
    EXPECT_FALSE(w.chosen_groups().contains(math));
    v.btn_next->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn).last(), tr("wizard.select_group_each"));
    pick(w, math, math_a);
    // The first Next leads to the recap, the second validates.
    v.btn_next->click();
    v.btn_next->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM INSCRIPTIONS_GROUPES" + of_sara), 1);
}

TEST_F(WizardTest, AChoiceOfAnotherLevelIsDroppedWhenTheGroupsAreRefilled) {
    // The other level also has a mathematics group, so the subject stays available there and only
    // the earlier choice of group is in question.
    add_group(level_b, math, 20, "300");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RegistrationWizard w(ctx, sara);
    const auto v = wizard_view(w);
    to_groups(w, {math});
    pick(w, math, math_a);
    EXPECT_EQ(w.chosen_groups().at(math), math_a);
    // Back to the year step, another level, forward again with the subject still ticked.
    for (int i = 0; i < 2; ++i) v.btn_prev->click();
    v.level->setCurrentIndex(v.level->findData(QVariant::fromValue<qlonglong>(level_b)));
    // One Next to the subjects, one more to the groups.
    v.btn_next->click();
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::GroupsStep);
    // math_a belongs to level_a and is not among the refilled groups, so the choice goes instead
    // of being carried along unseen.
    EXPECT_FALSE(w.chosen_groups().contains(math));
    v.btn_next->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("wizard.select_group_each")});
    EXPECT_EQ(v.stack->currentIndex(), RegistrationWizard::GroupsStep);
}

// Where the subject is chosen, a subject no group can take is marked so, with the reason in its
// tool tip; one whose group frees a place reads open again on the way back.
TEST_F(WizardTest, ASubjectWithoutAPlaceIsMarkedWhereItIsChosen) {
    // At level_b mathematics has one group with its only place taken, and physics has no group at
    // all: two different reasons for having no place.
    const Id full = add_group(level_b, math, 1, "300");
    const Id other = add_student("Bennani", "Ali");
    enrol(other, level_b, {full});
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RegistrationWizard w(ctx, sara);
    const auto v = wizard_view(w);
    v.start->set_date(QDate(2024, 9, 15));
    v.level->setCurrentIndex(v.level->findData(QVariant::fromValue<qlonglong>(level_b)));
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::SubjectsStep);
    // Searches the list at each call and keeps no item pointer, since going back and forth may
    // rebuild the items.
    const auto item_of = [&](Id subject) -> QListWidgetItem* {
        for (int r = 0; r < v.subjects->count(); ++r)
            if (v.subjects->item(r)->data(Qt::UserRole).toLongLong() == subject) return v.subjects->item(r);
        return nullptr;
    };
    // Both subjects stay listed although neither can be taken; the checks below also need non-null
    // items.
    ASSERT_TRUE(item_of(math) && item_of(phys));
    EXPECT_TRUE(item_of(math)->text().endsWith("(" + tr("wizard.subject_full") + ")"))
        << item_of(math)->text().toStdString();
    EXPECT_EQ(item_of(math)->toolTip(), tr("errors.all_groups_full"));
    EXPECT_TRUE(item_of(phys)->text().endsWith("(" + tr("wizard.subject_no_group") + ")"));
    EXPECT_EQ(item_of(phys)->toolTip(), tr("wizard.no_group"));

    // The place frees up (the other student leaves): the subject reads as any other.
    write([&](db::Session& s) {
        // Cancelled directly in the table: a cancelled enrolment no longer takes up a place.
        s.exec("UPDATE INSCRIPTIONS_GROUPES SET statut = 'ANNULEE' WHERE eleve_id = ?", other);
    });
    // Leaving the step and entering it again is what makes the wizard count the places anew.
    v.btn_prev->click();
    v.btn_next->click();
    EXPECT_FALSE(item_of(math)->text().contains(tr("wizard.subject_full")));
    EXPECT_TRUE(item_of(math)->toolTip().isEmpty());
}

TEST_F(WizardTest, OnlyTheChosenGroupsReductionIsSent) {
    // A second mathematics group at the same level, with its own reduction field.
    const Id math_b = add_group(level_a, math, 20, "300");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RegistrationWizard w(ctx, sara);
    const auto v = wizard_view(w);
    to_groups(w, {math});
    // A reduction typed on one group, then another group of the subject chosen instead.
    pick(w, math, math_a);
    v.groups_host->findChild<ui::components::AmountField*>(QStringLiteral("reduction_%1").arg(math_a))
        ->setText(QStringLiteral("40"));
    // The choice moves to math_b while 40 is still typed in math_a's field.
    pick(w, math, math_b);
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::RecapStep);
    // Zero and not 40: the recap reads the field of the chosen group, and the stored row below
    // must agree with it.
    EXPECT_EQ(v.recap->rows_for_export().second.at(0)[4], ui::components::fmt_money(Decimal(0)));
    v.btn_next->click();
    ASSERT_EQ(w.result(), QDialog::Accepted);
    const auto stored = read(
        [&](db::Session& s) { return db::select<models::InscriptionGroupe>(s, "WHERE eleve_id = ?", sara); });
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].groupe_id, math_b);
    EXPECT_EQ(stored[0].reduction_mensuelle, Decimal(0));
}

TEST_F(WizardTest, AYearAlreadyHeldKeepsItsLevelAndFollowedSubjectsCannotBeTicked) {
    // Sara already has this year at level_a and follows mathematics before the wizard opens.
    enrol(sara, level_a, {math_a});
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RegistrationWizard w(ctx, sara);
    const auto v = wizard_view(w);
    // Only the level already held is offered, and a message on the step accompanies it.
    ASSERT_EQ(v.level->count(), 1);
    EXPECT_EQ(v.level->currentData().toLongLong(), level_a);
    EXPECT_FALSE(v.year_msg->isHidden());
    v.btn_next->click();
    // Mathematics is ticked from code although she already follows it; the wizard must leave it
    // out and keep physics alone.
    tick(w, {math, phys});
    v.btn_next->click();
    EXPECT_EQ(w.chosen_subjects(), std::vector<Id>{phys});
}

TEST_F(WizardTest, WithoutReductionsPermissionTheTablesHaveNoReductionColumn) {
    ScriptedPrompts prompts;
    // Everything but the right to grant reductions, so the missing column can come only from that
    // permission.
    auto ctx = context(every_permission_but({QStringLiteral("finances.reductions")}));
    RegistrationWizard w(ctx, sara);
    const auto v = wizard_view(w);
    to_groups(w, {math});
    EXPECT_EQ(table(w, math)->columnCount(), 9);
    // The fields are not created at all, rather than hidden.
    EXPECT_EQ(v.groups_host->findChildren<ui::components::AmountField*>().size(), 0);
}

// The start date opens inside the chosen year: today when the year holds it, else the year's
// first day (a registration made in the summer, or for a year already over).
TEST_F(WizardTest, TheStartDateOpensInsideTheChosenYear) {
    // 16 October 2024 falls inside the year and is kept. 1 July 2024 comes before it and 15 March
    // 2026 after it, and both give 1 September 2024.
    const struct {
        QDate today, start;
    } cases[] = {{QDate(2024, 10, 16), QDate(2024, 10, 16)},
                 {QDate(2024, 7, 1), QDate(2024, 9, 1)},
                 {QDate(2026, 3, 15), QDate(2024, 9, 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // In place before the wizard is built, since the start date is worked out on opening; it
        // lasts for one turn of the loop.
        clock::FixedClock at(QDateTime(c.today, QTime(10, 0)));
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        RegistrationWizard w(ctx, sara);
        EXPECT_EQ(start_of(w), c.start);
    }
}

// What is typed is the date kept, in both languages; a date outside the chosen year is refused on
// its own step, saying which dates the year allows, and nothing is left to the last step.
TEST_F(WizardTest, TheStartDateIsTypedAsShownAndCheckedOnItsStep) {
    for (const char* language : {"fr", "ar"}) {
        SCOPED_TRACE(language);
        // Set before the wizard is built, so that its texts and the expected ones come from the
        // same language.
        const CatalogueLanguage speaking(QString::fromLatin1(language));
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        RegistrationWizard w(ctx, sara);
        const auto v = wizard_view(w);
        // The date is entered with real mouse and key events, so the field needs its final size
        // and place first.
        w.show();
        settle();
        // Day first: 16 cannot be a month, so a field that swapped the two would not give 16
        // December.
        type_start(w, QStringLiteral("16/12/2024"));
        EXPECT_EQ(start_of(w), QDate(2024, 12, 16));

        // A real date, but after the year's end on 30 June 2025; the message names both ends of
        // the year.
        type_start(w, QStringLiteral("16/07/2025"));
        v.btn_next->click();
        EXPECT_EQ(v.stack->currentIndex(), RegistrationWizard::YearStep);
        // Exactly one warning, so typing the valid date before it raised none.
        EXPECT_EQ(prompts.texts(PromptKind::Warn),
                  QStringList{tr("wizard.start_outside_year",
                                 {{"start", ui::components::fmt_date(QDate(2024, 9, 1))},
                                  {"end", ui::components::fmt_date(QDate(2025, 6, 30))}})});
        type_start(w, QStringLiteral("31/02/2025"));  // no such day
        v.btn_next->click();
        EXPECT_EQ(v.stack->currentIndex(), RegistrationWizard::YearStep);
        // A date that does not exist gets its own message, not the one about the year's limits.
        EXPECT_EQ(prompts.texts(PromptKind::Warn).last(), tr("errors.invalid_date"));
        // The end of the year is included: its last day is accepted.
        type_start(w, QStringLiteral("30/06/2025"));  // the year's last day
        v.btn_next->click();
        EXPECT_EQ(v.stack->currentIndex(), RegistrationWizard::SubjectsStep);
    }
}

// Back to any step, the choices made there are still there, the student included (also when the
// wizard was opened for that student), and coming forward again keeps them.
TEST_F(WizardTest, GoingBackKeepsEveryStepsChoices) {
    // A second year, so that the choice to be kept differs from the one the wizard opens with.
    const Id later = write([&](db::Session& s) {
        return services::pedagogy::save_school_year(s, admin, "2025-2026", QDate(2025, 9, 1),
                                                    QDate(2026, 6, 30))
            .id;
    });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    {
        // Opened for Sara at the year step, then one step back: she must be selected in a list
        // where nobody clicked her.
        RegistrationWizard w(ctx, sara);
        const auto v = wizard_view(w);
        v.btn_prev->click();
        EXPECT_EQ(v.s_table->selected_id().toLongLong(), sara);
    }
    RegistrationWizard w(ctx);
    const auto v = wizard_view(w);
    w.show();
    v.s_search->setText(QStringLiteral("alaoui"));
    v.s_table->select_id(sara);
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::YearStep);
    // Year, level and date are all moved off the values the wizard opens with, so finding them
    // again later cannot be a mere reset.
    v.year->setCurrentIndex(v.year->findData(QVariant::fromValue<qlonglong>(later)));
    v.level->setCurrentIndex(v.level->findData(QVariant::fromValue<qlonglong>(level_b)));
    type_start(w, QStringLiteral("05/10/2025"));
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::SubjectsStep);
    // Only the tick matters here; the test never goes on to the groups, so physics needs none in
    // this year.
    tick(w, {phys});
    // From the subjects to the year, then to the student.
    for (int i = 0; i < 2; ++i) v.btn_prev->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::StudentStep);
    EXPECT_EQ(v.s_table->selected_id().toLongLong(), sara);

    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::YearStep);
    EXPECT_EQ(v.year->currentData().toLongLong(), later);
    EXPECT_EQ(v.level->currentData().toLongLong(), level_b);
    // Coming forward must not put the date back to the first day of the year, 1 September 2025.
    EXPECT_EQ(start_of(w), QDate(2025, 10, 5));
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::SubjectsStep);
    // Collected as a set, so the order of the list does not matter; mathematics must still be
    // unticked.
    std::set<Id> ticked;
    for (int r = 0; r < v.subjects->count(); ++r)
        if (v.subjects->item(r)->checkState() == Qt::Checked)
            ticked.insert(v.subjects->item(r)->data(Qt::UserRole).toLongLong());
    EXPECT_EQ(ticked, std::set<Id>{phys});
    // No prompt of any kind over the whole way back and forth.
    EXPECT_TRUE(prompts.calls().empty());
}

// Read right to left, the registration fee's label names the fee, not the monthly total beside it.
TEST_F(WizardTest, TheFeeLabelStandsBesideTheFeeInArabic) {
    // A fee of 100 beside a monthly total of 300, so the two amounts can be told apart in the
    // text.
    write([&](db::Session& s) {
        auto y = db::get<models::AnneeScolaire>(s, year);
        y.frais_inscription = Money(100);
        db::update(s, y);
    });
    // The language is chosen before the wizard is built and stays until the test ends, so tr()
    // below gives the Arabic label.
    const CatalogueLanguage speaking(QStringLiteral("ar"));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RegistrationWizard w(ctx, sara);
    const auto v = wizard_view(w);
    to_groups(w, {math});
    pick(w, math, math_a);
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::RecapStep);
    const QString text = v.recap_total->text();
    const QString total = ui::components::fmt_money(Decimal(300)),
                  fee = ui::components::fmt_money(Decimal(100)), label = tr("pedagogy.registration_fee");
    // Positions in the order the text is stored, which is also its reading order, whatever the
    // direction on screen.
    const auto at_total = text.indexOf(total), at_label = text.indexOf(label), at_fee = text.indexOf(fee);
    // indexOf gives -1 for a missing part, so all three must be found before the positions are
    // used to cut the text.
    ASSERT_GE(at_total, 0) << text.toStdString();
    ASSERT_GE(at_label, 0) << text.toStdString();
    ASSERT_GE(at_fee, 0) << text.toStdString();
    // Total, label, fee: the label must come after the total, and right before the fee.
    EXPECT_LT(at_total, at_label) << text.toStdString();
    // Between the label and the fee only blanks and direction marks.
    QString between = text.mid(at_label + label.size(), at_fee - at_label - label.size());
    // Removes whitespace, the left-to-right and right-to-left marks, and the embedding, override
    // and isolate characters. These print nothing, so whatever remains would be visible text
    // between the label and its fee.
    between.remove(
        QRegularExpression(QStringLiteral("[\\s\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    EXPECT_TRUE(between.isEmpty()) << text.toStdString();
}

// Every column of a subject's groups, the reduction included, is within the step's width, and each
// reduction field within its row, in both languages.
TEST_F(WizardTest, TheGroupsFitTheStepWithoutSidewaysScrolling) {
    for (const char* language : {"fr", "ar"}) {
        SCOPED_TRACE(language);
        const CatalogueLanguage speaking(QString::fromLatin1(language));
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        RegistrationWizard w(ctx, sara);
        // Shown before the groups are filled in and settled afterwards, so that the widths
        // measured are those of the finished layout.
        w.show();
        to_groups(w, {math, phys});
        settle();
        for (const Id subject : {math, phys}) {
            auto* t = table(w, subject);
            ASSERT_TRUE(t);
            // The columns' widths added together must not exceed the visible part of the table.
            EXPECT_LE(t->horizontalHeader()->length(), t->viewport()->width());
            // A maximum of 0 means there is nothing to scroll to.
            EXPECT_EQ(t->horizontalScrollBar()->maximum(), 0);
            // The table's rectangle in the wizard's coordinates: a table can show all its columns
            // and still stick out of the window.
            const QRect inside = t->rect().translated(t->mapTo(&w, QPoint(0, 0)));
            EXPECT_TRUE(w.rect().contains(inside)) << inside.right() << " > " << w.width();
            for (int r = 0; r < t->rowCount(); ++r) {
                // With every permission granted, the last column holds the reduction field, so a
                // row without a widget there is a failure.
                auto* field = t->cellWidget(r, t->columnCount() - 1);
                ASSERT_TRUE(field);
                // The field's preferred size must fit its cell in both directions, or its text or
                // frame would be cut.
                EXPECT_LE(field->sizeHint().height(), t->rowHeight(r));
                EXPECT_LE(field->sizeHint().width(), t->columnWidth(t->columnCount() - 1));
            }
        }
    }
}

}  // namespace
}  // namespace darsova::testing
