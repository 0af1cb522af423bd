// The teacher form: what a new teacher starts with, what an edit sends, and what it keeps of the
// stored teacher that the form cannot show or that the user did not change.
#include <gtest/gtest.h>

#include <QListWidget>

#include "darsova/database/base.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/teacher_pay/modes.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/teachers/check_list.h"
#include "darsova/ui/modules/teachers/teacher_form.h"
#include "support/actors.h"
#include "teacher_form_view.h"
#include "teachers_support.h"

namespace darsova::testing::teachers_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::teachers::TeacherForm;
namespace ped = services::pedagogy;

// Fixture for tests that build a real TeacherForm, drive its widgets through TeacherFormView and
// then read the database. The form is judged by its dialog result, by the prompts recorded in
// ScriptedPrompts and by the stored rows.
class TeacherFormTest : public TeacherScreenTest {
  protected:
    // Items are found by the id kept in Qt::UserRole, not by their text. An id that is not listed
    // changes nothing, so a test should first be sure that the item is shown.
    static void tick(QListWidget* list, Id id, bool on) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toLongLong() == id)
                list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    static std::set<Id> listed(const QListWidget* list) { return ui::teachers::listed_ids(list); }
    // Teachers managed by someone who does not set pay: the pay rows play no part.
    ui::components::AppContext manager(std::set<QString> without = {}) {
        // The set is taken by value, so adding the pay right here does not touch the caller's set.
        // Without that right the form saves with no pay mode chosen, which lets tests on other
        // fields leave pay alone.
        without.insert(QStringLiteral("paie_enseignants.gerer"));
        return context(every_permission_but(without));
    }
};

TEST_F(TeacherFormTest, NewTeacherStartsTodayActiveAndIsSavedWithItsLinks) {
    // Set before the form is built, since the form takes its default dates from the clock; it must
    // also last until current_pay is read at the end.
    clock::FixedClock at(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    const Id math = add_subject("Mathématiques", "Math");
    const Id l1 = add_level("1AC", 1);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    TeacherForm form(ctx);
    const TeacherFormView view(form);
    EXPECT_EQ(form.windowTitle(), i18n::tr("teachers.new"));
    // Index 0 is the choice of no mode, and without a mode there is no value to ask for, so the
    // value field is hidden.
    EXPECT_EQ(view.pay_mode->currentIndex(), 0);
    EXPECT_TRUE(view.pay_value->isHidden());
    EXPECT_EQ(view.pay_start->date(), QDate(2026, 3, 10));
    EXPECT_EQ(view.status->currentData().toString(), QStringLiteral("ACTIF"));
    EXPECT_EQ(view.date_debut->date(), QDate(2026, 3, 10));
    EXPECT_TRUE(ui::teachers::checked_ids(view.subjects).empty());
    EXPECT_TRUE(view.preview->text().isEmpty());
    EXPECT_EQ(view.subjects->item(0)->text(), QStringLiteral("Mathématiques (Math)"));
    EXPECT_EQ(view.levels->item(0)->text(), QStringLiteral("1AC — 1AC fr"));

    view.f("nom")->setText("Alami");
    view.f("prenom")->setText("Sara");
    view.f("telephone")->setText("0611");
    view.f("cin")->setText("AB123");
    tick(view.subjects, math, true);
    tick(view.levels, l1, true);
    // The other fields are already filled, so the single warning can only concern the missing
    // mode.
    view.save_button->click();  // the pay mode is required of a user who sets pay
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.pay_mode_required")});
    EXPECT_NE(form.result(), QDialog::Accepted);
    // Clears the recorded warning, so that the empty list checked at the end speaks for the second
    // save alone.
    prompts.reset();
    view.pay_mode->setCurrentIndex(view.pay_mode->findData(QStringLiteral("POURCENTAGE")));
    // A percentage is entered in the same money field as an amount; 12.5 typed here must come back
    // as the rate 12.5.
    view.pay_value->set_amount(Money::of(Decimal::from_string("12.5")));
    view.save_button->click();
    // These two stop the test on failure, because the next line dereferences the id of the saved
    // teacher.
    ASSERT_EQ(form.result(), QDialog::Accepted);
    ASSERT_TRUE(form.teacher_id());
    const auto t = teacher(*form.teacher_id());
    EXPECT_EQ(t.nom + t.prenom + *t.cin, QStringLiteral("AlamiSaraAB123"));
    EXPECT_EQ(t.date_debut, std::optional<QDate>(QDate(2026, 3, 10)));
    EXPECT_EQ(subject_links(t.id), std::vector<Id>{math});
    EXPECT_EQ(level_links(t.id), std::vector<Id>{l1});
    // Called without a day, current_pay answers for today. The fixed clock makes that 10 March
    // 2026, the day this pay starts, so it is in force.
    const auto pay = read([&](db::Session& s) { return services::teacher_pay::current_pay(s, t.id); });
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->mode, QStringLiteral("POURCENTAGE"));
    EXPECT_EQ(pay->rate, Decimal::from_string("12.5"));
    EXPECT_EQ(pay->start, QDate(2026, 3, 10));
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(TeacherFormTest, GroupNamePreviewFollowsTheFamilyName) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    TeacherForm form(ctx);
    const TeacherFormView view(form);
    struct Case {
        QString typed, shown;
    };
    const QString arabic = QStringLiteral("العلوي  الحسني");
    // Outer spaces are dropped, inner runs become one space and Latin letters go to capitals: "
    // el   alami " gives EL ALAMI. The Arabic name has no capitals and just loses its doubled
    // space.
    for (const Case& c :
         {Case{"  el   alami ", QStringLiteral("Groupe A – … – … – EL ALAMI")},
          Case{arabic, QStringLiteral("Groupe A – … – … – العلوي الحسني")}, Case{"   ", ""}}) {
        view.f("nom")->setText(c.typed);
        EXPECT_EQ(view.preview->text(), c.shown) << c.typed.toStdString();
    }
}

