// The expense categories dialog: every category in code order with its system and active marks,
// its one form of the code and the two labels passed as typed to the service (which stores the code in its
// normal form), the pay and system categories locked against recoding and deactivation, and the expenses tab
// reloaded when the dialog closes.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/quick_form.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/expenses/categories_dialog.h"
#include "darsova/ui/modules/expenses/expenses_tab.h"
#include "expenses_support.h"
#include "expenses_view.h"
#include "support/actors.h"
#include "support/screens/named_child.h"

namespace darsova::testing::expenses_ui {
namespace {

using ui::components::DataTable;
using ui::components::PromptKind;
using ui::components::QuickForm;
using ui::components::ScriptedPrompts;
using ui::expenses::CategoriesDialog;

// The helpers are static and take the dialog, so they serve both a dialog the test builds itself
// and one that the tab opens. Widgets are looked up again at each call and no pointer is kept
// between calls.
class CategoriesDialogTest : public ExpenseScreenTest {
  protected:
    // The dialog's widgets, by object name.
    static DataTable* table_of(const CategoriesDialog& d) { return child<DataTable>(d, "categories_table"); }
    static QPushButton* button(const CategoriesDialog& d, const char* name) {
        return child<QPushButton>(d, name);
    }
    // Reads one column from top to bottom in the model's order, which is what lets a test check
    // the sorting. Each cell must hold a text, as the result is dereferenced.
    static QStringList column(const CategoriesDialog& d, int c) {
        QStringList out;
        for (int r = 0; r < table_of(d)->model()->rowCount(); ++r) out << *table_of(d)->model()->text(r, c);
        return out;
    }
    // The row's cells as shown.
    static QStringList row_of(const CategoriesDialog& d, Id id) {
        // The row is found by its identifier and not by its position, so the lookup still works
        // after the table reloads or a code changes its place.
        for (int r = 0; r < table_of(d)->model()->rowCount(); ++r)
            if (table_of(d)->model()->id(r).toLongLong() == id) {
                QStringList out;
                // Five columns in this order: code, French label, Arabic label, system mark,
                // active mark. Tests index into them, for example [4] for the active mark.
                for (int c = 0; c < 5; ++c) out << *table_of(d)->model()->text(r, c);
                return out;
            }
        // No such row gives an empty list, so callers that take an element rely on the row being
        // shown.
        return {};
    }
    // Answers the category's form with what the user types in its code and its two labels.
    static void answer_typed(ScriptedPrompts& prompts, const QStringList& typed) {
        // The answer is only queued here and runs when a later click opens the form, so the typed
        // texts are captured by value. A list shorter than three leaves the remaining fields
        // empty, since value(i) gives an empty string past the end. Returning true accepts the
        // form; false would cancel it.
        prompts.answer_form([typed](QuickForm& f) {
            const char* keys[] = {"code", "fr", "ar"};
            for (int i = 0; i < 3; ++i)
                static_cast<QLineEdit*>(f.widget(QString::fromLatin1(keys[i])))->setText(typed.value(i));
            return true;
        });
    }
};

// The actor may only view expenses, so the dialog opens and lists everything while its three
// editing buttons stay disabled.
TEST_F(CategoriesDialogTest, ListsEveryCategoryInCodeOrderReadOnlyWithoutTheRight) {
    // Done before the dialog is built, so its first load already sees one inactive category. That
    // gives the active column a "no" to show, and proves that inactive categories are listed too.
    exec(QStringLiteral("UPDATE CATEGORIES_DEPENSES SET actif = 0 WHERE code = 'CARBURANT'"));
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("depenses.voir")});
    CategoriesDialog dialog(ctx);
    EXPECT_EQ(dialog.windowTitle(), i18n::tr("expenses.categories"));
    const QStringList codes = column(dialog, 0);
    EXPECT_EQ(codes.size(), count(QStringLiteral("SELECT COUNT(*) FROM CATEGORIES_DEPENSES")));
    QStringList sorted = codes;
    sorted.sort();
    EXPECT_EQ(codes, sorted);
    const QString yes = i18n::tr("common.yes"), no = i18n::tr("common.no");
    // The two marks differ in form: a category that is not a system one has an empty system cell,
    // while the active cell spells out yes or no.
    EXPECT_EQ(row_of(dialog, category(QStringLiteral("CARBURANT"))),
              QStringList({"CARBURANT", "Carburant", "الوقود", QString(), no}));
    EXPECT_EQ(row_of(dialog, category(QStringLiteral("SAL_CHAUFFEURS"))).mid(3), QStringList({yes, yes}));
    EXPECT_EQ(table_of(dialog)->search(), nullptr);
    for (auto* b : {button(dialog, "categories_new"), button(dialog, "categories_edit"),
                    button(dialog, "categories_toggle")})
        EXPECT_FALSE(b->isEnabled());
    button(dialog, "categories_close")->click();
    // The Close button ends the dialog as accepted, although nothing was changed.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.calls().size(), 0u);
}

