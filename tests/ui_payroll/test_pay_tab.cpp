// The pay tab frame: the months offered, the wiring of the concrete tab's reloads, the load of a
// month's rows and totals, the action bars and buttons, and the selection helpers.
#include <gtest/gtest.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/payroll/pay_lists.h"
#include "darsova/ui/modules/payroll/pay_tab.h"
#include "pay_tab_view.h"
#include "payroll_support.h"
#include "support/actors.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::payroll::PayTab;

// A concrete tab that counts the frame's calls.
class CountingTab : public PayTab {
  public:
    // The table has two columns, so the rows the tests feed it carry two cells.
    explicit CountingTab(ui::components::AppContext& c)
        : PayTab(c, {QStringLiteral("Nom"), QStringLiteral("Montant")}) {}
    // Counts the call and reads nothing, so the table stays empty until a test calls load_month()
    // or set_rows() itself. That keeps the frame's own wiring apart from any concrete tab's
    // reading.
    void reload() override { ++refreshes; }
    void load_detail() override { ++details; }
    void adjustments() override { operations << QStringLiteral("adjustments"); }
    void advance() override { operations << QStringLiteral("advance"); }
    void compute() override { operations << QStringLiteral("compute"); }
    void impute() override { operations << QStringLiteral("impute"); }
    void month_state() override { operations << QStringLiteral("month_state"); }
    void pay() override { operations << QStringLiteral("pay"); }
    void payslip() override { operations << QStringLiteral("payslip"); }
    void close_month() override { operations << QStringLiteral("close"); }
    void reopen() override { operations << QStringLiteral("reopen"); }
    // A list rather than a counter, so that a button wired to the wrong operation, or running one
    // twice, shows up in the comparison.
    QStringList operations;  // the operations run, in order
    int refreshes = 0;
    int details = 0;
};

class PayTabTest : public PayrollScreenTest {
  protected:
    // Gives the combo's stored keys in display order and checks on the way that each caption
    // equals its key. The check is an EXPECT because gtest's ASSERT macros return without a value
    // and so don't compile in a function that returns one.
    static QStringList keys(const QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) {
            EXPECT_EQ(combo->itemText(i), combo->itemData(i).toString());
            out << combo->itemData(i).toString();
        }
        return out;
    }
    // The bars that set_bar appended: the layouts after the top row, the splitter and the two
    // loose rows.
    static std::vector<QHBoxLayout*> bars(PayTab& tab) {
        std::vector<QHBoxLayout*> out;
        // The cast is unchecked: it relies on the tab's layout being a QVBoxLayout.
        auto* main = static_cast<QVBoxLayout*>(tab.layout());
        // Items 0 to 3 belong to the frame, so the first bar is item 4. A fixed item added to or
        // taken from the frame moves this index, and also the itemAt(4) of the narrow tab test.
        for (int i = 4; i < main->count(); ++i) {
            auto* strip = qobject_cast<QScrollArea*>(main->itemAt(i)->widget());
            // An item that is not a scroll area gives a null entry instead of being skipped: the
            // number of bars still counts it, and shape() reports it as "no bar".
            out.push_back(strip ? qobject_cast<QHBoxLayout*>(strip->widget()->layout()) : nullptr);
        }
        return out;
    }
    // One letter per item of a bar: B a button, | a separator, s a spacing, ~ the stretch.
    static QString shape(QHBoxLayout* bar) {
        QString out;
        if (!bar) return QStringLiteral("no bar");
        for (int i = 0; i < bar->count(); ++i) {
            QLayoutItem* item = bar->itemAt(i);
            // The frame shape has to be tested as well as the class, since other widgets, QLabel
            // among them, derive from QFrame. Here the widget of a spacer item is null, and
            // qobject_cast passes null through, so such an item falls to the last branch.
            if (auto* f = qobject_cast<QFrame*>(item->widget()); f && f->frameShape() == QFrame::VLine)
                out += '|';
            else if (qobject_cast<QPushButton*>(item->widget()))
                out += 'B';
            else if (item->spacerItem())
                out +=
                    item->spacerItem()->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding ? '~' : 's';
        }
        return out;
    }
};