// The CIN follows "enseignants.donnees_sensibles": hidden without it, and then never sent, so the
// stored number stays whatever else the edit changes.
TEST_F(TeacherFormTest, CinIsShownAndEditedOnlyWithTheSensitiveDataRight) {
    struct Case {
        bool sensitive;
        QString typed;
        std::optional<QString> stored_after;
    };
    // Without the right, the typed ZZ9 is ignored and AB123 stays; with the right, the typed CD456
    // replaces it.
    for (const Case& c :
         {Case{false, "", QStringLiteral("AB123")}, Case{false, "ZZ9", QStringLiteral("AB123")},
          Case{true, "CD456", QStringLiteral("CD456")}, Case{true, "", QString()}}) {
        ped::TeacherData d;
        d.cin = QStringLiteral("AB123");
        // A new teacher for each case, so that AB123 is stored at the start whatever the previous
        // case wrote.
        const Id id = add_teacher("Alami", "Sara", d);
        ScriptedPrompts prompts;
        // Both contexts lack the pay right, so the cases differ in the sensitive data right and
        // nothing else.
        auto ctx = c.sensitive ? manager() : manager({"enseignants.donnees_sensibles"});
        TeacherForm form(ctx, id);
        const TeacherFormView view(form);
        EXPECT_EQ(view.f("cin")->isHidden(), !c.sensitive);
        EXPECT_EQ(view.cin_label->isHidden(), !c.sensitive);
        // Hiding is not enough: the stored number must not even be loaded into the hidden field.
        EXPECT_EQ(view.f("cin")->text(), c.sensitive ? QStringLiteral("AB123") : QString());
        view.f("cin")->setText(c.typed);  // what a hidden field holds is not sent either
        // A change that must be saved in each case. It shows that the edit was really written, so
        // an unchanged CIN cannot be explained by a save that did nothing.
        view.f("prenom")->setText("Salma");
        view.save_button->click();
        ASSERT_EQ(form.result(), QDialog::Accepted)
            << c.sensitive << prompts.texts(PromptKind::Warn).join(' ').toStdString()
            << prompts.texts(PromptKind::Critical).join(' ').toStdString();
        EXPECT_EQ(teacher(id).prenom, QStringLiteral("Salma"));
        EXPECT_EQ(teacher(id).cin, c.stored_after) << c.sensitive << ' ' << c.typed.toStdString();
    }
}

