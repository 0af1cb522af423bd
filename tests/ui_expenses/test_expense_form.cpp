// The expense form: what a new expense starts with and sends, the categories it offers (never a
// pay category), a stored category or payment mode no longer offered kept as it is until another
// is picked, an amount beyond the field's usual range kept, the receipt copied once, Save
// disabled after a failed read, the category preset and locked by a code, and a code's label.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>

#include "darsova/database/attachment_files.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/expenses/expense_form.h"
#include "expense_form_view.h"
#include "expenses_support.h"
#include "support/actors.h"

namespace darsova::testing::expenses_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::expenses::ExpenseForm;

// The one moment these tests run at. Its date is the day a new expense starts with, and its year
// is the attachments folder the receipt test looks in.
const QDateTime NOW(QDate(2026, 3, 15), QTime(10, 0));

class ExpenseFormTest : public ExpenseScreenTest {
  protected:
    // Identifiers are wrapped as qlonglong, the type the form's lists are searched and compared
    // with. Id is std::int64_t, which on some platforms is long, a different type to QVariant.
    static QVariant data(Id id) { return QVariant::fromValue<qlonglong>(id); }
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user;
    // it is emitted by hand so the form sees a real pick. The identifier must be on offer,
    // otherwise findData gives -1 and the list is left with nothing selected.
    static void pick(QComboBox* combo, Id id) {
        combo->setCurrentIndex(combo->findData(data(id)));
        emit combo->activated(combo->currentIndex());
    }
    // The text of the label the form layout shows beside `field`.
    static QString label_of(QWidget* field) {
        // Looks for the form layout under the field's parent widget, so the field must sit
        // directly in the widget that carries the layout. Without a layout or a label the result
        // is an empty string.
        const auto* form = field->parentWidget()->findChild<QFormLayout*>();
        const auto* label = form ? qobject_cast<QLabel*>(form->labelForField(field)) : nullptr;
        return label ? label->text() : QString();
    }
};

// A single form goes through two refusals and then a save, which also shows that a refused save
// leaves it open with its content intact.
TEST_F(ExpenseFormTest, ANewExpenseOffersOnlyActiveCategoriesThatTakeExpensesAndSendsWhatWasTyped) {
    clock::FixedClock at(NOW);
    exec(QStringLiteral("UPDATE CATEGORIES_DEPENSES SET actif = 0 WHERE code = 'CARBURANT'"));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpenseForm form(ctx);
    const auto view = expense_form_view(form);
    EXPECT_EQ(form.windowTitle(), i18n::tr("expenses.new"));
    EXPECT_EQ(view.day->date(), QDate(2026, 3, 15));
    EXPECT_EQ(view.amount->money(), Money::of(Decimal::from_string("0")));
    EXPECT_EQ(view.cat->currentIndex(), 0);
    EXPECT_EQ(view.mode->currentText(), i18n::tr("common.none"));
    // The list is compared by code, through each item's identifier, so the test does not depend on
    // the labels. CARBURANT is missing because it was deactivated above, and the pay categories
    // because they never take an ordinary expense.
    QStringList offered;
    for (int i = 0; i < view.cat->count(); ++i)
        offered << category_row_by_id(view.cat->itemData(i).toLongLong()).code;
    // The French label's order; the system category "COTISATIONS" is no pay category.
    EXPECT_EQ(offered, QStringList({"AUTRES", "COTISATIONS", "EAU_ELEC", "ENTRETIEN", "FOURNITURES", "LOYER",
                                    "REPARATIONS", "TRANSPORT"}));

    view.save_button->click();  // nothing typed: the service refuses the zero amount
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.amount_must_be_positive")});
    EXPECT_NE(form.result(), QDialog::Accepted);

    view.amount->set_amount(Money::of(Decimal::from_string("1250.5")));
    // The amount sent always has two decimals: 1250.5 comes out as "1250.50".
    EXPECT_EQ(form.input().montant.to_qstring(), QStringLiteral("1250.50"));
    pick(view.cat, category(QStringLiteral("LOYER")));
    pick(view.mode, mode(QStringLiteral("CHEQUE")));
    // The spaces around the name are there to be removed; the stored beneficiary below is "Ali".
    view.beneficiary->setText(QStringLiteral("  Ali  "));
    view.save_button->click();  // a cheque needs its reference
    // last(), because the prompts are not reset in this test and the warning about the zero amount
    // comes first.
    EXPECT_EQ(prompts.texts(PromptKind::Warn).last(), i18n::tr("errors.reference_required"));
    view.reference->setText(QStringLiteral("CH-77"));
    view.save_button->click();
    ASSERT_EQ(form.result(), QDialog::Accepted) << prompts.texts(PromptKind::Warn).join(' ').toStdString();
    // The form gives the identifier of the expense it saved. It is dereferenced only after the
    // assertion that the form was accepted.
    const auto d = expense(*form.expense());
    EXPECT_EQ(d.montant, Decimal::from_string("1250.50"));
    EXPECT_EQ(d.categorie_id, category(QStringLiteral("LOYER")));
    EXPECT_EQ(d.mode_paiement_id, std::optional<Id>(mode(QStringLiteral("CHEQUE"))));
    EXPECT_EQ(d.beneficiaire, std::optional<QString>(QStringLiteral("Ali")));
    EXPECT_EQ(d.date_depense, QDate(2026, 3, 15));
}

