// The shared table: sort keys of formatted cells, the empty notice, filtering, the current record
// kept across refills, and what it exports.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QHeaderView>
#include <QItemSelectionModel>

#include "darsova/foundation/decimal.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/data_table.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;
using i18n::Value;

// The no-break space that groups thousands in the French amounts below. It is spelled by its code
// point because in source it looks just like an ordinary space.
const QString NBSP = QString(QChar(0x00A0));

// The type held by expected is part of the expectation: a double means the cell sorts as a number,
// a QString means it sorts as text.
struct KeyCase {
    const char* name;
    Value input;
    QVariant expected;
};

// Three tests share this list, and one of them matches table row r to case r, so the order
// returned is the order used. Numbers lose their unit and grouping: "-1 250,50 DH" gives -1250.5.
// Dates are turned round into year-month-day text, which sorts in time order, without checking the
// calendar, so "31/02/2024" still gives "2024-02-31". Text that fits neither form is trimmed and
// case-folded.
std::vector<KeyCase> key_cases() {
    return {
        {"integer", Value(12), 12.0},
        {"decimal amount", Value(Decimal::from_string("4500.00")), 4500.0},
        {"boolean is text", Value(true), QStringLiteral("true")},
        {"none", Value(), QString()},
        {"French amount", Value(QStringLiteral("4") + NBSP + QStringLiteral("500,00 DH")), 4500.0},
        {"negative amount", Value(QStringLiteral("-1") + NBSP + QStringLiteral("250,50 DH")), -1250.5},
        {"percentage", Value(QStringLiteral("12,5 %")), 12.5},
        {"amount between direction marks", Value(QStringLiteral("\u202A4500.00 DH\u202C")), 4500.0},
        {"date", Value(QStringLiteral("05/03/2024")), QStringLiteral("2024-03-05")},
        {"date and time", Value(QStringLiteral("05/03/2024 14:30")), QStringLiteral("2024-03-05 14:30")},
        {"date not validated", Value(QStringLiteral("31/02/2024")), QStringLiteral("2024-02-31")},
        {"month key", Value(QStringLiteral("2024-09")), QStringLiteral("2024-09")},
        {"digits grouped by spaces", Value(QStringLiteral("12 34 56")), 123456.0},
        {"point thousands are not a number", Value(QStringLiteral("1.234,50")), QStringLiteral("1.234,50")},
        {"code", Value(QStringLiteral("EL-000123")), QStringLiteral("el-000123")},
        {"dash and symbol only", Value(QStringLiteral("- DH")), QStringLiteral("- dh")},
        {"full case folding", Value(QStringLiteral("Straße")), QStringLiteral("strasse")},
        {"trimmed and folded", Value(QStringLiteral("  Élève ")), QStringLiteral("élève")},
        {"Arabic unit", Value(QStringLiteral("15 درهم")), 15.0},
        {"Arabic-Indic digits", Value(QStringLiteral("٤٥")), 45.0},
        {"group name", Value(QStringLiteral("Groupe Maths 1")), QStringLiteral("groupe maths 1")},
    };
}

TEST(ToolkitSortKey, GivesEveryCellTheKeyOfItsMeaning) {
    for (const auto& c : key_cases()) {
        SCOPED_TRACE(c.name);
        const QVariant key = sort_key(c.input);
        // The type is compared on its own because QVariant treats an int 12 and a double 12.0 as
        // equal. Without this check a key of the wrong numeric type would pass.
        EXPECT_EQ(key.typeId(), c.expected.typeId());
        EXPECT_EQ(key, c.expected) << key.toString().toStdString();
    }
}

// A new fixture, and so a new unfilled table, is built for each test. The table is resized but not
// shown; a test that depends on the laid-out viewport calls show() itself.
class ToolkitTable : public ::testing::Test {
  protected:
    ToolkitTable() : table({QStringLiteral("Code"), QStringLiteral("Nom"), QStringLiteral("Montant")}) {
        table.resize(600, 400);
    }
    // The three rows are chosen so that wrong orders are visible. As filled, the names run
    // Bennani, alaoui, Chraibi; by amount (950, 4500, 12000) they run alaoui, Bennani, Chraibi.
    // Comparing the amounts as text would put "12 000" first and "950" last, the exact reverse.
    void fill() {
        table.set_rows({
            {1, {"EL-000001", "Bennani", QStringLiteral("4") + NBSP + QStringLiteral("500,00 DH")}},
            {2, {"EL-000002", "alaoui", QStringLiteral("950,00 DH")}},
            {3, {"EL-000003", "Chraibi", QStringLiteral("12") + NBSP + QStringLiteral("000,00 DH")}},
        });
    }
    // Reads through the proxy, not the model, so the result holds the rows left by the filter in
    // the order of the sort. Row numbers here are not those of the rows passed to set_rows.
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < table.proxy()->rowCount(); ++r)
            out << table.proxy()->index(r, c).data().toString();
        return out;
    }
    // Sorting goes through the view, as a click on a title would, so the header's sort indicator
    // moves along with the rows.
    void sort_by(int column, Qt::SortOrder order) { table.view()->sortByColumn(column, order); }

    DataTable table;
};