// The form lists active subjects and levels alone, so the ticks do not tell the whole set of
// links. Saving has to combine the ticked ids with the stored links that are not listed; sending
// just the ticks would silently drop the inactive ones.
TEST_F(TeacherFormTest, LinksToInactiveSubjectsAndLevelsSurviveAnEdit) {
    const Id math = add_subject("Mathématiques", "Math");
    const Id latin = add_subject("Latin", "Lat");
    const Id l1 = add_level("1AC", 1);
    const Id old = add_level("CE6", 2);
    const Id t = add_teacher("Alami", "Sara", {}, {math, latin}, {l1, old});
    // Made inactive after the links exist, and by direct SQL, so the teacher keeps links to
    // records that the form no longer offers.
    write([&](db::Session& s) {
        s.exec("UPDATE MATIERES SET actif = 0 WHERE id = ?", latin);
        s.exec("UPDATE NIVEAUX SET actif = 0 WHERE id = ?", old);
    });
    ScriptedPrompts prompts;
    auto ctx = manager();
    TeacherForm form(ctx, t);
    const TeacherFormView view(form);
    EXPECT_EQ(listed(view.subjects), std::set<Id>{math});
    EXPECT_EQ(listed(view.levels), std::set<Id>{l1});
    // Of the stored subjects math and latin, math is unticked and latin is not listed, so latin
    // alone must remain. The levels are left untouched and keep both links.
    tick(view.subjects, math, false);  // the shown links follow the ticks
    view.save_button->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(subject_links(t), std::vector<Id>{latin});
    EXPECT_EQ(level_links(t), (std::vector<Id>{l1, old}));
}

// An edit of another field leaves the start date and the status as stored, even when the form
// offers neither (no date, a status of an older version).
TEST_F(TeacherFormTest, UnchangedStartDateAndUnlistedStatusAreSavedAsStored) {
    clock::FixedClock at(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    const Id t = add_teacher("Alami", "Sara");
    // No WHERE is needed, as this test has added a single teacher. Direct SQL gives the row a
    // status and a missing date of the kind described above.
    exec("UPDATE ENSEIGNANTS SET statut = 'RETRAITE', date_debut = NULL");
    ScriptedPrompts prompts;
    auto ctx = manager();
    {
        TeacherForm form(ctx, t);
        const TeacherFormView view(form);
        // The stored status is offered for this teacher even though it is not one of the usual
        // choices; otherwise the box would show another status and the save would write that one.
        EXPECT_EQ(view.status->currentData().toString(), QStringLiteral("RETRAITE"));
        // A date field cannot be empty, so its minimum date stands for no date. The save must turn
        // it back into NULL and not store the minimum.
        EXPECT_EQ(view.date_debut->date(), view.date_debut->minimumDate());  // shown blank
        view.f("adresse")->setText("Rabat");
        view.save_button->click();
        ASSERT_EQ(form.result(), QDialog::Accepted);
    }
    auto stored = teacher(t);
    EXPECT_EQ(stored.statut, QStringLiteral("RETRAITE"));
    EXPECT_EQ(stored.date_debut, std::nullopt);
    // The address proves that the save wrote the row, so the kept status and date are a result of
    // the form and not of a skipped write.
    EXPECT_EQ(stored.adresse, std::optional<QString>(QStringLiteral("Rabat")));

    // What the user does change is saved.
    TeacherForm form(ctx, t);
    // A second form reads the teacher again after the first save, so the changes below start from
    // what is stored now.
    const TeacherFormView view(form);
    view.status->setCurrentIndex(view.status->findData(QStringLiteral("CONGE")));
    view.date_debut->setDate(QDate(2025, 9, 1));
    view.save_button->click();
    stored = teacher(t);
    EXPECT_EQ(stored.statut, QStringLiteral("CONGE"));
    EXPECT_EQ(stored.date_debut, std::optional<QDate>(QDate(2025, 9, 1)));
}

// A form whose read failed holds incomplete data, and saving it could overwrite good data. Both
// ways into the save, the button and its signal, must therefore be closed.
TEST_F(TeacherFormTest, AfterAFailedReadSaveStaysDisabledAndNothingIsWritten) {
    const Id t = add_teacher("Alami", "Sara");
    ScriptedPrompts prompts;
    auto ctx = manager();
    // Only the table of level links is taken away. The teachers' own table stays writable, so a
    // save that got through could still change the name and be noticed.
    exec("ALTER TABLE ENSEIGNANTS_NIVEAUX RENAME TO GONE");
    {
        TeacherForm form(ctx, t);
        const TeacherFormView view(form);
        EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
        EXPECT_FALSE(view.save_button->isEnabled());
        // The required fields are filled in, so that a missing field cannot be the reason why
        // nothing is saved.
        view.f("nom")->setText("Autre");
        view.f("prenom")->setText("Nom");
        view.f("telephone")->setText("0700");
        view.save_button->click();
        // A click on a disabled button does not emit the signal. Emitting it directly reaches the
        // form's handler, which must refuse by itself.
        emit view.save_button->clicked();  // even a forced click writes nothing
        EXPECT_NE(form.result(), QDialog::Accepted);
    }
    exec("ALTER TABLE GONE RENAME TO ENSEIGNANTS_NIVEAUX");
    EXPECT_EQ(teacher(t).nom, QStringLiteral("Alami"));

    // A teacher that no longer exists is a failed read too.
    TeacherForm gone(ctx, t + 100);
    // The id t + 100 belongs to no teacher. The prompts were not reset, so the count of 2 is one
    // message from this form and one from the first.
    const TeacherFormView gone_view(gone);
    EXPECT_EQ(prompts.count(PromptKind::Critical), 2);
    EXPECT_FALSE(gone_view.save_button->isEnabled());
}

// The telephone is left out, and the warning names the missing field by its key. The dialog stays
// open with the typed name, no id is given and no teacher row exists.
TEST_F(TeacherFormTest, RefusedSaveKeepsTheDialogOpenWithWhatWasTyped) {
    ScriptedPrompts prompts;
    auto ctx = manager();
    TeacherForm form(ctx);
    const TeacherFormView view(form);
    view.f("nom")->setText("Alami");
    view.f("prenom")->setText("Sara");
    view.save_button->click();
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              QStringList{i18n::tr("errors.field_required",
                                   {{QStringLiteral("field"), QStringLiteral("telephone")}})});
    EXPECT_EQ(view.f("nom")->text(), QStringLiteral("Alami"));
    EXPECT_FALSE(form.teacher_id());
    EXPECT_EQ(read([](db::Session& s) {
                  return s.scalar<long long>("SELECT COUNT(*) FROM ENSEIGNANTS").value_or(0);
              }),
              0);
}