TEST_F(CategoriesDialogTest, ANewCategoryIsStoredWithItsCodeInNormalForm) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CategoriesDialog dialog(ctx);
    QString label_fr;
    // Queued before the click, because the form opens and is answered inside click(). Capturing by
    // reference is fine here, as the lambda runs while the test body is still active.
    prompts.answer_form([&](QuickForm& f) {
        const auto* rows = qobject_cast<QFormLayout*>(f.layout());
        // labelForField needs a QFormLayout. With another layout or no label, label_fr stays empty
        // and the comparison at the end of the test fails.
        if (const auto* label = rows ? qobject_cast<QLabel*>(rows->labelForField(f.widget("fr"))) : nullptr)
            label_fr = label->text();
        // The normal form drops the spaces and the hyphen and puts the rest in capitals, accent
        // kept: " eau-élec 2 " becomes "EAUÉLEC2".
        static_cast<QLineEdit*>(f.widget("code"))->setText(QStringLiteral(" eau-élec 2 "));
        static_cast<QLineEdit*>(f.widget("fr"))->setText(QStringLiteral("Eau du jardin"));
        return true;
    });
    button(dialog, "categories_new")->click();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
    // Looking the row up by the normal form is itself the check on the code: with the code stored
    // as typed, no row would match.
    const auto c = category_row(QStringLiteral("EAUÉLEC2"));
    EXPECT_TRUE(c.actif);
    EXPECT_FALSE(c.systeme);
    EXPECT_EQ(c.libelle_ar, QStringLiteral("Eau du jardin"));  // an empty Arabic label takes the French one
    EXPECT_EQ(row_of(dialog, c.id).first(), QStringLiteral("EAUÉLEC2"));
    // After the save the table has reloaded and the new category is the selected row, so the user
    // can go on with it directly.
    EXPECT_EQ(table_of(dialog)->selected_id().toLongLong(), c.id);
    const auto forms = prompts.calls(PromptKind::QuickForm);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].title, i18n::tr("expenses.categories"));
    EXPECT_EQ(label_fr, i18n::tr("pedagogy.label_fr"));
}

