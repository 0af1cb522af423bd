#include "darsova/ui/components/data_table.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <variant>

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"

namespace darsova::ui::components {

namespace {

// Full Unicode case folding (ß becomes ss), which QString::toCaseFolded does not do.
QString case_folded(const QString& s) {
    if (s.isEmpty()) return s;
    const auto* src = reinterpret_cast<const UChar*>(s.utf16());
    UErrorCode err = U_ZERO_ERROR;
    const int32_t needed =
        u_strFoldCase(nullptr, 0, src, static_cast<int32_t>(s.size()), U_FOLD_CASE_DEFAULT, &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return s.toCaseFolded();
    QString out(needed, Qt::Uninitialized);
    err = U_ZERO_ERROR;
    u_strFoldCase(reinterpret_cast<UChar*>(out.data()), needed, src, static_cast<int32_t>(s.size()),
                  U_FOLD_CASE_DEFAULT, &err);
    if (U_FAILURE(err)) return s.toCaseFolded();
    return out;
}

// A number read from the digits (of any script), points, commas and minus signs left in a text;
// the comma counts as a decimal point.
std::optional<double> read_number(const QString& s) {
    QString ascii;
    ascii.reserve(s.size());
    for (const QChar c : s) {
        if (c.isDigit())
            ascii += QChar(u'0' + c.digitValue());
        else if (c == u'.' || c == u',')
            ascii += u'.';
        else if (c == u'-')
            ascii += c;
    }
    bool ok = false;
    const double v = ascii.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString cell_text(const i18n::Value& v) {
    return v.is_none() ? QString() : v.text();
}

}  // namespace

QVariant sort_key(const i18n::Value& v) {
    const auto& var = v.variant();
    if (const auto* i = std::get_if<long long>(&var)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&var)) return *d;
    if (const auto* dec = std::get_if<Decimal>(&var)) return dec->to_double();

    const QString s = i18n::strip_bidi(cell_text(v)).trimmed();

    static const QRegularExpression date(QStringLiteral(R"(^(\d{2})/(\d{2})/(\d{4}))"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    if (const auto m = date.match(s); m.hasMatch())
        return m.captured(3) + u'-' + m.captured(2) + u'-' + m.captured(1) + s.mid(10);

    static const QRegularExpression number(
        QStringLiteral(R"(^-?[\d\x{00a0} ]+(?:[.,]\d+)?(?:\s*(?:%|[A-Za-z€$£]{1,5}|[\x{0600}-\x{06FF}]+)"
                       R"((?: [\x{0600}-\x{06FF}]+)?))?$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!s.isEmpty() && number.match(s).hasMatch()) {
        if (const auto n = read_number(s)) return *n;
    }
    return case_folded(s);
}

DataTable::DataTable(const QStringList& titles, QWidget* parent, bool with_search)
    : QWidget(parent), headers(titles) {
    model = new QStandardItemModel(0, static_cast<int>(headers.size()), this);
    model->setHorizontalHeaderLabels(headers);

    proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(model);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy->setFilterKeyColumn(-1);
    proxy->setSortRole(SORT_ROLE);

    view = new QTableView;
    view->setModel(proxy);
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
    // Fitting a column measures at most this many rows, so long lists fill quickly.
    view->horizontalHeader()->setResizeContentsPrecision(150);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(32);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (with_search) {
        search = new QLineEdit;
        search->setPlaceholderText(i18n::tr("common.filter_table"));
        search->setClearButtonEnabled(true);
        connect(search, &QLineEdit::textChanged, proxy, &QSortFilterProxyModel::setFilterFixedString);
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
    const QVariant current = selected_id();
    view->setSortingEnabled(false);
    view->setUpdatesEnabled(false);
    {
        // Repainting comes back whatever happens below; the rest only after a complete fill.
        struct Repaint {
            QTableView* v;
            ~Repaint() { v->setUpdatesEnabled(true); }
        } repaint{view};

        model->removeRows(0, model->rowCount());
        std::vector<QList<QStandardItem*>> built;
        built.reserve(rows.size());
        for (const auto& row : rows) {
            QList<QStandardItem*> items;
            items.reserve(static_cast<qsizetype>(row.values.size()));
            for (const auto& value : row.values) {
                auto* item = new QStandardItem(value.is_none() ? QString() : i18n::bidi_cell(value.text()));
                item->setData(int(Qt::AlignCenter), Qt::TextAlignmentRole);
                item->setData(sort_key(value), SORT_ROLE);
                item->setData(row.id, ID_ROLE);
                items.append(item);
            }
            built.push_back(std::move(items));
        }
        for (auto& items : built) model->invisibleRootItem()->appendRow(items);
        view->setSortingEnabled(true);
        view->resizeColumnsToContents();
    }
    _update_empty();
    if (current.isValid()) select_id(current);
}

QVariant DataTable::selected_id() const {
    const QModelIndex index = view->currentIndex();
    if (!index.isValid()) return {};
    return proxy->data(index, ID_ROLE);
}

void DataTable::select_id(const QVariant& rid) {
    for (int r = 0; r < proxy->rowCount(); ++r) {
        const QModelIndex index = proxy->index(r, 0);
        if (proxy->data(index, ID_ROLE) == rid) {
            view->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->scrollTo(index);
            return;
        }
    }
}

std::pair<QStringList, std::vector<QStringList>> DataTable::rows_for_export() const {
    std::vector<QStringList> rows;
    rows.reserve(static_cast<std::size_t>(proxy->rowCount()));
    for (int r = 0; r < proxy->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < proxy->columnCount(); ++c)
            cells << i18n::strip_bidi(proxy->data(proxy->index(r, c), Qt::DisplayRole).toString());
        rows.push_back(std::move(cells));
    }
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QStandardItem* item = model->horizontalHeaderItem(c);
        titles << (item ? item->text() : QString());
    }
    return {titles, rows};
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