TEST_F(TeacherFormTest, ValueRowFollowsTheModeAndThePercentageIsCappedAt100) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    TeacherForm form(ctx);
    const TeacherFormView view(form);
    // A null mode picks index 0, the choice of no mode; otherwise the entry is found by its stored
    // key and not by its translated label.
    const auto choose = [&](const char* mode) {
        view.pay_mode->setCurrentIndex(mode ? view.pay_mode->findData(QString::fromLatin1(mode)) : 0);
    };
    choose("MENSUEL");
    view.pay_value->set_amount(Money::of(Decimal(4500)));
    EXPECT_EQ(view.pay_value_label->text(), i18n::tr("teachers.pay_value_MENSUEL"));
    choose("POURCENTAGE");
    // Choosing a percentage lowers the maximum of the field, so the 4500 entered as a monthly
    // amount is cut to 100.
    EXPECT_EQ(view.pay_value->money(), Money::of(Decimal(100)));
    EXPECT_EQ(view.pay_value_label->text(), i18n::tr("teachers.pay_value_POURCENTAGE"));
    choose("HEURE");
    // The cap belongs to the percentage; another mode must bring a wide maximum back, or amounts
    // above 100 could not be entered.
    EXPECT_EQ(view.pay_value->maximum(), Money(1'000'000));
    EXPECT_FALSE(view.pay_value->isHidden());
    choose(nullptr);
    EXPECT_TRUE(view.pay_value->isHidden());
    EXPECT_TRUE(view.pay_value_label->isHidden());
}

// Pay is shown to a user without the pay right, but its fields are disabled and the save leaves
// pay out, even when the value in the field differs from the stored one.
TEST_F(TeacherFormTest, WithoutThePayRightThePayIsShownButNeverWritten) {
    const Id t = add_teacher("Alami", "Sara");
    add_convention(t, "HEURE", QDate(2025, 9, 1));
    ScriptedPrompts prompts;
    auto ctx = manager();
    TeacherForm form(ctx, t);
    const TeacherFormView view(form);
    EXPECT_EQ(view.pay_mode->currentData().toString(), QStringLiteral("HEURE"));
    EXPECT_EQ(view.pay_value->money(), Money::of(Decimal(80)));
    EXPECT_EQ(view.pay_start->date(), QDate(2025, 9, 1));
    // The three fields have different widget types, so the list type is spelled out: a plain
    // braced list would not deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{view.pay_mode, view.pay_value, view.pay_start})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(view.pay_mode->toolTip(), i18n::tr("teachers.pay_no_permission"));
    view.pay_value->set_amount(Money::of(Decimal(95)));  // even changed by a program, never written
    view.save_button->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(read([](db::Session& s) {
                  return s.scalar<long long>("SELECT COUNT(*) FROM CONVENTIONS_REMUNERATION_ENSEIGNANTS")
                      .value_or(0);
              }),
              1);

    // The same entries with the pay right would be refused for a missing mode, as the first test
    // shows; here pay is not required because this user cannot set it.
    TeacherForm fresh(ctx);  // a new teacher saves without any pay mode

    const TeacherFormView fresh_view(fresh);
    fresh_view.f("nom")->setText("Bennani");
    fresh_view.f("prenom")->setText("Kamal");
    fresh_view.f("telephone")->setText("0700");
    fresh_view.save_button->click();
    EXPECT_EQ(fresh.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.calls().empty());
}