// One dialog serves all the cases, so each refusal must also leave it usable for the next one.
// Each case checks the exact warning, the number of categories and, for an edit, the stored label.
TEST_F(CategoriesDialogTest, RefusalsOfTheServiceAreShownAndChangeNothing) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CategoriesDialog dialog(ctx);
    struct Case {
        const char* what;
        QString selected;  // empty: a new category
        QStringList typed;
        QString refusal;
    };
    // The last two cases depend on the normal form as well: " -- " is left with no character and
    // counts as a missing code, and "loyer" becomes "LOYER", which is already taken.
    const Case cases[] = {
        // Recoding a pay category would free its code for ordinary expenses: pay counted twice.
        {"pay category recoded",
         QStringLiteral("REM_ENSEIGNANTS"),
         {QStringLiteral("PROFS"), QStringLiteral("Profs"), QStringLiteral("Profs")},
         i18n::tr("errors.system_category_locked")},
        {"staff category recoded",
         QStringLiteral("SAL_SECURITE"),
         {QStringLiteral("sal securite 2"), QStringLiteral("Sécurité"), QString()},
         i18n::tr("errors.system_category_locked")},
        {"system category recoded",
         QStringLiteral("COTISATIONS"),
         {QStringLiteral("CHARGES"), QStringLiteral("Charges"), QString()},
         i18n::tr("errors.system_category_locked")},
        {"code of removed characters only",
         {},
         {QStringLiteral(" -- "), QStringLiteral("Tirets"), QString()},
         i18n::tr("errors.field_required", {{"field", QStringLiteral("code")}})},
        {"code taken",
         {},
         {QStringLiteral("loyer"), QStringLiteral("Loyer bis"), QString()},
         i18n::tr("errors.duplicate", {{"value", QStringLiteral("LOYER")}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the prompts recorded so far, so the comparison below sees this case's warning
        // alone.
        prompts.reset();
        const long long before = count(QStringLiteral("SELECT COUNT(*) FROM CATEGORIES_DEPENSES"));
        std::optional<models::CategorieDepense> stored;
        // Having a stored row also marks the case as an edit: it picks the button to click and the
        // checks to make afterwards.
        if (!c.selected.isEmpty()) {
            stored = category_row(c.selected);
            table_of(dialog)->select_id(stored->id);
        }
        answer_typed(prompts, c.typed);
        (stored ? button(dialog, "categories_edit") : button(dialog, "categories_new"))->click();
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{c.refusal});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CATEGORIES_DEPENSES")), before);
        if (stored) {
            // The row is read again under its old code, so this fails both if the code had moved
            // and if the label had been saved without it. For the first case the label must not
            // have become "Profs".
            EXPECT_EQ(category_row(c.selected).libelle_fr, stored->libelle_fr);
        }
    }
    // A system category keeping its code changes its labels.
    table_of(dialog)->select_id(category(QStringLiteral("SAL_ADMIN")));
    // The counterpart of the refusals: with the code typed back unchanged the same form is
    // accepted, so the lock applies to the code and not to the labels.
    prompts.reset();
    answer_typed(prompts,
                 {QStringLiteral("SAL_ADMIN"), QStringLiteral("Administration"), QStringLiteral("الإدارة")});
    button(dialog, "categories_edit")->click();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
    EXPECT_EQ(category_row(QStringLiteral("SAL_ADMIN")).libelle_fr, QStringLiteral("Administration"));
}

// Each case checks the warning, the stored flag, the mark shown and the selection, so a switch
// that was saved but not displayed would fail as well.
TEST_F(CategoriesDialogTest, TogglingSwitchesOrdinaryCategoriesAndRefusesLockedOnes) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CategoriesDialog dialog(ctx);
    struct Case {
        QString code;
        bool active_after;
        QString refusal;
    };
    // The order matters: the two LOYER cases share one database row, so the first switches it off
    // and the second finds it off and switches it on again. The locked categories start active and
    // must stay so.
    const Case cases[] = {
        {QStringLiteral("LOYER"), false, {}},
        {QStringLiteral("LOYER"), true, {}},
        {QStringLiteral("SAL_CHAUFFEURS"), true, i18n::tr("errors.system_category_locked")},
        {QStringLiteral("COTISATIONS"), true, i18n::tr("errors.system_category_locked")},
    };
    for (const Case& c : cases) {
        prompts.reset();
        const Id id = category(c.code);
        table_of(dialog)->select_id(id);
        button(dialog, "categories_toggle")->click();
        EXPECT_EQ(prompts.texts(PromptKind::Warn),
                  c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        EXPECT_EQ(category_row(c.code).actif, c.active_after) << c.code.toStdString();
        EXPECT_EQ(row_of(dialog, id)[4], i18n::tr(c.active_after ? "common.yes" : "common.no"));
        // The row stays selected after the reload, so a second click on the button acts on the
        // same category.
        EXPECT_EQ(table_of(dialog)->selected_id().toLongLong(), id);
    }
    // Editing an inactive category keeps it inactive.
    exec(QStringLiteral("UPDATE CATEGORIES_DEPENSES SET actif = 0 WHERE code = 'TRANSPORT'"));
    // The flag was changed directly in the database, behind the dialog's back. Without this reload
    // the table would still hold TRANSPORT as active.
    dialog.refresh();
    table_of(dialog)->select_id(category(QStringLiteral("TRANSPORT")));
    answer_typed(prompts,
                 {QStringLiteral("TRANSPORT"), QStringLiteral("Déplacements"), QStringLiteral("التنقل")});
    button(dialog, "categories_edit")->click();
    EXPECT_EQ(category_row(QStringLiteral("TRANSPORT")).libelle_fr, QStringLiteral("Déplacements"));
    // The form has no field for the active mark, so an edit has to carry the stored value over
    // instead of going back to active.
    EXPECT_FALSE(category_row(QStringLiteral("TRANSPORT")).actif);
}

TEST_F(CategoriesDialogTest, ACancelledPromptOrNoRowSavesNothing) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CategoriesDialog dialog(ctx);
    // Taken after the context and the dialog are made, so that whatever creating the actor writes
    // stays out of the comparison. The audit journal is compared because it would also show a
    // write that leaves the number of categories unchanged.
    const long long audits = count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_AUDIT"));
    prompts.answer_form([](QuickForm& f) {
        static_cast<QLineEdit*>(f.widget("code"))->setText(QStringLiteral("NOUVEAU"));
        return false;  // typed, then cancelled
    });
    button(dialog, "categories_new")->click();
    prompts.answer_form_cancel();
    button(dialog, "categories_new")->click();
    // Both are cleared because a Qt view keeps the current index apart from the selection, and
    // either one could still name a row.
    table_of(dialog)->view()->clearSelection();
    table_of(dialog)->view()->setCurrentIndex({});
    button(dialog, "categories_edit")->click();
    button(dialog, "categories_toggle")->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_AUDIT")), audits);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CATEGORIES_DEPENSES WHERE code = 'NOUVEAU'")), 0);
    EXPECT_EQ(prompts.count(PromptKind::QuickForm), 2);
    // The two forms come from the two clicks on New. As no other prompt was recorded, Edit and
    // Toggle without a row did nothing at all, not even warn.
    EXPECT_EQ(prompts.calls().size(), 2u);
}

