// The staff form: a new person saved in one write; an edit sends only what the user changed, so
// that a hidden field or one beyond the field's range keeps what is stored; the CIN and the salary
// are neither read nor sent without the staff pay right; an edit whose read failed never saves.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/staff/staff_form.h"
#include "staff_view.h"
#include "support/actors.h"
#include "support/screens/person_form_view.h"
#include "workers_support.h"

namespace darsova::testing::workers_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::staff::StaffForm;

const QString CLEANING = QStringLiteral("SAL_NETTOYAGE");

// The form's fields, by their names.
PersonFormView fields(const StaffForm& form) {
    return PersonFormView(form, "date_debut", "salaire_mensuel");
}

class StaffFormTest : public WorkersScreenTest {};

TEST_F(StaffFormTest, NewPersonIsRefusedWithoutSalaryThenSaved) {
    clock::FixedClock at(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    ScriptedPrompts prompts;
    auto ctx = context(without_staff_pay());  // a new person's CIN and salary are typed, not disclosed
    StaffForm form(ctx, CLEANING);
    const auto view = fields(form);
    EXPECT_EQ(form.windowTitle(), i18n::tr("staff.new"));
    EXPECT_EQ(view.hired->date(), std::optional<QDate>(QDate(2026, 3, 10)));
    EXPECT_FALSE(view.birth->date());
    EXPECT_EQ(view.status->currentData().toString(), QStringLiteral("ACTIF"));
    EXPECT_EQ(view.status->count(), 5);
    EXPECT_FALSE(view.salary->isHidden());
    view.line("nom")->setText("  Alami ");
    view.line("prenom")->setText("Said");
    view.line("cin")->setText("ab123");
    view.save_button->click();
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList({i18n::tr("errors.amount_must_be_positive")}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERSONNEL_SALARIE WHERE id > ?", 0), 0);

    view.salary->set_amount(Money::of(Decimal::from_string("1234.5")));
    view.status->setCurrentIndex(view.status->findData(QStringLiteral("CONGE")));
    view.save_button->click();
    ASSERT_EQ(form.result(), QDialog::Accepted) << prompts.texts(PromptKind::Warn).join(' ').toStdString();
    const auto p = staff(*form.saved_id());
    EXPECT_EQ(p.code + p.categorie + p.nom + p.statut, QStringLiteral("PS-000001SAL_NETTOYAGEAlamiCONGE"));
    EXPECT_EQ(p.cin, std::optional<QString>(QStringLiteral("AB123")));
    EXPECT_EQ(p.salaire_mensuel, Decimal::from_string("1234.50"));
    EXPECT_EQ(p.date_debut, QDate(2026, 3, 10));
}

// Without the pay right the CIN and the salary are hidden and never read; what the hidden fields
// hold is not sent, so the stored values survive the edit.
TEST_F(StaffFormTest, PayDataHiddenUnreadAndKeptWithoutThePayRight) {
    const Id id = add_staff(CLEANING, "ALAMI", "Said", "AB123", "4500");
    ScriptedPrompts prompts;
    auto ctx = context(without_staff_pay());
    StaffForm form(ctx, CLEANING, id);
    const auto view = fields(form);
    EXPECT_EQ(form.windowTitle(), i18n::tr("staff.edit"));
    for (QWidget* w : std::initializer_list<QWidget*>{view.line("cin"), staff_cin_label(form), view.salary,
                                                      view.salary_label})
        EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(view.line("cin")->text(), QString());          // never read
    EXPECT_EQ(view.salary->money(), Money::of(Decimal(0)));  // never read
    view.salary->set_amount(
        Money::of(Decimal::from_string("9000")));  // what a hidden field holds is not sent
    view.line("cin")->setText("ZZ999");
    view.line("prenom")->setText("Saida");
    view.save_button->click();
    ASSERT_EQ(form.result(), QDialog::Accepted) << prompts.texts(PromptKind::Warn).join(' ').toStdString();
    const auto p = staff(id);
    EXPECT_EQ(p.prenom, QStringLiteral("Saida"));
    EXPECT_EQ(p.cin, std::optional<QString>(QStringLiteral("AB123")));
    EXPECT_EQ(p.salaire_mensuel, Decimal::from_string("4500"));
}

// Fields the user left alone are not sent: a stored salary above the field's ceiling and a
// withdrawn district survive; blanking dates clears the birth date and restarts on today.
TEST_F(StaffFormTest, EditSendsOnlyWhatChanged) {
    clock::FixedClock at(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    const Id q = write([&](db::Session& s) {
        s.exec(
            "INSERT INTO QUARTIERS (nom_fr, nom_ar, actif, created_at, updated_at) VALUES ('Agdal', '', 0, "
            "'2026-01-01 00:00:00.000000', '2026-01-01 00:00:00.000000')");
        return *s.scalar<long long>("SELECT id FROM QUARTIERS WHERE nom_fr = 'Agdal'");
    });
    struct Case {
        bool blank_dates;
        std::optional<QDate> birth;
        QDate start;
    };
    for (const Case& c :
         {Case{false, QDate(1990, 5, 1), QDate(2025, 9, 1)}, Case{true, std::nullopt, QDate(2026, 3, 10)}}) {
        const Id id = add_staff(CLEANING, QStringLiteral("N%1").arg(c.blank_dates), "Said", {}, "1500000");
        write([&](db::Session& s) {
            s.exec(
                "UPDATE PERSONNEL_SALARIE SET quartier_id = ?, date_naissance = '1990-05-01', "
                "date_debut = '2025-09-01' WHERE id = ?",
                q, id);
        });
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        StaffForm form(ctx, CLEANING, id);
        const auto view = fields(form);
        EXPECT_EQ(view.salary->money(), Money::of(Decimal::from_string("1500000")));
        EXPECT_EQ(view.district->currentText(), ui::components::not_offered_text(QStringLiteral("Agdal")));
        view.line("telephone")->setText("0699");
        if (c.blank_dates) {
            view.birth->set_date(std::nullopt);
            view.hired->set_date(std::nullopt);
        }
        view.save_button->click();
        ASSERT_EQ(form.result(), QDialog::Accepted)
            << prompts.texts(PromptKind::Warn).join(' ').toStdString();
        const auto p = staff(id);
        EXPECT_EQ(p.telephone, std::optional<QString>(QStringLiteral("0699")));
        EXPECT_EQ(p.salaire_mensuel, Decimal::from_string("1500000"));
        EXPECT_EQ(p.quartier_id, std::optional<Id>(q));
        EXPECT_EQ(p.date_naissance, c.birth);
        EXPECT_EQ(p.date_debut, c.start);
    }
}

TEST_F(StaffFormTest, AfterAFailedReadSaveStaysDisabled) {
    const Id id = add_staff(CLEANING, "ALAMI", "Said", "AB123");
    write([&](db::Session& s) {
        s.exec("UPDATE PERSONNEL_SALARIE SET statut = 'ARCHIVE', actif = 0 WHERE id = ?", id);
    });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    exec("ALTER TABLE PERSONNEL_SALARIE RENAME TO PERSONNEL_X");
    StaffForm form(ctx, CLEANING, id);
    const auto view = fields(form);
    exec("ALTER TABLE PERSONNEL_X RENAME TO PERSONNEL_SALARIE");
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_FALSE(view.save_button->isEnabled());
    view.line("nom")->setText("X");
    view.line("prenom")->setText("Y");
    view.salary->set_amount(Money::of(Decimal::from_string("2000")));
    form.save();  // even when reached another way
    EXPECT_NE(form.result(), QDialog::Accepted);
    const auto p = staff(id);
    EXPECT_EQ(p.nom + p.statut, QStringLiteral("ALAMIARCHIVE"));
}

}  // namespace
}  // namespace darsova::testing::workers_ui
