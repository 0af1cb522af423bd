/*
 * Describes the table to assistive technology with one object for the view and one for each cell
 * that is asked for. Qt gets a TableAccessible from table_factory, and its lookups by child
 * number, screen position, focus, selection or row and column end in cell(). Cells are shared
 * through the ids in cells_ and store no text, just the view and two numbers, where -1 stands for
 * a header. install_table_accessibility has to run before a view is first described, because Qt
 * keeps the description it made for an object.
 */
#include "darsova/ui/components/data_table_accessible.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>

namespace darsova::ui::components {

namespace {

// One cell of the table, a column title (row -1) or a row header (column -1), read from the view's
// model each time it is asked, so that a cell kept by a reader never shows another row's text
// beyond what the rows now hold.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    CellAccessible(QTableView* view, int row, int column) : view_(view), row_(row), column_(column) {}

    // Checked against the model's present size, so a cell kept after the rows shrank turns
    // invalid: row 7 fails once 7 rows are left. -1 passes, as it names a header.
    bool isValid() const override {
        if (!view_ || !view_->model()) return false;
        const QAbstractItemModel* m = view_->model();
        return row_ >= -1 && column_ >= -1 && row_ < m->rowCount() && column_ < m->columnCount();
    }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        const QAbstractItemModel* m = view_->model();
        if (row_ == -1) return column_ == -1 ? QString() : m->headerData(column_, Qt::Horizontal).toString();
        if (column_ == -1) return m->headerData(row_, Qt::Vertical).toString();
        const QModelIndex index = m->index(row_, column_);
        // A model can supply a separate text to be spoken. A valid but empty one is still used;
        // the displayed text serves when this role gives an invalid QVariant.
        const QVariant spoken = index.data(Qt::AccessibleTextRole);
        return spoken.isValid() ? spoken.toString() : index.data(Qt::DisplayRole).toString();
    }

    QAccessible::Role role() const override {
        if (row_ == -1) return QAccessible::ColumnHeader;
        if (column_ == -1) return QAccessible::RowHeader;
        return QAccessible::Cell;
    }

    QRect rect() const override {
        if (!isValid()) return {};
        if (row_ == -1 || column_ == -1) {
            // A title is measured along the horizontal header by its column, a row header along
            // the vertical one by its row. The corner gives section -1 and so an empty rectangle,
            // as a hidden header does.
            QHeaderView* header = row_ == -1 ? view_->horizontalHeader() : view_->verticalHeader();
            const int section = row_ == -1 ? column_ : row_;
            if (section < 0 || header->isHidden()) return {};
            const QRect r = header->orientation() == Qt::Horizontal
                                ? QRect(header->sectionViewportPosition(section), 0,
                                        header->sectionSize(section), header->height())
                                : QRect(0, header->sectionViewportPosition(section), header->width(),
                                        header->sectionSize(section));
            // Section positions count from the header's own viewport and already include
            // scrolling, so that viewport does the mapping to the screen, not the table's.
            return QRect(header->viewport()->mapToGlobal(r.topLeft()), r.size());
        }
        const QRect r = view_->visualRect(view_->model()->index(row_, column_));
        return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        if (row_ == -1 || column_ == -1) {
            const QHeaderView* header = row_ == -1 ? view_->horizontalHeader() : view_->verticalHeader();
            st.invisible = header->isHidden();
            return st;
        }
        const QModelIndex index = view_->model()->index(row_, column_);
        const QRect shown = view_->visualRect(index);
        if (!shown.intersects(view_->viewport()->rect())) {
            st.invisible = true;
            st.offscreen = true;
        }
        st.selectable = true;
        st.focusable = true;
        st.selected = isSelected();
        // Both tests are needed: the view keeps its current index while another widget has the
        // focus.
        st.focused = view_->hasFocus() && view_->currentIndex() == index;
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override {
        if (!isValid() || row_ < 0 || column_ < 0 || !view_->selectionModel()) return false;
        return view_->selectionModel()->isSelected(view_->model()->index(row_, column_));
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        const auto* t = owner();
        if (!t || column_ < 0 || view_->horizontalHeader()->isHidden()) return {};
        return {t->cell(-1, column_)};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        const auto* t = owner();
        if (!t || row_ < 0 || view_->verticalHeader()->isHidden()) return {};
        return {t->cell(row_, -1)};
    }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    // Looks the table up through Qt instead of keeping a pointer, so a cell whose view is gone, or
    // is described by another class, finds none and returns no headers.
    const TableAccessible* owner() const {
        if (!view_) return nullptr;
        return dynamic_cast<const TableAccessible*>(QAccessible::queryAccessibleInterface(view_));
    }

    QPointer<QTableView> view_;
    int row_;
    int column_;
};

QAccessibleInterface* table_factory(const QString& class_name, QObject* object) {
    // Qt asks for an object's own class name first and then for those of its base classes, so this
    // exact match leaves a plain QTableView to its usual description; nullptr passes the question
    // on.
    if (class_name != QLatin1String(TableView::staticMetaObject.className())) return nullptr;
    if (auto* view = qobject_cast<TableView*>(object)) return new TableAccessible(view);
    return nullptr;
}

}  // namespace