TEST_F(CategoriesDialogTest, TheTabsFilterShowsTheChangesOnceTheDialogCloses) {
    // Declared before the tab, so the fixed time is in force when the tab is built and until it is
    // destroyed.
    clock::FixedClock at(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ui::expenses::ExpensesTab tab(ctx);
    const auto view = expenses_view(tab);
    tab.refresh();
    // The tab loads in the background, and the filter can only be set once its categories have
    // arrived.
    ui::components::wait_for_background();
    const Id rent = category(QStringLiteral("LOYER"));
    // The filter is put on the category about to be renamed, so the reload has to keep the choice
    // by identifier and not by its text.
    view.cat->setCurrentIndex(view.cat->findData(QVariant::fromValue<qlonglong>(rent)));
    // Has to be arranged before the click, which does not return until the modal dialog is closed.
    // The ASSERT inside leaves only this lambda and not the test.
    when_modal([&](QWidget* w) {
        auto* dialog = qobject_cast<CategoriesDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        table_of(*dialog)->select_id(rent);
        answer_typed(prompts, {QStringLiteral("LOYER"), QStringLiteral("Loyer du local"),
                               QStringLiteral("كراء المحل")});
        button(*dialog, "categories_edit")->click();
        dialog->reject();  // closed by its window: the tab reloads all the same
    });
    view.btn_categories->click();
    // Closing the dialog starts another background load; the filter is read only after it has
    // ended.
    ui::components::wait_for_background();
    // Same identifier, new text: the list was rebuilt and the choice put back on it.
    EXPECT_EQ(view.cat->currentData().toLongLong(), rent);
    EXPECT_EQ(view.cat->currentText(), QStringLiteral("Loyer du local"));
}

}  // namespace
}  // namespace darsova::testing::expenses_ui
