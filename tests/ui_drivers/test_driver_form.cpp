// The driver form: the record, status and salary saved in one write; the salary sent only when the
// user changed it and may see it; an edit whose read failed never saves.
#include <gtest/gtest.h>

#include "darsova/database/base.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/drivers/driver_form.h"
#include "drivers_support.h"
#include "support/actors.h"
#include "support/screens/person_form_view.h"

namespace darsova::testing::drivers_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::drivers::DriverForm;

// The form's fields, by their names.
PersonFormView fields(const DriverForm& form) {
    return PersonFormView(form, "date_recrutement", "salaire");
}

class DriverFormTest : public DriverScreenTest {
  protected:
    long long salary_rows(Id driver) {
        return count("SELECT COUNT(*) FROM HISTORIQUE_SALAIRES_CHAUFFEURS WHERE chauffeur_id = ?", driver);
    }
    std::vector<models::HistoriqueSalaireChauffeur> salaries(Id driver) {
        return read([&](db::Session& s) {
            return db::select<models::HistoriqueSalaireChauffeur>(
                s, "WHERE chauffeur_id = ? ORDER BY date_debut", driver);
        });
    }
};

TEST_F(DriverFormTest, NewDriverSavedSuspendedWithASalaryInOneWrite) {
    clock::FixedClock at(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    DriverForm form(ctx);
    const auto view = fields(form);
    EXPECT_EQ(form.windowTitle(), i18n::tr("drivers.new"));
    EXPECT_EQ(view.hired->date(), std::optional<QDate>(QDate(2026, 3, 10)));
    EXPECT_FALSE(view.birth->date());
    EXPECT_EQ(view.status->currentData().toString(), QStringLiteral("ACTIF"));
    view.line("nom")->setText("  Alami ");
    view.line("prenom")->setText("Said");
    view.line("cin")->setText("ab123");
    view.line("telephone")->setText("0611");
    view.status->setCurrentIndex(view.status->findData(QStringLiteral("SUSPENDU")));
    view.salary->set_amount(Money::of(Decimal::from_string("3500")));
    view.save_button->click();
    ASSERT_EQ(form.result(), QDialog::Accepted) << prompts.texts(PromptKind::Warn).join(' ').toStdString();
    ASSERT_TRUE(form.driver_id);
    const Id id = *form.driver_id;
    const auto history = read([&](db::Session& s) {
        return db::select<models::HistoriqueStatutChauffeur>(s, "WHERE chauffeur_id = ? ORDER BY id", id);
    });
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].ancien_statut, std::nullopt);
    EXPECT_EQ(history[0].nouveau_statut, QStringLiteral("ACTIF"));
    EXPECT_EQ(history[1].ancien_statut, std::optional<QString>(QStringLiteral("ACTIF")));
    EXPECT_EQ(history[1].nouveau_statut, QStringLiteral("SUSPENDU"));
    EXPECT_EQ(history[1].motif, std::optional<QString>(QStringLiteral("Fiche")));
    const auto pay = salaries(id);
    ASSERT_EQ(pay.size(), 1u);
    EXPECT_EQ(pay[0].salaire_base, Decimal::from_string("3500"));
    const auto d = read([&](db::Session& s) { return db::get<models::Chauffeur>(s, id); });
    EXPECT_EQ(d.nom + d.cin + d.statut, QStringLiteral("AlamiAB123SUSPENDU"));
    EXPECT_TRUE(prompts.calls().empty());
}

// A refused salary discards the record too: the three writes share one transaction.
TEST_F(DriverFormTest, RefusedSalaryLeavesNoDriverAndKeepsTheFormOpen) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission_but({"paie_chauffeurs.gerer"}));
    DriverForm form(ctx);
    const auto view = fields(form);
    view.line("nom")->setText("Alami");
    view.line("prenom")->setText("Said");
    view.line("cin")->setText("AB123");
    view.line("telephone")->setText("0611");
    view.salary->set_amount(Money::of(Decimal::from_string("3000")));
    view.save_button->click();
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHAUFFEURS WHERE id > ?", 0), 0);
    EXPECT_EQ(view.line("nom")->text(), QStringLiteral("Alami"));
}