void install_table_accessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(table_factory);
        return true;
    }();
    (void)installed;
}

// ---- TableAccessible ------------------------------------------------------------------------

TableAccessible::TableAccessible(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}

// The cells live in Qt's registry and have no QObject behind them whose end would remove them, so
// they would outlive the table if not deleted here.
TableAccessible::~TableAccessible() {
    forget_cells();
}

QTableView* TableAccessible::view() const {
    return qobject_cast<QTableView*>(object());
}

void* TableAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface* TableAccessible::cell(int row, int column) const {
    // Adding 1 turns -1 into 0, so headers get keys of their own: the title of column 0 has key 1,
    // the header of row 0 has key 4294967296.
    const quint64 key = (quint64(quint32(row + 1)) << 32) | quint32(column + 1);
    if (const auto found = cells_.constFind(key); found != cells_.constEnd()) {
        // The id is looked up again because the interface behind it may have been deleted
        // meanwhile; a new cell then replaces the entry.
        if (QAccessibleInterface* kept = QAccessible::accessibleInterface(*found)) return kept;
    }
    auto* made = new CellAccessible(view(), row, column);
    cells_.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

void TableAccessible::forget_cells() {
    for (const QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
}

int TableAccessible::rowCount() const {
    const QTableView* v = view();
    return v && v->model() ? v->model()->rowCount() : 0;
}

int TableAccessible::columnCount() const {
    const QTableView* v = view();
    return v && v->model() ? v->model()->columnCount() : 0;
}

// The titles' row and the first rows only: a reader walking the children of a long list would
// otherwise ask for every cell. The other rows are reached by row and column (cellAt), and the
// current cell is announced by the view whatever its row.
int TableAccessible::childCount() const {
    // With 9 columns and 5000 rows this is 10 * (1 + 100) = 1010; with no rows the titles' row
    // still counts.
    return (columnCount() + 1) * (1 + std::min(rowCount(), WALKED_ROWS));
}

QAccessibleInterface* TableAccessible::child(int index) const {
    // The reverse of indexOfChild. With 9 columns the width is 10: index 0 is the corner, index 10
    // the header of row 0, and index 25 gives row 25 / 10 - 1 = 1 and column 25 % 10 - 1 = 4.
    // Without columns the width is still 1, so the division holds.
    const int width = columnCount() + 1;
    if (index < 0 || !view()) return nullptr;
    const int row = index / width - 1;
    const int column = index % width - 1;
    // The limit is the real row count, not WALKED_ROWS, so an index the view announces for a far
    // row still finds its cell.
    if (row >= rowCount()) return nullptr;
    return cell(row, column);
}

int TableAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child) return -1;
    const QAccessibleTableCellInterface* c = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (!c || c->table() != this) return -1;
    // Row 1, column 4 of 9 columns gives 2 * 10 + 4 + 1 = 25. Rows past WALKED_ROWS are numbered
    // too, so the result can exceed childCount().
    return (c->rowIndex() + 1) * (columnCount() + 1) + c->columnIndex() + 1;
}