TEST_F(ToolkitTable, CellsShowTheirTextCentredAndCarryTheRowsIdentifier) {
    table.set_rows({{7, {"Groupe Maths 1", 25, Value()}}});
    const QModelIndex first = table.model()->index(0, 0);
    EXPECT_EQ(first.data().toString(), QStringLiteral("Groupe Maths 1"));
    EXPECT_EQ(first.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // The integer 25 is stored as a double key, so whole numbers and amounts in one column compare
    // with each other.
    EXPECT_EQ(table.model()->index(0, 1).data(SORT_ROLE), QVariant(25.0));
    EXPECT_EQ(table.model()->index(0, 2).data().toString(), QString());
    // The third value is an empty Value, yet its cell carries the identifier. A value missing from
    // the row altogether is another matter: that cell has no identifier.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(table.model()->index(0, c).data(ID_ROLE), QVariant(7LL));
    // The identifier has a role of its own; Qt::UserRole answers nothing even for a filled cell.
    EXPECT_FALSE(table.model()->index(0, 0).data(Qt::UserRole).isValid());
}

// The table works a column's keys out from what it stores for each cell (in Arabic, a group name
// between direction marks): the same keys.
TEST_F(ToolkitTable, EveryCellCarriesTheKeyOfItsValue) {
    const auto cases = key_cases();
    std::vector<TableRow> rows;
    // Identifiers need not be unique, so all rows take 1. With no sort column chosen, model row r
    // stays case r.
    for (const auto& c : cases) rows.push_back({1, {c.input}});
    for (const char* language : {"fr", "ar"}) {
        SCOPED_TRACE(language);
        // The tested language is in force for the fill alone. Keys are read once French is back,
        // so they must not depend on the language at the time of reading. The fixture has no
        // TearDown, which is why the test restores French by hand.
        i18n::set_language(QString::fromLatin1(language));
        table.set_rows(rows);
        i18n::set_language(QStringLiteral("fr"));
        for (std::size_t r = 0; r < cases.size(); ++r) {
            SCOPED_TRACE(cases[r].name);
            EXPECT_EQ(table.model()->index(static_cast<int>(r), 0).data(SORT_ROLE), cases[r].expected);
        }
    }
}

// Rows handed over (their texts moved in) show and sort as rows the caller keeps.
TEST_F(ToolkitTable, RowsHandedOverShowAndSortAsRowsKept) {
    const auto cases = key_cases();
    std::vector<TableRow> rows;
    for (const auto& c : cases) rows.push_back({1, {c.input, QStringLiteral("Groupe Maths 1")}});
    // Takes the shown text and the sort key of the two filled columns, row by row, giving four
    // entries a row. The third column is left out because these rows have no value for it.
    const auto cells = [&] {
        std::vector<QVariant> out;
        for (int r = 0; r < table.model()->rowCount(); ++r)
            for (int c = 0; c < 2; ++c)
                for (int role : {int(Qt::DisplayRole), SORT_ROLE})
                    out.push_back(table.model()->index(r, c).data(role));
        return out;
    };
    for (const char* language : {"fr", "ar"}) {
        SCOPED_TRACE(language);
        i18n::set_language(QString::fromLatin1(language));
        // Passing the named vector leaves it with the caller, who needs it again for the next
        // language.
        table.set_rows(rows);
        const auto kept = cells();
        // A temporary copy is handed over, so its texts may be moved out while rows stays whole.
        table.set_rows(std::vector<TableRow>(rows));
        i18n::set_language(QStringLiteral("fr"));
        // The first snapshot was taken in the tested language and this one after the return to
        // French, so equality also shows that stored cells do not change with the language.
        EXPECT_EQ(cells(), kept);
        // Guards against two empty snapshots comparing equal: 21 cases with two columns and two
        // roles make 84 entries.
        EXPECT_EQ(kept.size(), cases.size() * 4);
    }
}

// A refill writes over the cells of the fill before: a cell of the new rows shows and sorts as in
// a table never filled, whatever stood there (a number, a text, or more values in a longer row).
TEST_F(ToolkitTable, ARefillKeepsNothingOfTheCellsBefore) {
    // Each column mixes kinds of content, so that the next fill has to replace a number by a text,
    // a text by a number and either by nothing.
    const std::vector<TableRow> before = {
        {1, {"EL-000001", 25, QStringLiteral("950,00 DH")}},
        {2, {"EL-000002", "Bennani", 12}},
        {3, {"EL-000003", "Chraibi", "Maths"}},
    };
    // One row fewer than before, and the second row is one value short: its third cell held 12 and
    // must end up without text, key or identifier.
    const std::vector<TableRow> after = {
        {4, {Value(), "alaoui", Value()}},
        {5, {7, QStringLiteral("1") + NBSP + QStringLiteral("200,00 DH")}},
    };
    // Walks all rows and columns the model reports, so a leftover row lengthens the list and fails
    // the comparison. ID_ROLE is included because an old identifier in a cell without a value
    // would show neither in the text nor in the key.
    const auto cells = [](const DataTable& t) {
        std::vector<QVariant> out;
        for (int r = 0; r < t.model()->rowCount(); ++r)
            for (int c = 0; c < t.model()->columnCount(); ++c)
                for (int role : {int(Qt::DisplayRole), SORT_ROLE, ID_ROLE})
                    out.push_back(t.model()->index(r, c).data(role));
        return out;
    };
    // The reference is a table with the same columns that has had no earlier fill.
    DataTable fresh({QStringLiteral("Code"), QStringLiteral("Nom"), QStringLiteral("Montant")});
    fresh.set_rows(after);
    table.set_rows(before);
    table.set_rows(after);
    EXPECT_EQ(cells(table), cells(fresh));
    // The old rows are put back first, so that handing rows over also has to overwrite used cells.
    table.set_rows(before);
    table.set_rows(std::vector<TableRow>(after));
    EXPECT_EQ(cells(table), cells(fresh));
}

TEST_F(ToolkitTable, ASortedColumnFollowsTheNewValuesOfARefill) {
    fill();
    sort_by(2, Qt::AscendingOrder);
    EXPECT_EQ(column(1), (QStringList{"alaoui", "Bennani", "Chraibi"}));
    table.set_rows({
        {1, {"EL-000001", "Bennani", "10,00 DH"}},
        {2, {"EL-000002", "alaoui", "30,00 DH"}},
        {3, {"EL-000003", "Chraibi", "20,00 DH"}},
    });
    // No sort is asked for again: the order comes from the new amounts, 10 for Bennani, 20 for
    // Chraibi and 30 for alaoui. Keys kept from the first fill would leave alaoui first.
    EXPECT_EQ(column(1), (QStringList{"Bennani", "Chraibi", "alaoui"}));
    table.search()->setText(QStringLiteral("30,00"));  // the filter reads the new texts too
    EXPECT_EQ(column(1), QStringList{"alaoui"});
}

// The direction marks are added when the table is filled, since they are still there once French
// is back. The group name gets U+202A before it and U+202C after it, while the plain code gets
// none. The export gives the name without the marks, so code that needs the bare text must not
// take it from the display role.
TEST_F(ToolkitTable, InArabicAGroupNameIsKeptLeftToRight) {
    i18n::set_language(QStringLiteral("ar"));
    table.set_rows({{1, {"Groupe Maths 1", "EL-1"}}});
    i18n::set_language(QStringLiteral("fr"));
    EXPECT_EQ(table.model()->index(0, 0).data().toString(), QStringLiteral("\u202AGroupe Maths 1\u202C"));
    EXPECT_EQ(table.model()->index(0, 1).data().toString(), QStringLiteral("EL-1"));
    EXPECT_EQ(table.rows_for_export().second.front().front(), QStringLiteral("Groupe Maths 1"));
}

TEST_F(ToolkitTable, AmountsSortByValueNotAlphabetically) {
    fill();
    // Compared as text, "12 000" would come before "4 500" and "950", so Chraibi would lead
    // instead of closing the list.
    sort_by(2, Qt::AscendingOrder);
    EXPECT_EQ(column(1), (QStringList{"alaoui", "Bennani", "Chraibi"}));
    // By character code the lower-case alaoui would come after both capitalised names.
    sort_by(1, Qt::AscendingOrder);  // case-folded names
    EXPECT_EQ(column(1), (QStringList{"alaoui", "Bennani", "Chraibi"}));
    sort_by(1, Qt::DescendingOrder);
    EXPECT_EQ(column(1), (QStringList{"Chraibi", "Bennani", "alaoui"}));
}

// As shown, "01/04/2024" would be the smallest text. The key puts the year first, so "2023-12-28"
// comes before "2024-03-05" and "2024-04-01".
TEST_F(ToolkitTable, DatesSortChronologically) {
    DataTable dates({QStringLiteral("Date")});
    dates.set_rows({{1, {"05/03/2024"}}, {2, {"28/12/2023"}}, {3, {"01/04/2024"}}});
    dates.view()->sortByColumn(0, Qt::AscendingOrder);
    QStringList shown;
    for (int r = 0; r < 3; ++r) shown << dates.proxy()->index(r, 0).data().toString();
    EXPECT_EQ(shown, (QStringList{"28/12/2023", "05/03/2024", "01/04/2024"}));
}

TEST_F(ToolkitTable, WithoutASortColumnRowsKeepTheirOrder) {
    fill();
    // The codes happen to ascend in fill order, so the rows alone cannot tell an unsorted table
    // from one sorted by code. The section -1, Qt's value for no sort column, does.
    EXPECT_EQ(table.view()->horizontalHeader()->sortIndicatorSection(), -1);
    EXPECT_EQ(column(0), (QStringList{"EL-000001", "EL-000002", "EL-000003"}));
}

TEST_F(ToolkitTable, TheSortChosenByTheUserSurvivesARefill) {
    fill();
    sort_by(2, Qt::DescendingOrder);
    fill();
    // The second fill passes the rows in their original order, so the descending amounts 12000,
    // 4500 and 950 show that the sort was applied again.
    EXPECT_EQ(column(1), (QStringList{"Chraibi", "Bennani", "alaoui"}));
    EXPECT_EQ(table.view()->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(table.view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(ToolkitTable, TheNoticeShowsOverAnEmptyListOnly) {
    table.show();
    // isHidden() reads the notice's own flag, whatever the state of its parents. A table not yet
    // filled has no rows either, but it does not claim that there is no result.
    EXPECT_TRUE(table.empty_notice()->isHidden());  // never filled
    table.set_rows({});
    EXPECT_FALSE(table.empty_notice()->isHidden());
    // The notice has to cover the viewport exactly, whose size is settled by the layout that
    // show() brings about.
    EXPECT_EQ(table.empty_notice()->geometry(), table.view()->viewport()->rect());
    EXPECT_EQ(table.empty_notice()->text(), i18n::tr("common.no_result"));
    fill();
    EXPECT_TRUE(table.empty_notice()->isHidden());
    table.search()->setText(QStringLiteral("zzz"));
    // Rows exist but the filter hides them all: the notice depends on the rows shown, not on the
    // rows held.
    EXPECT_FALSE(table.empty_notice()->isHidden());
    table.search()->clear();
    EXPECT_TRUE(table.empty_notice()->isHidden());
}

TEST_F(ToolkitTable, TheFilterMatchesAnyColumnIgnoringCase) {
    fill();
    EXPECT_EQ(table.search()->placeholderText(), i18n::tr("common.filter_table"));
    table.search()->setText(QStringLiteral("CHRAI"));
    EXPECT_EQ(column(0), QStringList{"EL-000003"});
    // The text is found in the amount column, whereas "CHRAI" was found in the names; one match in
    // a row is enough to keep it.
    table.search()->setText(QStringLiteral("950"));
    EXPECT_EQ(column(0), QStringList{"EL-000002"});
    // Read as a pattern this would match all three codes. Read literally it matches none, because
    // no cell holds an asterisk.
    table.search()->setText(QStringLiteral("EL-*"));  // a plain substring, no wildcard
    EXPECT_EQ(table.proxy()->rowCount(), 0);
    fill();  // the filter stays in force over a refill
    EXPECT_EQ(table.proxy()->rowCount(), 0);
}

TEST_F(ToolkitTable, TheCurrentRecordStaysCurrentAcrossARefill) {
    fill();
    table.select_id(2);
    EXPECT_EQ(table.selected_id(), QVariant(2LL));
    // The new rows change the order and the texts of record 2. The identifier is what ties it to
    // the earlier selection.
    table.set_rows({{3, {"EL-000003", "Chraibi", "1,00 DH"}}, {2, {"EL-000002", "Alaoui", "2,00 DH"}}});
    EXPECT_EQ(table.selected_id(), QVariant(2LL));
    EXPECT_EQ(table.view()->currentIndex().row(), 1);
    // Qt keeps the current index and the selection apart, so a refill has to restore both.
    EXPECT_TRUE(table.view()->selectionModel()->isRowSelected(1, {}));

    table.set_rows({{3, {"EL-000003", "Chraibi", "1,00 DH"}}});  // record gone
    // When the record is gone no neighbour takes its place. An invalid QVariant is how selected_id
    // reports that nothing is current.
    EXPECT_FALSE(table.selected_id().isValid());

    fill();
    table.select_id(1);
    // All three codes contain "EL-", so the filter hides nothing yet and record 1 stays current.
    table.search()->setText(QStringLiteral("EL-"));
    EXPECT_EQ(table.selected_id(), QVariant(1LL));
    // The record's new texts no longer match the filter: it is hidden, so nothing is current.
    table.set_rows({{1, {"X-1", "Bennani", "1,00 DH"}}, {3, {"EL-000003", "Chraibi", "1,00 DH"}}});
    EXPECT_FALSE(table.selected_id().isValid());
}

TEST_F(ToolkitTable, SelectIdPicksTheUpperShownRowAndIgnoresUnknownIdentifiers) {
    table.set_rows({{5, {"B", "x"}}, {5, {"A", "y"}}});
    sort_by(0, Qt::AscendingOrder);
    // Both rows have identifier 5. "B" comes first in the model but "A" is first on screen, and
    // the screen order decides.
    table.select_id(5);
    EXPECT_EQ(table.view()->currentIndex().row(), 0);
    EXPECT_EQ(table.proxy()->index(0, 0).data().toString(), QStringLiteral("A"));
    // An unknown identifier leaves the current row as it was; it does not clear it.
    table.select_id(99);
    EXPECT_EQ(table.view()->currentIndex().row(), 0);
}

TEST_F(ToolkitTable, ARowWithFewerValuesHasEmptyCellsWithoutIdentifier) {
    table.set_rows({{4, {"EL-000004"}}});
    table.view()->setCurrentIndex(table.proxy()->index(0, 2));
    // selected_id reads the identifier from the current cell, not from the row. The third cell got
    // no value and so has none, although the row was given identifier 4.
    EXPECT_FALSE(table.selected_id().isValid());
    // Export rows are padded with empty texts up to the number of columns, so they line up with
    // the titles.
    EXPECT_EQ(table.rows_for_export().second.front(), (QStringList{"EL-000004", "", ""}));
}

TEST_F(ToolkitTable, ExportsTheShownRowsInTheOrderShownWithTheCurrentTitles) {
    fill();
    sort_by(2, Qt::DescendingOrder);
    table.search()->setText(QStringLiteral("a"));  // Bennani, alaoui, Chraibi all hold an "a"
    // The titles are changed after the fill, so the export must read them from the model when
    // called, not from those given at construction.
    table.model()->setHorizontalHeaderLabels(
        {QStringLiteral("Code"), QStringLiteral("Élève"), QStringLiteral("Total")});
    const auto [titles, rows] = table.rows_for_export();
    EXPECT_EQ(titles, (QStringList{"Code", "Élève", "Total"}));
    // Stops the test here if the count is wrong, since the next lines index into the rows.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1], QStringLiteral("Chraibi"));
    EXPECT_EQ(rows[2][1], QStringLiteral("alaoui"));
    table.search()->setText(QStringLiteral("ben"));
    EXPECT_EQ(table.rows_for_export().second.size(), 1u);
}

TEST_F(ToolkitTable, IsReadOnlyAndSelectsWholeRows) {
    EXPECT_EQ(table.view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table.view()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table.view()->selectionMode(), QAbstractItemView::SingleSelection);
    // The table has not been shown, so isVisible() would be false in any case. isVisibleTo asks
    // whether the header would show if the table did.
    EXPECT_FALSE(table.view()->verticalHeader()->isVisibleTo(&table));
    // The third argument turns the filter box off; search() is then null, so callers must check it
    // before use.
    DataTable bare({QStringLiteral("A")}, nullptr, false);
    EXPECT_EQ(bare.search(), nullptr);
}

// A screen reader that walks the table's children must not be handed every cell of a list of
// thousands of rows; every cell stays reachable through the table (by row and column, and by the
// child numbers the view uses when it announces the current cell), with its column's title.
TEST_F(ToolkitTable, ALongListDoesNotHandEveryCellToAssistiveTechnology) {
    std::vector<TableRow> rows;
    for (int r = 0; r < 5000; ++r)
        rows.push_back({r + 1, {QStringLiteral("EL-%1").arg(r), QStringLiteral("Nom %1").arg(r), r}});
    table.set_rows(std::move(rows));
    // Identifiers start at 1 and rows at 0, so identifier 4322 is row 4321 in the checks below.
    table.select_id(4322);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(table.view());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Table);
    // Counting titles and row headers, the full grid would be (5000 + 1) * (3 + 1) = 20004
    // children.
    EXPECT_LT(iface->childCount(), 1000);
    QAccessibleTableInterface* grid = iface->tableInterface();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 5000);
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->selectedRows(), QList<int>{4321});

    QAccessibleInterface* cell = grid->cellAt(4321, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("Nom 4321"));
    ASSERT_NE(cell->tableCellInterface(), nullptr);
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 4321);
    EXPECT_TRUE(cell->tableCellInterface()->isSelected());
    const auto titles = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.front()->text(QAccessible::Name), QStringLiteral("Nom"));
    EXPECT_EQ(cell->parent(), iface);

    // The view announces the current cell by its child number: one row of titles first, and one
    // leading column for the row headers.
    QAccessibleEvent focus(table.view(), QAccessible::Focus);
    // With 4 children to a row, the title row and the 4321 rows above take 4322 * 4 = 17288.
    // Adding column 1 and the leading header column gives 17290. That is beyond childCount(), yet
    // it must still lead to the cell.
    focus.setChild((4321 + 1) * (3 + 1) + 1 + 1);
    EXPECT_EQ(focus.accessibleInterface(), cell);
    EXPECT_EQ(iface->indexOfChild(cell), focus.child());

    // A refill shows the new texts through the same table.
    std::vector<TableRow> fewer;
    for (int r = 0; r < 10; ++r)
        fewer.push_back({r + 1, {QStringLiteral("X"), QStringLiteral("Autre %1").arg(r), r}});
    table.set_rows(std::move(fewer));
    // The grid pointer dates from before the refill and has to stay usable. The cell is fetched
    // anew, as the old one stood for row 4321, which no longer exists.
    ASSERT_NE(grid->cellAt(3, 1), nullptr);
    EXPECT_EQ(grid->cellAt(3, 1)->text(QAccessible::Name), QStringLiteral("Autre 3"));
    // A short list does report its full grid, here 11 * 4 = 44 children. The reduced count is for
    // long lists.
    EXPECT_EQ(iface->childCount(), (10 + 1) * (3 + 1));
}

}  // namespace