// Every case opens an expense whose category or mode would not be offered to a new one, and
// changes only the beneficiary. The stored choice must be shown and, if the service refuses it,
// remain until the user picks another.
TEST_F(ExpenseFormTest, AStoredReferenceNoLongerOfferedStaysUntilAnotherIsPicked) {
    clock::FixedClock at(NOW);
    struct Case {
        const char* what;
        QString category;        // the stored category
        bool withdraw_category;  // deactivated after the expense was entered
        bool withdraw_mode;      // the stored mode deactivated
        QString refusal;         // what saving the kept category gives; empty: saved
    };
    const Case cases[] = {
        {"withdrawn mode", QStringLiteral("LOYER"), false, true, {}},
        {"withdrawn category", QStringLiteral("ENTRETIEN"), true, false,
         i18n::tr("errors.category_inactive")},
        // Pay stored as an expense (before the rule): shown, refused, never moved silently.
        {"pay category", QStringLiteral("REM_ENSEIGNANTS"), false, false,
         i18n::tr("errors.payroll_category_reserved")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so what an earlier case withdrew is made active again
        // first.
        exec(QStringLiteral("UPDATE CATEGORIES_DEPENSES SET actif = 1"));
        exec(QStringLiteral("UPDATE MODES_PAIEMENT SET actif = 1"));
        const Id stored_mode = mode(QStringLiteral("AUTRE"));
        // Stored directly, because the service refuses an expense in a pay category. Any
        // withdrawal comes afterwards, as it would for an expense entered while its category was
        // still active.
        const Id id = insert_expense(category(c.category), "75", QDate(2026, 3, 3), stored_mode);
        if (c.withdraw_category)
            exec(
                QStringLiteral("UPDATE CATEGORIES_DEPENSES SET actif = 0 WHERE code = '%1'").arg(c.category));
        if (c.withdraw_mode) exec(QStringLiteral("UPDATE MODES_PAIEMENT SET actif = 0 WHERE code = 'AUTRE'"));

        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        ExpenseForm form(ctx, id);
        const auto view = expense_form_view(form);
        EXPECT_EQ(form.windowTitle(), i18n::tr("expenses.edit"));
        // The stored category and mode are selected even when withdrawn. If the form fell back to
        // the first item instead, saving would move the expense without the user noticing.
        EXPECT_EQ(view.cat->currentData(), data(category(c.category)));
        EXPECT_EQ(view.mode->currentData(), data(stored_mode));
        EXPECT_TRUE(view.save_button->isEnabled());
        view.beneficiary->setText(QStringLiteral("Fournisseur"));
        view.save_button->click();
        if (c.refusal.isEmpty()) {
            ASSERT_EQ(form.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{c.refusal});
            // The refused save wrote nothing: the beneficiary typed just before is not in the row.
            EXPECT_EQ(expense(id).beneficiaire, std::nullopt);
            pick(view.cat, category(QStringLiteral("FOURNITURES")));  // the user picks another
            view.save_button->click();
            ASSERT_EQ(form.result(), QDialog::Accepted);
        }
        const auto d = expense(id);
        // The mode AUTRE survives in all the cases, including the one where it is withdrawn and
        // the save goes through with it. The category changes only where the user had to pick
        // another.
        EXPECT_EQ(d.mode_paiement_id, std::optional<Id>(stored_mode));
        EXPECT_EQ(d.categorie_id, category(c.refusal.isEmpty() ? c.category : QStringLiteral("FOURNITURES")));
        EXPECT_EQ(d.beneficiaire, std::optional<QString>(QStringLiteral("Fournisseur")));
        EXPECT_EQ(d.montant, Decimal::from_string("75"));
    }
}

// Only the description is edited. A field that cut 2500000.40 down to its usual maximum would
// write the smaller amount back without anyone having touched it.
TEST_F(ExpenseFormTest, AnAmountBeyondTheFieldsRangeIsKept) {
    clock::FixedClock at(NOW);
    const Id id = insert_expense(category(QStringLiteral("LOYER")), "2500000.40", QDate(2026, 3, 3));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ExpenseForm form(ctx, id);
    const auto view = expense_form_view(form);
    EXPECT_EQ(view.amount->money(), Money::of(Decimal::from_string("2500000.40")));
    view.description->setPlainText(QStringLiteral("Loyer annuel"));
    view.save_button->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(expense(id).montant, Decimal::from_string("2500000.40"));
}

TEST_F(ExpenseFormTest, AReceiptIsCopiedOnceIntoTheAttachments) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    const QString picked = file_with(QStringLiteral("facture.pdf"), PDF_BYTES);
    // Declared outside the block so that it outlives the first form, which is destroyed before the
    // second one opens on the same expense.
    Id id = 0;
    {
        ExpenseForm form(ctx);
        const auto view = expense_form_view(form);
        view.amount->set_amount(Money::of(Decimal::from_string("90")));
        // Each answer is queued just before the click that uses it: first no file, then the picked
        // one.
        prompts.answer_file(std::nullopt);  // a cancelled chooser keeps the field
        form.findChild<QPushButton*>(QStringLiteral("justificatif_browse"))->click();
        EXPECT_TRUE(view.receipt->text().isEmpty());
        prompts.answer_file(picked);
        form.findChild<QPushButton*>(QStringLiteral("justificatif_browse"))->click();
        // Until the save the field holds the path of the file as picked; the reference to the copy
        // replaces it only in the stored expense.
        EXPECT_EQ(view.receipt->text(), picked);
        view.save_button->click();
        ASSERT_EQ(form.result(), QDialog::Accepted);
        id = *form.expense();
    }
    const QString stored = expense(id).justificatif.value_or(QString());
    // The expense keeps a reference that resolve_attachment turns into a path under the
    // attachments folder, sorted by year: the expense is dated 15 March 2026, hence depenses/2026.
    EXPECT_TRUE(QFileInfo(db::resolve_attachment(stored))
                    .absoluteFilePath()
                    .startsWith(QDir(db::attachments_root()).filePath(QStringLiteral("depenses/2026"))));
    EXPECT_TRUE(QFileInfo::exists(db::resolve_attachment(stored)));
    // A lambda so that the folder is listed afresh at each call, once after the first save and
    // once after the second.
    const auto copies = [] {
        return QDir(QDir(db::attachments_root()).filePath(QStringLiteral("depenses/2026")))
            .entryList(QDir::Files)
            .size();
    };
    EXPECT_EQ(copies(), 1);

    ExpenseForm again(ctx, id);

    const auto again_view = expense_form_view(again);
    // The reopened form shows the stored reference, no longer the picked path. That is how the
    // second save can leave the file as it is.
    EXPECT_EQ(again_view.receipt->text(), stored);
    again_view.amount->set_amount(Money::of(Decimal::from_string("95")));
    again_view.save_button->click();
    ASSERT_EQ(again.result(), QDialog::Accepted);
    // Only the amount changed, so the reference is the same and there is still one file. Treating
    // the field as a new pick would have made a second copy.
    EXPECT_EQ(expense(id).justificatif, std::optional<QString>(stored));
    EXPECT_EQ(copies(), 1);
}