TEST_F(PayTabTest, MonthsAreTheActiveYearsNewestFirstWithTheCurrentMonthSelected) {
    struct Case {
        QDate today;
        bool with_year;
        QStringList expected;
    };
    // The ten months of a year running from 1 September 2024 to 30 June 2025, newest first.
    const QStringList year = {"2025-06", "2025-05", "2025-04", "2025-03", "2025-02",
                              "2025-01", "2024-12", "2024-11", "2024-10", "2024-09"};
    // The order counts: the case without a year must come first, because the year stays in the
    // database once added. Today outside the year adds just its own month, at the end where it
    // sorts: August 2025 goes before 2025-06 with no 2025-07 between them, and July 2024 goes
    // after 2024-09.
    const Case cases[] = {
        {QDate(2025, 3, 10), false, {"2025-03"}},
        {QDate(2025, 3, 10), true, year},
        {QDate(2025, 8, 15), true, QStringList{"2025-08"} + year},
        {QDate(2024, 7, 1), true, year + QStringList{"2024-07"}},
    };
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    for (const Case& c : cases) {
        // Set before the tab is built and released at the end of the pass, so each case sees its
        // own today.
        clock::FixedClock at(clock::wall(c.today, QTime(9, 0)));
        // The database is shared by the passes of the loop, so the year is inserted by the first
        // case that wants it and found by the later ones.
        if (c.with_year && count("SELECT COUNT(*) FROM ANNEES_SCOLAIRES") == 0)
            add_active_year(QDate(2024, 9, 1), QDate(2025, 6, 30));
        CountingTab tab(ctx);
        tab.refresh();  // the first show
        EXPECT_EQ(keys(pay_tab_view(tab).month), c.expected) << c.today.toString(Qt::ISODate).toStdString();
        // The current month is selected wherever it stands: first in the list for August 2025,
        // last for July 2024, in the middle for March 2025.
        EXPECT_EQ(tab.mois(), c.today.toString(QStringLiteral("yyyy-MM")));
    }
    EXPECT_EQ(prompts.calls().size(), 0u);
}

TEST_F(PayTabTest, BuildingCallsNoReloadAndTheFrameWiresMonthAndRowChanges) {
    add_active_year(QDate(2024, 9, 1), QDate(2025, 6, 30));
    clock::FixedClock at(clock::wall(QDate(2025, 3, 10)));
    auto ctx = context(every_permission());
    CountingTab tab(ctx);
    // The view gives the test the frame's inner widgets, so it can act on them as the user would.
    const auto view = pay_tab_view(tab);
    EXPECT_EQ(tab.refreshes, 0);
    EXPECT_EQ(tab.details, 0);
    tab.refresh();  // the first show fills the months
    // Whatever the first show added to the count is dropped, so the next expectation measures the
    // month change alone.
    tab.refreshes = 0;

    // findData gives -1 for a month not offered, which would clear the choice; 2024-11 is there
    // because the active year added above covers it.
    view.month->setCurrentIndex(view.month->findData(QStringLiteral("2024-11")));
    EXPECT_EQ(tab.refreshes, 1);
    EXPECT_EQ(tab.mois(), QStringLiteral("2024-11"));

    view.table->set_rows(
        {{1, {QStringLiteral("A"), QStringLiteral("1")}}, {2, {QStringLiteral("B"), QStringLiteral("2")}}});
    // Taken after set_rows, so that any detail load caused by filling the table is left out of the
    // difference.
    const int before = tab.details;
    // Row 2, then row 1: two changes of the current row, hence two detail loads.
    view.table->select_id(2);
    view.table->select_id(1);
    EXPECT_EQ(tab.details, before + 2);
}

