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

namespace {

// Cells measured per column when the rows change (the longest texts it holds).
constexpr int kMeasuredCells = 12;

}  // namespace

DataTable::DataTable(const QStringList& titles, QWidget* parent, bool with_search)
    : QWidget(parent), headers(titles) {
    model = new TableModel(headers, this);
    proxy = new TableProxy(model, this);

    // Its own class, described to screen readers without a child per cell (see TableAccessible).
    install_table_accessibility();
    view = new TableView;
    view->setHorizontalHeader(new SortHeader(view));
    view->setModel(proxy);
    // Each cell's text laid out once while it shows unchanged, not on every paint.
    new CellPainter(view);
    // No sort column at first: the rows keep the order in which they were given.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->setSortingEnabled(true);
    view->setAlternatingRowColors(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setMinimumHeight(118);
    view->setWordWrap(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(32);
    columns_ = new ColumnShare(view, *model, *proxy);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (with_search) {
        search = new QLineEdit;
        search->setPlaceholderText(i18n::tr("common.filter_table"));
        search->setClearButtonEnabled(true);
        connect(search, &QLineEdit::textChanged, proxy, &TableProxy::set_filter_text);
        layout->addWidget(search);
    }
    layout->addWidget(view);

    empty = new QLabel(i18n::tr("common.no_result"), view->viewport());
    empty->setObjectName(QStringLiteral("Empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    empty->hide();
    view->viewport()->installEventFilter(this);
    connect(proxy, &QAbstractItemModel::rowsInserted, this, &DataTable::_update_empty);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, &DataTable::_update_empty);
    connect(proxy, &QAbstractItemModel::modelReset, this, &DataTable::_update_empty);
    connect(proxy, &QAbstractItemModel::layoutChanged, this, &DataTable::_update_empty);
}

void DataTable::set_rows(const std::vector<TableRow>& rows) {
    refill([&] { model->set_rows(rows); });
}

void DataTable::set_rows(std::vector<TableRow>&& rows) {
    refill([&] { model->set_rows(std::move(rows)); });
}

void DataTable::set_texts(std::size_t rows, const TableModel::RowWriter& write) {
    refill([&] { model->set_texts(rows, write); });
}

void DataTable::set_source(std::unique_ptr<const TableSource> source) {
    refill([&] { model->set_source(std::move(source)); });
}

void DataTable::refill(const std::function<void()>& fill) {
    const QVariant current = selected_id();
    view->setUpdatesEnabled(false);
    {
        // Repainting comes back whatever happens below.
        struct Repaint {
            QTableView* v;
            ~Repaint() { v->setUpdatesEnabled(true); }
        } repaint{view};
        // One model reset; the proxy then sorts once by the column chosen, if any.
        fill();
        // Each column from its title and its longest texts (a dozen cells measured per column,
        // however many rows the list holds), sized once within the list's width.
        columns_->fitted(longest_text_widths(view, *model, kMeasuredCells));
    }
    _update_empty();
    if (current.isValid()) select_id(current);
}

QVariant DataTable::selected_id() const {
    const QModelIndex index = view->currentIndex();
    if (!index.isValid()) return {};
    return proxy->data(index, ID_ROLE);
}

QString DataTable::selected_text(int column) const {
    const QModelIndex index = view->currentIndex();
    if (!index.isValid()) return {};
    return i18n::strip_bidi(proxy->data(index.siblingAtColumn(column), Qt::DisplayRole).toString());
}

void DataTable::select_id(const QVariant& rid) {
    // The upper shown row among the records' rows.
    QModelIndex upper;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->id(r) != rid) continue;
        const QModelIndex shown = proxy->mapFromSource(model->index(r, 0));
        if (shown.isValid() && (!upper.isValid() || shown.row() < upper.row())) upper = shown;
    }
    if (!upper.isValid()) return;
    view->selectionModel()->setCurrentIndex(upper,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(upper);
}

std::pair<QStringList, std::vector<QStringList>> DataTable::rows_for_export() const {
    auto shown = shown_texts();
    strip_texts(shown.second);
    return shown;
}

std::pair<QStringList, std::vector<QStringList>> DataTable::shown_texts() const {
    std::vector<QStringList> rows;
    const int count = proxy->rowCount(), columns = model->columnCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        const int source = proxy->mapToSource(proxy->index(r, 0)).row();
        QStringList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const QString* text = model->text(source, c);
            cells << (text ? *text : QString());
        }
        rows.push_back(std::move(cells));
    }
    QStringList titles;
    for (int c = 0; c < columns; ++c) titles << model->headerData(c, Qt::Horizontal).toString();
    return {titles, rows};
}

void DataTable::strip_texts(std::vector<QStringList>& rows) {
    for (QStringList& row : rows)
        for (QString& text : row) text = i18n::strip_bidi(text);
}

bool DataTable::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() == QEvent::Resize && obj == view->viewport())
        empty->setGeometry(view->viewport()->rect());
    return false;
}

void DataTable::_update_empty() {
    empty->setGeometry(view->viewport()->rect());
    empty->setVisible(proxy->rowCount() == 0);
}

}  // namespace darsova::ui::components
