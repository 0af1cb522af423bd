/*
 * Builds a list widget in which TableModel holds the rows, TableProxy filters and sorts them for
 * the view, and ColumnShare sizes the columns. Every setter of rows goes through refill, which
 * keeps the selected record across the model's reset. Indexes taken from the view are the proxy's,
 * while the model's texts and ids go by source row, so code that crosses between them must map.
 */
#include "darsova/ui/components/data_table.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/cell_painter.h"
#include "darsova/ui/components/column_fit.h"
#include "darsova/ui/components/column_share.h"
#include "darsova/ui/components/data_table_accessible.h"

namespace darsova::ui::components {

DataTable::DataTable(const QStringList& titles, QWidget* parent, bool with_search)
    : QWidget(parent), headers(titles) {
    model_ = new TableModel(headers, this);
    proxy_ = new TableProxy(model_, this);

    // Its own class, described to screen readers without a child per cell (see TableAccessible).
    install_table_accessibility();
    view_ = new TableView;
    // The header is replaced before anything is set on it or ColumnShare connects to it; settings
    // made earlier would stay with the old one.
    view_->setHorizontalHeader(new SortHeader(view_));
    view_->setModel(proxy_);
    // Each cell's text laid out once while it shows unchanged, not on every paint.
    new CellPainter(view_);
    // No sort column at first: the rows keep the order in which they were given.
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Enabling sorting sorts at once by the header's indicator, so that must already be -1.
    view_->setSortingEnabled(true);
    view_->setAlternatingRowColors(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setMinimumHeight(118);
    view_->setWordWrap(false);
    // Interactive sections accept the widths ColumnShare sets through resizeSection; when these
    // total less than the viewport, the last section fills the rest.
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setDefaultSectionSize(32);
    columns_ = new ColumnShare(view_, *model_, *proxy_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (with_search) {
        search_ = new QLineEdit;
        search_->setPlaceholderText(i18n::tr("common.filter_table"));
        search_->setClearButtonEnabled(true);
        connect(search_, &QLineEdit::textChanged, proxy_, &TableProxy::set_filter_text);
        layout->addWidget(search_);
    }
    layout->addWidget(view_);

    // The label lies over the viewport, outside any layout, so its geometry is set by hand in
    // eventFilter and _update_empty.
    empty_ = new QLabel(i18n::tr("common.no_result"), view_->viewport());
    empty_->setObjectName(QStringLiteral("Empty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    empty_->hide();
    view_->viewport()->installEventFilter(this);
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, &DataTable::_update_empty);
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, &DataTable::_update_empty);
    connect(proxy_, &QAbstractItemModel::modelReset, this, &DataTable::_update_empty);
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, &DataTable::_update_empty);
}

void DataTable::set_rows(const std::vector<TableRow>& rows) {
    refill([&] { model_->set_rows(rows); });
}

// Moving out of the captured rows works because refill calls the function once, before it returns.
void DataTable::set_rows(std::vector<TableRow>&& rows) {
    refill([&] { model_->set_rows(std::move(rows)); });
}

void DataTable::set_texts(std::size_t rows, const TableModel::RowWriter& write) {
    refill([&] { model_->set_texts(rows, write); });
}

void DataTable::set_source(std::unique_ptr<const TableSource> source) {
    refill([&] { model_->set_source(std::move(source)); });
}

void DataTable::refill(const std::function<void()>& fill) {
    // Read before the fill, since a reset drops the current index. The id is kept rather than the
    // row: a record that moves from row 3 to row 9 is found again.
    const QVariant current = selected_id();
    view_->setUpdatesEnabled(false);
    {
        // Repainting comes back whatever happens below.
        struct Repaint {
            QTableView* v;
            ~Repaint() { v->setUpdatesEnabled(true); }
        } repaint{view_};
        // One model_ reset; the proxy_ then sorts once by the column chosen, if any.
        fill();
        // Each column from its title and its longest texts (a dozen cells measured per column,
        // however many rows the list holds), sized once within the list's width.
        columns_->fitted();
    }
    _update_empty();
    if (current.isValid()) select_id(current);
}

// An invalid QVariant means no current row; refill relies on this to skip the reselection.
QVariant DataTable::selected_id() const {
    const QModelIndex index = view_->currentIndex();
    if (!index.isValid()) return {};
    return proxy_->data(index, ID_ROLE);
}

QString DataTable::selected_text(int column) const {
    const QModelIndex index = view_->currentIndex();
    if (!index.isValid()) return {};
    return i18n::strip_bidi(proxy_->data(index.siblingAtColumn(column), Qt::DisplayRole).toString());
}

void DataTable::select_id(const QVariant& rid) {
    // The upper shown row among the records' rows.
    QModelIndex upper;
    // Several rows may carry the same id, so the walk doesn't stop at the first match. If source
    // rows 2 and 5 match and show at 7 and 1, row 5 wins. Rows filtered out map to an invalid
    // index.
    for (int r = 0; r < model_->rowCount(); ++r) {
        if (model_->id(r) != rid) continue;
        const QModelIndex shown = proxy_->mapFromSource(model_->index(r, 0));
        if (shown.isValid() && (!upper.isValid() || shown.row() < upper.row())) upper = shown;
    }
    // With no matching row on show, the selection stays as it was.
    if (!upper.isValid()) return;
    view_->selectionModel()->setCurrentIndex(upper,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(upper);
}

std::pair<QStringList, std::vector<QStringList>> DataTable::rows_for_export() const {
    auto shown = shown_texts();
    strip_texts(shown.second);
    return shown;
}

// Gives the rows that pass the filter, in the order shown, but with all the model's columns,
// hidden ones included.
std::pair<QStringList, std::vector<QStringList>> DataTable::shown_texts() const {
    std::vector<QStringList> rows;
    const int count = proxy_->rowCount(), columns = model_->columnCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        const int source = proxy_->mapToSource(proxy_->index(r, 0)).row();
        QStringList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const QString* text = model_->text(source, c);
            // A missing text becomes an empty cell, so later cells stay under their titles.
            cells << (text ? *text : QString());
        }
        rows.push_back(std::move(cells));
    }
    QStringList titles;
    // Titles come from the model because ColumnShare may have put line breaks in the proxy's.
    for (int c = 0; c < columns; ++c) titles << model_->headerData(c, Qt::Horizontal).toString();
    return {titles, rows};
}

void DataTable::strip_texts(std::vector<QStringList>& rows) {
    for (QStringList& row : rows)
        for (QString& text : row) text = i18n::strip_bidi(text);
}

bool DataTable::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() == QEvent::Resize && obj == view_->viewport())
        empty_->setGeometry(view_->viewport()->rect());
    // The event is only observed; the viewport must still handle its own resize.
    return false;
}

void DataTable::_update_empty() {
    empty_->setGeometry(view_->viewport()->rect());
    // Counting the proxy's rows shows the message both for an empty list and for a filter that
    // matches nothing.
    empty_->setVisible(proxy_->rowCount() == 0);
}

}  // namespace darsova::ui::components