// An edit sends the salary only when the amount shown was changed: sending the same amount again
// would restart it the day after a planned raise and cut that raise to one day.
TEST_F(DriverFormTest, SalaryIsSentOnlyWhenChanged) {
    clock::FixedClock at(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    struct Case {
        std::optional<QString> typed;  // none: the amount shown is left as it is
        std::vector<QString> after;    // the salaries by start date
    };
    for (const Case& c : {Case{std::nullopt, {"3000.00", "3500.00"}},
                          Case{QStringLiteral("3200"), {"3000.00", "3500.00", "3200.00"}}}) {
        const Id id = add_driver(QStringLiteral("D%1").arg(c.after.size()), "Said",
                                 QStringLiteral("CIN%1").arg(c.after.size()));
        add_salary(id, "3000", QDate(2026, 1, 1));
        add_salary(id, "3500", QDate(2026, 5, 1));  // a raise already planned
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        DriverForm form(ctx, id);
        const auto view = fields(form);
        EXPECT_EQ(view.salary->money(), Money::of(Decimal::from_string("3000")));  // the one valid this month
        view.line("telephone")->setText("0699");
        if (c.typed) view.salary->set_amount(Money::of(Decimal::from_string(c.typed->toStdString())));
        view.save_button->click();
        ASSERT_EQ(form.result(), QDialog::Accepted)
            << prompts.texts(PromptKind::Warn).join(' ').toStdString();
        std::vector<QString> after;
        for (const auto& row : salaries(id))
            after.push_back(QString::fromStdString(row.salaire_base.to_string()));
        EXPECT_EQ(after, c.after);
        const auto rows = salaries(id);
        EXPECT_EQ(rows[1].date_debut, QDate(2026, 5, 1));
        if (!c.typed) {
            EXPECT_EQ(rows[1].date_fin, std::nullopt);  // the raise stays whole
        }
    }
}

// Without "paie_chauffeurs.voir" the salary is not read, not shown and left out of the save, so
// the stored salary survives an edit.
TEST_F(DriverFormTest, PayFiguresHiddenAndLeftOutWithoutThePayRight) {
    clock::FixedClock at(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    const Id id = add_driver("ALAMI", "Said", "AB123");
    add_salary(id, "3000", QDate(2026, 1, 1));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission_but({"paie_chauffeurs.voir", "paie_chauffeurs.gerer"}));
    DriverForm form(ctx, id);
    const auto view = fields(form);
    EXPECT_TRUE(view.salary->isHidden());
    EXPECT_TRUE(view.salary_label->isHidden());
    EXPECT_EQ(view.salary->money(), Money::of(Decimal(0)));  // never read
    view.salary->set_amount(
        Money::of(Decimal::from_string("5000")));  // what a hidden field holds is not sent
    view.line("prenom")->setText("Saida");
    view.save_button->click();
    ASSERT_EQ(form.result(), QDialog::Accepted) << prompts.texts(PromptKind::Warn).join(' ').toStdString();
    ASSERT_EQ(salary_rows(id), 1);
    EXPECT_EQ(salaries(id)[0].salaire_base, Decimal::from_string("3000"));
}

TEST_F(DriverFormTest, AfterAFailedReadSaveStaysDisabled) {
    const Id id = add_driver("ALAMI", "Said", "AB123");
    write([&](db::Session& s) { s.exec("UPDATE CHAUFFEURS SET statut = 'ARCHIVE' WHERE id = ?", id); });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    exec("ALTER TABLE CHAUFFEURS RENAME TO CHAUFFEURS_X");
    DriverForm form(ctx, id);
    const auto view = fields(form);
    exec("ALTER TABLE CHAUFFEURS_X RENAME TO CHAUFFEURS");
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_FALSE(view.save_button->isEnabled());
    view.line("nom")->setText("X");
    view.line("prenom")->setText("Y");
    view.line("cin")->setText("AB123");
    view.line("telephone")->setText("0600");
    form.save();  // even when reached another way
    EXPECT_NE(form.result(), QDialog::Accepted);
    const auto d = read([&](db::Session& s) { return db::get<models::Chauffeur>(s, id); });
    EXPECT_EQ(d.nom + d.statut, QStringLiteral("ALAMIARCHIVE"));
}

// A district withdrawn from the list is still shown and kept when the user does not change it.
TEST_F(DriverFormTest, WithdrawnDistrictIsKeptUnlessChanged) {
    const Id q = write([&](db::Session& s) {
        s.exec(
            "INSERT INTO QUARTIERS (nom_fr, nom_ar, actif, created_at, updated_at) VALUES ('Agdal', '', 0, "
            "'2026-01-01 00:00:00.000000', '2026-01-01 00:00:00.000000')");
        return *s.scalar<long long>("SELECT id FROM QUARTIERS WHERE nom_fr = 'Agdal'");
    });
    const Id id = add_driver("ALAMI", "Said", "AB123");
    write([&](db::Session& s) { s.exec("UPDATE CHAUFFEURS SET quartier_id = ? WHERE id = ?", q, id); });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    DriverForm form(ctx, id);
    const auto view = fields(form);
    EXPECT_EQ(view.district->currentText(), ui::components::not_offered_text(QStringLiteral("Agdal")));
    view.save_button->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(read([&](db::Session& s) { return db::get<models::Chauffeur>(s, id); }).quartier_id,
              std::optional<Id>(q));
}

}  // namespace
}  // namespace darsova::testing::drivers_ui