namespace {

// Columns are sized from their titles and their longest texts, wherever those rows stand: one long
// name deep in a long list widens its column as much as sizing over every row would.
TEST(ToolkitDataTable, ColumnsFitTheirLongestTextsAndTitlesWhereverTheyStand) {
    DataTable table(
        {QStringLiteral("Code"), QStringLiteral("Un titre de colonne plus long"), QStringLiteral("Nom")});
    table.resize(900, 400);
    table.show();
    std::vector<TableRow> rows;
    for (int r = 0; r < 3000; ++r)
        rows.emplace_back(
            r, std::vector<Value>{
                   QStringLiteral("EL-%1").arg(r, 6, 10, QLatin1Char('0')), QStringLiteral("x"),
                   r == 2718 ? QStringLiteral("Bennani El Idrissi Fatima-Zahra") : QStringLiteral("Ali")});
    table.set_rows(rows);
    auto* header = table.view()->horizontalHeader();
    // The last column is left out because it stretches to fill the view, so its width says nothing
    // about its texts.
    for (int c = 0; c < 2; ++c) {
        // The expected width is worked out the slow way, from the title and then all 3,000 cells,
        // and must match the header exactly.
        int widest = header->sectionSizeHint(c);
        for (int r = 0; r < 3000; ++r)
            widest = std::max(widest, table.view()->sizeHintForIndex(table.proxy()->index(r, c)).width() + 1);
        EXPECT_EQ(header->sectionSize(c), widest) << c;
    }
    // The long name among 3,000 short ones counts: its column is wider than the codes'.
    table.view()->horizontalHeader()->setStretchLastSection(false);
    // Filled again now that stretching is off, so the last column takes the width its texts ask
    // for.
    table.set_rows(rows);
    EXPECT_GT(header->sectionSize(2), header->sectionSize(0));
}

}  // namespace