// If the form could be saved after a failed read, its empty fields would overwrite the expense.
// The checks therefore look at the button, at a direct call to save and at the stored row.
TEST_F(ExpenseFormTest, AfterAFailedReadSaveStaysDisabledAndNothingIsWritten) {
    clock::FixedClock at(NOW);
    const Id id = add_expense(QStringLiteral("LOYER"), "3000", QDate(2026, 3, 2), QStringLiteral("Loyer"));
    struct Case {
        const char* table;
        std::optional<Id> edited;
    };
    // The read fails at three points: the edited expense itself, then the payment modes for an
    // edit, then the payment modes for a new expense.
    const Case cases[] = {{"DEPENSES", id}, {"MODES_PAIEMENT", id}, {"MODES_PAIEMENT", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        // Renaming the table makes any query on it fail. It gets its name back as soon as the form
        // is built, so only the form's own reading fails and the checks below can use the table
        // again.
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO GONE").arg(QLatin1String(c.table)));
        ExpenseForm form(ctx, c.edited);
        const auto view = expense_form_view(form);
        exec(QStringLiteral("ALTER TABLE GONE RENAME TO %1").arg(QLatin1String(c.table)));
        EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
        EXPECT_FALSE(view.save_button->isEnabled());
        // A positive amount, so that the zero amount cannot be what stops the save.
        view.amount->set_amount(Money::of(Decimal::from_string("1")));
        // Called directly because a click on a disabled button does nothing and would prove little
        // about save itself.
        form.save();  // even when reached by another road
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEPENSES")), 1);
        // Still 3000 and not the 1 typed above, with its description unchanged.
        EXPECT_EQ(expense(id).montant, Decimal::from_string("3000"));
        EXPECT_EQ(expense(id).description, std::optional<QString>(QStringLiteral("Loyer")));
    }
}

// A code that is on offer selects its category and locks the field. One that is not on offer
// leaves the first category selected and the field open, and an edit ignores the code's category
// but is locked all the same.
TEST_F(ExpenseFormTest, ACategoryCodePresetsTheCategoryLocksItAndAsksForTheEmployee) {
    clock::FixedClock at(NOW);
    const Id stored = insert_expense(category(QStringLiteral("ENTRETIEN")), "40", QDate(2026, 3, 3));
    struct Case {
        const char* what;
        std::optional<Id> edited;
        std::optional<QString> code;
        QString shown;  // the category shown, and saved
        bool locked;
    };
    const Case cases[] = {
        {"no code", std::nullopt, std::nullopt, QStringLiteral("AUTRES"), false},
        {"an offered code", std::nullopt, QStringLiteral("LOYER"), QStringLiteral("LOYER"), true},
        // Not offered (a pay category, a code no category has): the user chooses, nothing is
        // saved under a category the form picked alone.
        {"a pay category", std::nullopt, QStringLiteral("SAL_SECURITE"), QStringLiteral("AUTRES"), false},
        {"an unknown code", std::nullopt, QStringLiteral("INCONNU"), QStringLiteral("AUTRES"), false},
        // An edit keeps the expense's own category.
        {"an edit", stored, QStringLiteral("LOYER"), QStringLiteral("ENTRETIEN"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        ExpenseForm form(ctx, c.edited, nullptr, c.code);
        const auto view = expense_form_view(form);
        EXPECT_EQ(view.cat->currentData(), data(category(c.shown)));
        // Locked and shown are separate checks: the edit shows ENTRETIEN although the code says
        // LOYER, and is still locked.
        EXPECT_EQ(view.cat->isEnabled(), !c.locked);
        // The label depends on whether a code was given, not on whether it could be used: with the
        // unknown code INCONNU the form still asks for the employee.
        EXPECT_EQ(label_of(view.beneficiary),
                  i18n::tr(c.code ? "expenses.employee" : "expenses.beneficiary"));
        EXPECT_TRUE(view.save_button->isEnabled());
        view.amount->set_amount(Money::of(Decimal::from_string("120")));
        view.beneficiary->setText(QStringLiteral("Tazi Nadia"));
        view.save_button->click();
        ASSERT_EQ(form.result(), QDialog::Accepted)
            << prompts.texts(PromptKind::Warn).join(' ').toStdString();
        const auto d = expense(*form.expense());
        EXPECT_EQ(d.categorie_id, category(c.shown));
        EXPECT_EQ(d.beneficiaire, std::optional<QString>(QStringLiteral("Tazi Nadia")));
    }
    // If both texts were the same, the label check in the loop would pass whichever one the form
    // used.
    EXPECT_NE(i18n::tr("expenses.employee"), i18n::tr("expenses.beneficiary"));
}

// The preset is read with the lists: when that read fails, the field stays locked and Save
// disabled, so no expense is saved under a category the user could neither see nor change.
TEST_F(ExpenseFormTest, AfterAFailedReadWithAPresetNothingIsSavedUnderTheLockedField) {
    clock::FixedClock at(NOW);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    // Renamed before the form is built, so the read of the categories fails and the preset finds
    // no list to select from.
    exec(QStringLiteral("ALTER TABLE CATEGORIES_DEPENSES RENAME TO GONE"));
    ExpenseForm form(ctx, std::nullopt, nullptr, QStringLiteral("LOYER"));
    const auto view = expense_form_view(form);
    exec(QStringLiteral("ALTER TABLE GONE RENAME TO CATEGORIES_DEPENSES"));
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_FALSE(view.save_button->isEnabled());
    // The lock comes from the code that was passed and does not wait for the read to succeed.
    EXPECT_FALSE(view.cat->isEnabled());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEPENSES")), 0);
}

TEST_F(ExpenseFormTest, ACategoryCodesLabelFollowsTheLanguageOrIsTheCodeItself) {
    // The labels are written here so that the expected texts do not depend on what the database
    // starts with. LOYER has both labels, while CARBURANT has an empty Arabic one.
    exec(
        QStringLiteral("UPDATE CATEGORIES_DEPENSES SET libelle_fr = 'Loyer', libelle_ar = 'الكراء' "
                       "WHERE code = 'LOYER'"));
    exec(
        QStringLiteral("UPDATE CATEGORIES_DEPENSES SET libelle_fr = 'Carburant', libelle_ar = '' "
                       "WHERE code = 'CARBURANT'"));
    // An inactive category still needs its label, as expenses already entered go on showing it.
    exec(QStringLiteral("UPDATE CATEGORIES_DEPENSES SET actif = 0 WHERE code = 'CARBURANT'"));
    struct Case {
        const char* language;
        QString code;
        QString label;
    };
    // There are two fallbacks: an empty Arabic label gives the French one, and a code without a
    // row gives the code itself. As the match is exact, "loyer" finds no row and comes back as
    // typed.
    const Case cases[] = {
        {"fr", QStringLiteral("LOYER"), QStringLiteral("Loyer")},
        {"ar", QStringLiteral("LOYER"), QStringLiteral("الكراء")},
        {"ar", QStringLiteral("CARBURANT"), QStringLiteral("Carburant")},  // no Arabic label; inactive
        {"fr", QStringLiteral("SAL_SECURITE"), category_row(QStringLiteral("SAL_SECURITE")).libelle_fr},
        {"ar", QStringLiteral("loyer"), QStringLiteral("loyer")},  // codes are matched exactly
        {"fr", QStringLiteral("INCONNU"), QStringLiteral("INCONNU")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " " + c.language);
        i18n::set_language(c.language);
        const QString shown = read([&](db::Session& s) { return ui::expenses::cat_label(s, c.code); });
        // The language is not tied to a session or a form, so it is put back right after the read
        // and does not carry over into later checks or tests.
        i18n::set_language("fr");
        EXPECT_EQ(shown, c.label);
    }
}

}  // namespace
}  // namespace darsova::testing::expenses_ui
