#pragma once
// What assistive technology (screen readers over AT-SPI) is shown of the shared table. Qt's own
// description of a table lists every cell as a child, so a reader that walks the children of a
// list of thousands of rows asks for each cell in turn, one bus round trip each (tens of thousands
// of round trips for five thousand rows of nine columns). Here the table lists as children only
// its column titles and its first rows; every cell stays reachable by row and column through the
// table interface, the current cell is announced as before, and each cell gives its column's title.
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTableView>

namespace darsova::ui::components {

// The view of the shared table: its own class so that the table's accessible description applies
// to it alone.
class TableView : public QTableView {
    Q_OBJECT
  public:
    using QTableView::QTableView;
};

// Installs, once, the factory that describes every TableView with TableAccessible.
void install_table_accessibility();

// The view as a table: children numbered as Qt's view numbers them when it announces a cell (the
// row of column titles first, then each row, each led by its row header cell), so the view's own
// focus and selection events name the right cell. Only the titles and the first WALKED_ROWS rows
// are counted as children; further rows are left out of a walk (not out of the table).
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    static constexpr int WALKED_ROWS = 100;

    explicit TableAccessible(QTableView* view);
    ~TableAccessible() override;

    void* interface_cast(QAccessible::InterfaceType t) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    QTableView* view() const;
    // The cell at a row and column, row -1 for a column title and column -1 for a row header; made
    // on first use and kept until the rows change.
    QAccessibleInterface* cell(int row, int column) const;

  private:
    void forget_cells();

    mutable QHash<quint64, QAccessible::Id> cells_;
};

}  // namespace darsova::ui::components