// Only a change of the mode or of the value writes pay, from the date shown; the date alone, or a
// value changed and changed back, writes nothing.
TEST_F(TeacherFormTest, OnlyAChangedModeOrValueWritesPayFromTheDateShown) {
    clock::FixedClock at(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    const Id t = add_teacher("Alami", "Sara");
    add_convention(t, "HEURE", QDate(2025, 9, 1));
    // Counts the conventions in the whole table; with one teacher in this test, 1 means that no
    // pay was added.
    const auto conventions = [&] {
        return read([&](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM CONVENTIONS_REMUNERATION_ENSEIGNANTS")
                .value_or(0);
        });
    };
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    {
        TeacherForm form(ctx, t);
        const TeacherFormView view(form);
        view.pay_start->setDate(QDate(2026, 1, 1));
        view.pay_value->set_amount(Money::of(Decimal(90)));
        // Changing the value replaces the date set by hand just above: 1 January becomes today, 10
        // March.
        EXPECT_EQ(view.pay_start->date(), QDate(2026, 3, 10));  // a change proposes today
        // Back to the stored 80, so there is no change of pay left, although the date shown is no
        // longer the stored 1 September 2025.
        view.pay_value->set_amount(Money::of(Decimal(80)));
        view.save_button->click();
        ASSERT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(conventions(), 1);
    {
        TeacherForm form(ctx, t);
        const TeacherFormView view(form);
        view.pay_mode->setCurrentIndex(view.pay_mode->findData(QStringLiteral("MENSUEL")));
        view.pay_value->set_amount(Money::of(Decimal(4200)));
        // The date must be set last, because changing the mode or the value puts today back into
        // it; set earlier, 1 March would be replaced by 10 March.
        view.pay_start->setDate(QDate(2026, 3, 1));
        view.save_button->click();
        ASSERT_EQ(form.result(), QDialog::Accepted);
    }
    const auto pay = read([&](db::Session& s) { return services::teacher_pay::current_pay(s, t); });
    ASSERT_TRUE(pay);
    // Read for the fixed today, 10 March, when the monthly pay started on 1 March already governs
    // the month.
    EXPECT_EQ(pay->mode, QStringLiteral("MENSUEL"));
    EXPECT_EQ(pay->amount, Decimal(4200));
    EXPECT_EQ(pay->start, QDate(2026, 3, 1));
    EXPECT_TRUE(prompts.calls().empty());
}

// Teacher and pay are saved together or not at all. The new name is valid on its own, but a
// refused rate must keep it from being stored while the form still shows it.
TEST_F(TeacherFormTest, RefusedPayChangeLeavesTheTeacherUnchangedAndTheDialogOpen) {
    const Id t = add_teacher("Alami", "Sara");
    add_convention(t, "HEURE", QDate(2025, 9, 1));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    TeacherForm form(ctx, t);
    const TeacherFormView view(form);
    view.f("nom")->setText("Berrada");
    view.pay_mode->setCurrentIndex(view.pay_mode->findData(QStringLiteral("POURCENTAGE")));
    // Zero is refused as a percentage by the service and not by the field, so the refusal comes
    // when the save is already under way.
    view.pay_value->set_amount(Money::of(Decimal(0)));
    view.save_button->click();
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.rate_range")});
    EXPECT_EQ(teacher(t).nom, QStringLiteral("Alami"));
    EXPECT_EQ(view.f("nom")->text(), QStringLiteral("Berrada"));
}

}  // namespace
}  // namespace darsova::testing::teachers_ui