QAccessibleInterface* TableAccessible::childAt(int x, int y) const {
    QTableView* v = view();
    if (!v) return nullptr;
    const QPoint global(x, y);
    const QHeaderView* titles = v->horizontalHeader();
    // The titles are tried first because they lie outside the viewport that indexAt searches.
    if (titles->isVisible() && titles->rect().contains(titles->mapFromGlobal(global))) {
        const int column = titles->logicalIndexAt(titles->viewport()->mapFromGlobal(global));
        // Past the last title logicalIndexAt gives -1, which cell() would take for the corner.
        return column >= 0 ? cell(-1, column) : nullptr;
    }
    const QModelIndex index = v->indexAt(v->viewport()->mapFromGlobal(global));
    return index.isValid() ? cell(index.row(), index.column()) : nullptr;
}

QAccessibleInterface* TableAccessible::focusChild() const {
    const QTableView* v = view();
    if (!v) return nullptr;
    const QModelIndex current = v->currentIndex();
    return current.isValid() ? cell(current.row(), current.column()) : nullptr;
}

QAccessibleInterface* TableAccessible::cellAt(int row, int column) const {
    // Headers are not reached this way: cell() does no range check and would hand one out for -1.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
    return cell(row, column);
}

int TableAccessible::selectedCellCount() const {
    const QTableView* v = view();
    return v && v->selectionModel() ? static_cast<int>(v->selectionModel()->selectedIndexes().size()) : 0;
}

QList<QAccessibleInterface*> TableAccessible::selectedCells() const {
    QList<QAccessibleInterface*> out;
    const QTableView* v = view();
    if (!v || !v->selectionModel()) return out;
    for (const QModelIndex& index : v->selectionModel()->selectedIndexes())
        out << cell(index.row(), index.column());
    return out;
}

QString TableAccessible::columnDescription(int column) const {
    const QTableView* v = view();
    return v && v->model() ? v->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

QString TableAccessible::rowDescription(int row) const {
    const QTableView* v = view();
    return v && v->model() ? v->model()->headerData(row, Qt::Vertical).toString() : QString();
}

int TableAccessible::selectedColumnCount() const {
    return static_cast<int>(selectedColumns().size());
}

int TableAccessible::selectedRowCount() const {
    return static_cast<int>(selectedRows().size());
}

QList<int> TableAccessible::selectedColumns() const {
    QList<int> out;
    const QTableView* v = view();
    if (!v || !v->selectionModel()) return out;
    // The selection model lists a column here when it is selected in every row, so with whole rows
    // selected this stays empty until all rows are.
    for (const QModelIndex& index : v->selectionModel()->selectedColumns()) out << index.column();
    return out;
}

QList<int> TableAccessible::selectedRows() const {
    QList<int> out;
    const QTableView* v = view();
    if (!v || !v->selectionModel()) return out;
    for (const QModelIndex& index : v->selectionModel()->selectedRows()) out << index.row();
    // The selection model promises no row order; rows listed as 7, 2 leave here as 2, 7.
    std::sort(out.begin(), out.end());
    return out;
}

bool TableAccessible::isColumnSelected(int column) const {
    const QTableView* v = view();
    return v && v->selectionModel() && v->selectionModel()->isColumnSelected(column, QModelIndex());
}

bool TableAccessible::isRowSelected(int row) const {
    const QTableView* v = view();
    return v && v->selectionModel() && v->selectionModel()->isRowSelected(row, QModelIndex());
}

// Whole rows only: the shared table selects rows.
bool TableAccessible::selectRow(int row) {
    QTableView* v = view();
    if (!v || row < 0 || row >= rowCount()) return false;
    v->selectRow(row);
    return true;
}

bool TableAccessible::selectColumn(int) {
    return false;
}

bool TableAccessible::unselectRow(int row) {
    QTableView* v = view();
    if (!v || !v->selectionModel() || row < 0 || row >= rowCount()) return false;
    // The index names column 0 alone; the Rows flag widens the deselection to the whole row, while
    // other rows keep their selection.
    v->selectionModel()->select(v->model()->index(row, 0),
                                QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

bool TableAccessible::unselectColumn(int) {
    return false;
}

// Rows come and go only by whole refills, sorts and filters: the cells made so far are dropped and
// made again on demand rather than renumbered one by one.
void TableAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
    // The kind of change is not looked at, so titles are dropped too; a cell asked for afterwards
    // gets a new id.
    forget_cells();
}

}  // namespace darsova::ui::components