TEST_F(PayTabTest, ALoadShowsTheReadersRowsAndTotalsAndAFailedOneKeepsOnlyTheSameMonths) {
    add_active_year(QDate(2024, 9, 1), QDate(2025, 6, 30));
    clock::FixedClock at(clock::wall(QDate(2025, 3, 10)));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CountingTab tab(ctx);
    const auto view = pay_tab_view(tab);
    std::vector<QString> asked;  // the months read, each in a write session
    // Captured by reference below, so the same reader succeeds first and fails once this is set.
    bool fail = false;
    // Stands for a concrete tab's query. The month is recorded before the throw, so a failed read
    // still counts as asked.
    const auto read = [&](db::Session& s, const QString& mois) {
        EXPECT_TRUE(s.is_write());
        asked.push_back(mois);
        if (fail) throw BusinessError(QStringLiteral("errors.invalid_month"));
        return PayTab::MonthRows{{{4, {QStringLiteral("A"), QStringLiteral("1")}}},
                                 QStringLiteral("T ") + mois};
    };

    tab.load_month(read);  // no month chosen yet: nothing is read or shown
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(tab.details, 0);

    tab.refresh();
    tab.load_month(read);
    // One entry: refresh() only reached the counting reload(), so the single read comes from the
    // explicit load_month().
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("2025-03")});
    EXPECT_EQ(view.table->model()->rowCount(), 1);
    EXPECT_EQ(view.totals->text(), QStringLiteral("T 2025-03"));
    // The baseline for the last expectation; the two failing loads below are measured from here.
    const int details = tab.details;
    EXPECT_GT(details, 0);

    struct Case {
        const char* month;
        int rows;
        const char* totals;
    };
    // A failed read of the month shown keeps its figures; of another month, empties them.
    const Case cases[] = {{"2025-03", 1, "T 2025-03"}, {"2024-11", 0, ""}};
    fail = true;
    int shown = 0;
    for (const Case& c : cases) {
        // Choosing the month already current changes nothing in the first case. In the second it
        // calls the counting reload(), which loads nothing, so the failing read is the explicit
        // one below.
        view.month->setCurrentIndex(view.month->findData(QString::fromLatin1(c.month)));
        tab.load_month(read);
        EXPECT_EQ(view.table->model()->rowCount(), c.rows) << c.month;
        EXPECT_EQ(view.totals->text(), QString::fromLatin1(c.totals)) << c.month;
        // The running count rises by one per failed load, which catches both a silent failure and
        // one reported twice.
        EXPECT_EQ(prompts.calls().size(), static_cast<std::size_t>(++shown)) << c.month;  // shown once
    }
    // One detail load for each of the two failed loads, so the detail doesn't keep a person of a
    // month that is no longer shown.
    EXPECT_EQ(tab.details, details + 2);  // the detail follows every load
}

TEST_F(PayTabTest, TheDetailPageShowsTheSelectedPersonsReadAndEmptiesItselfOtherwise) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CountingTab tab(ctx);
    const auto view = pay_tab_view(tab);
    auto* lines = new ui::components::DataTable({QStringLiteral("L")}, &tab, false);
    auto* paid = new ui::components::DataTable({QStringLiteral("P")}, &tab, false);
    auto* line = tab.add_calc_page(lines);  // the first page: the line over the lines
    ASSERT_EQ(view.detail_tabs->count(), 1);
    EXPECT_EQ(view.detail_tabs->tabText(0), i18n::tr("payroll.tab_calc"));
    EXPECT_TRUE(view.detail_tabs->widget(0)->isAncestorOf(lines));
    EXPECT_TRUE(view.detail_tabs->widget(0)->isAncestorOf(line));
    // The order of the tables is the contract with the reader: the first list of DetailRows goes
    // to lines, the second to paid. The label takes the text.
    tab.set_detail({lines, paid}, line);
    std::vector<std::int64_t> asked;
    bool fail = false;
    // Returns two rows for the first table and one for the second, so swapped tables would show in
    // the row counts.
    const auto read = [&](db::Session&, std::int64_t person, const QString&) {
        asked.push_back(person);
        if (fail) throw BusinessError(QStringLiteral("errors.invalid_month"));
        return PayTab::DetailRows{
            {{{1, {QStringLiteral("a")}}, {2, {QStringLiteral("b")}}}, {{3, {QStringLiteral("c")}}}},
            QStringLiteral("line of %1").arg(person)};
    };

    tab.show_detail(read);  // no current row: nothing read, the user is asked to choose
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(line->text(), i18n::tr("payroll.select_person"));

    view.table->set_rows({{7, {QStringLiteral("A"), QStringLiteral("1")}}});
    view.table->select_id(7);
    tab.show_detail(read);
    EXPECT_EQ(asked.back(), 7);
    EXPECT_EQ(lines->model()->rowCount(), 2);
    EXPECT_EQ(paid->model()->rowCount(), 1);
    EXPECT_EQ(line->text(), QStringLiteral("line of 7"));
    // The detail tables take the minimum height of the main one.
    EXPECT_EQ(lines->view()->minimumHeight(), view.table->view()->minimumHeight());

    // A failed read leaves none of the previous person's figures standing and is shown once.
    fail = true;
    // Unlike load_month(), which returns normally after a failed read, show_detail() throws
    // QueryFailed once the error has been shown. A caller must expect that, and must not report
    // the error a second time.
    EXPECT_THROW(tab.show_detail(read), ui::components::QueryFailed);
    EXPECT_EQ(lines->model()->rowCount(), 0);
    EXPECT_EQ(paid->model()->rowCount(), 0);
    EXPECT_TRUE(line->text().isEmpty());
    // The one prompt is the failed read. The earlier call without a current row put its request in
    // the line and opened no dialog.
    EXPECT_EQ(prompts.calls().size(), 1u);
}

TEST_F(PayTabTest, SelectedTellsTheUserWhenNoRowIsCurrent) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CountingTab tab(ctx);
    const auto view = pay_tab_view(tab);
    // Returns no id and also opens the message, so a caller can simply stop on nullopt without
    // telling the user again.
    EXPECT_EQ(tab.selected(), std::nullopt);
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("payroll.select_person")});

    view.table->set_rows({{7, {QStringLiteral("A"), QStringLiteral("1")}}});
    view.table->select_id(7);
    EXPECT_EQ(tab.selected(), 7);
    // Still one: a call that finds a current row adds no message.
    EXPECT_EQ(prompts.count(PromptKind::Info), 1);
}

TEST_F(PayTabTest, AFailedMonthsReadLeavesTheChooserEmptyAndSilent) {
    // Renaming the table makes the query for the school years fail, which stands for a failed read
    // at the first show.
    write([](db::Session& s) { s.exec("ALTER TABLE ANNEES_SCOLAIRES RENAME TO GONE"); });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CountingTab tab(ctx);
    tab.refresh();
    EXPECT_EQ(pay_tab_view(tab).month->count(), 0);
    // With an empty chooser there is no month at all, rather than a fall back to the current one.
    EXPECT_EQ(tab.mois(), std::nullopt);
    EXPECT_EQ(prompts.calls().size(), 0u);
    // The name is put back so that whatever uses this database afterwards finds the table.
    write([](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO ANNEES_SCOLAIRES"); });
}

TEST_F(PayTabTest, BarsLaySeparatorsWhereAskedAndEachCallAddsABarBelow) {
    auto ctx = context(every_permission());
    CountingTab tab(ctx);
    // Makes a new button at each call, since a widget can stand in only one layout.
    const auto b = [&] {
        return tab.bar_button(QStringLiteral("payroll.pay"), QStringLiteral("paie_enseignants.gerer"), [] {});
    };
    // A null pointer asks for a separator at that place.
    tab.set_bar({b(), nullptr, nullptr, b()});
    tab.set_bar({nullptr, b(), nullptr});
    tab.set_bar({nullptr});
    const auto laid = bars(tab);
    ASSERT_EQ(laid.size(), 3u);
    // Each null gives "s|s" and the bar ends with the stretch: B, s|s, s|s, B, ~ reads
    // "Bs|ss|sB~". Two nulls in a row are not merged, and nulls at either end of a bar are laid
    // out too.
    EXPECT_EQ(shape(laid[0]), QStringLiteral("Bs|ss|sB~"));
    EXPECT_EQ(shape(laid[1]), QStringLiteral("s|sBs|s~"));
    EXPECT_EQ(shape(laid[2]), QStringLiteral("s|s~"));
    EXPECT_EQ(laid[0]->spacing(), 4);
    EXPECT_EQ(laid[0]->contentsMargins(), QMargins(0, 6, 0, 6));
}

TEST_F(PayTabTest, ButtonsFollowThePermissionAndTheirStyle) {
    auto ctx = context(every_permission_but({QStringLiteral("paie_enseignants.reouvrir")}));
    CountingTab tab(ctx);
    int clicks = 0;
    // Asks for both styles, the fourth argument being the danger one and the fifth the primary
    // one. The danger style wins, as its object name shows below.
    auto* both = tab.bar_button(
        QStringLiteral("payroll.reopen"), QStringLiteral("paie_enseignants.reouvrir"), [&] { ++clicks; },
        true, true);
    auto* primary = tab.bar_button(
        QStringLiteral("payroll.pay"), QStringLiteral("paie_enseignants.gerer"), [&] { ++clicks; }, false,
        true);
    tab.set_bar({both, primary});
    // Needed for the visibility check: isVisible() is false for a child whose window has not been
    // shown.
    tab.show();
    EXPECT_EQ(both->objectName(), QStringLiteral("Danger"));
    EXPECT_EQ(both->text(), i18n::tr("payroll.reopen"));
    EXPECT_FALSE(both->isEnabled());
    EXPECT_TRUE(both->isVisible());  // disabled, never hidden
    EXPECT_EQ(primary->objectName(), QStringLiteral("Primary"));
    EXPECT_TRUE(primary->isEnabled());
    EXPECT_GE(primary->minimumHeight(), 36);
    EXPECT_GE(primary->minimumWidth(), 80);
    EXPECT_EQ(primary->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(primary->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    primary->click();
    EXPECT_EQ(clicks, 1);
    // A button is found again by the caption key it was made with; the screen tests press the
    // bar's buttons this way.
    EXPECT_EQ(tab.button(QStringLiteral("payroll.pay")), primary);
}

TEST_F(PayTabTest, EachOperationButtonRunsItsOperationUnderItsRight) {
    // Reopening is withheld, and the documents: their buttons are shown disabled.
    auto ctx = context(
        every_permission_but({QStringLiteral("paie_personnel.reouvrir"), QStringLiteral("documents.voir")}));
    CountingTab tab(ctx);
    // The three rights are for managing, closing and reopening, in that order. The two document
    // buttons take no right from here and follow documents.voir.
    const auto b = tab.operation_buttons(QStringLiteral("paie_personnel.gerer"),
                                         QStringLiteral("paie_personnel.cloturer"),
                                         QStringLiteral("paie_personnel.reouvrir"));
    // The three disabled ones are reopen, by its withheld right, and month_state and payslip, by
    // documents.voir. An empty style means that no object name is set.
    const struct {
        QPushButton* button;
        const char *key, *operation, *style;
        bool enabled;
    } cases[] = {
        {b.adjustments, "payroll.adjustments", "adjustments", "", true},
        {b.advance, "payroll.advance", "advance", "", true},
        {b.compute, "payroll.compute", "compute", "Primary", true},
        {b.impute, "payroll.impute", "impute", "", true},
        {b.month_state, "payroll.month_state", "month_state", "", false},
        {b.pay, "payroll.pay", "pay", "Primary", true},
        {b.payslip, "payroll.payslip", "payslip", "", false},
        {b.close, "payroll.close", "close", "", true},
        {b.reopen, "payroll.reopen", "reopen", "Danger", false},
    };
    QStringList expected;
    for (const auto& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.key;
        EXPECT_EQ(c.button->text(), i18n::tr(c.key)) << c.key;
        EXPECT_EQ(c.button->objectName(), QString::fromLatin1(c.style)) << c.key;
        EXPECT_EQ(c.button->isEnabled(), c.enabled) << c.key;
        // click() does nothing on a disabled button, so the withheld ones are enabled first to
        // reach their wiring.
        c.button->setEnabled(true);  // a click of each runs its own operation, once
        c.button->click();
        expected << QString::fromLatin1(c.operation);
    }
    // Compared after the loop as a whole list, so an operation run twice or by another's button
    // fails here.
    EXPECT_EQ(tab.operations, expected);
}

TEST_F(PayTabTest, LooseActionsGoToTheFirstRowOnlyForRowOne) {
    auto ctx = context(every_permission());
    CountingTab tab(ctx);
    const auto view = pay_tab_view(tab);
    // Row 1 goes to the first row of actions; 0 and 2 both land in the second, which makes the
    // counts 1 and 2.
    for (int row : {1, 0, 2})
        tab.add_action(
            QStringLiteral("payroll.pay"), QStringLiteral("paie_enseignants.gerer"), [] {}, false, false,
            row);
    EXPECT_EQ(view.actions->count(), 1);
    EXPECT_EQ(view.actions2->count(), 2);
}

TEST_F(PayTabTest, ANarrowTabScrollsTheBarRatherThanCuttingCaptions) {
    auto ctx = context(every_permission());
    CountingTab tab(ctx);
    std::vector<QPushButton*> buttons;
    for (const char* key : {"payroll.adjustments", "payroll.impute", "payroll.month_state", "payroll.reopen",
                            "payroll.validate_hours", "payroll.payslip"})
        buttons.push_back(
            tab.bar_button(QString::fromLatin1(key), QStringLiteral("paie_enseignants.voir"), [] {}));
    tab.set_bar(buttons);
    // Narrower than the six captions side by side, so the bar has to scroll or squeeze its
    // buttons.
    tab.resize(320, 500);
    tab.show();
    // Widths and scroll bars are right only once the pending layout work has run.
    settle();
    // No button may be narrower than its size hint, which is what its caption needs.
    for (auto* b : buttons) EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    // Item 4 is the first bar, as in bars().
    auto* strip = qobject_cast<QScrollArea*>(static_cast<QVBoxLayout*>(tab.layout())->itemAt(4)->widget());
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->horizontalScrollBar()->isVisible());
    // The scroll bar must add to the strip's height instead of covering the lower part of the
    // buttons.
    EXPECT_GE(strip->viewport()->height(), buttons[0]->height());
}

}  // namespace
}  // namespace darsova::testing
