#include "darsova/ui/components/table_model.h"

#include <QRegularExpression>
#include <QThreadPool>
#include <algorithm>
#include <optional>
#include <variant>

#include "darsova/foundation/text.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"

namespace darsova::ui::components {

namespace {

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

// The key of a value that is a number (not a boolean); none for any other value.
std::optional<double> number_key(const i18n::Value& v) {
    const auto& var = v.variant();
    if (const auto* i = std::get_if<long long>(&var)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&var)) return *d;
    if (const auto* dec = std::get_if<Decimal>(&var)) return dec->to_double();
    return std::nullopt;
}

// The key of a cell's text (direction marks are ignored: they are only added for display).
QVariant text_key(const QString& text) {
    const QString s = i18n::strip_bidi(text).trimmed();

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
    return text::fold_case(s);
}

// Destroys the rows of a source on a thread of Qt's global pool, which the application waits for
// when it ends. Nothing else holds them once the model has let them go.
void let_go(std::unique_ptr<const TableSource> source) {
    if (!source) return;
    std::shared_ptr<const TableSource> rows(std::move(source));
    QThreadPool::globalInstance()->start([rows = std::move(rows)]() mutable { rows.reset(); });
}

QString cell_text(const i18n::Value& v) {
    return v.is_none() ? QString() : v.text();
}

}  // namespace

QVariant sort_key(const i18n::Value& v) {
    if (const auto n = number_key(v)) return *n;
    return text_key(cell_text(v));
}

// ---- TableModel -----------------------------------------------------------------------------

TableModel::TableModel(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent), titles_(std::move(titles)), columns_(static_cast<int>(titles_.size())) {
    keys_.resize(static_cast<std::size_t>(columns_));
}

void TableModel::set_rows(const std::vector<TableRow>& rows) {
    fill(rows);
}

void TableModel::set_rows(std::vector<TableRow>&& rows) {
    fill(rows);
}

template <class Rows>
void TableModel::fill(Rows& rows) {
    constexpr bool move = !std::is_const_v<Rows>;
    // As many columns as titles, or as the widest row.
    int columns = static_cast<int>(titles_.size());
    for (const auto& row : rows) columns = std::max(columns, static_cast<int>(row.values.size()));

    beginResetModel();
    let_go(std::move(source_));
    columns_ = columns;
    // Over the cells of the last fill, each written once: emptying them first and making them
    // again were two more passes over a list of tens of thousands of rows, most of its fill.
    cells_.resize(rows.size() * static_cast<std::size_t>(columns));
    ids_.clear();
    ids_.reserve(rows.size());
    widths_.clear();
    widths_.reserve(rows.size());
    auto cell = cells_.begin();
    for (auto& row : rows) {
        ids_.push_back(row.id);
        widths_.push_back(static_cast<int>(row.values.size()));
        const auto end = cell + columns;
        auto c = cell;
        for (auto& value : row.values) {
            const auto n = number_key(value);
            c->number = n.value_or(0);
            c->is_number = n.has_value();
            if (value.is_none())
                c->text.clear();
            else if constexpr (move)
                c->text = i18n::bidi_cell(std::move(value).text());
            else
                c->text = i18n::bidi_cell(value.text());
            ++c;
        }
        for (; c != end; ++c) *c = Cell{};  // beyond the row's values: nothing of the last fill
        cell = end;
    }
    keys_.assign(static_cast<std::size_t>(columns), {});
    endResetModel();
}

void TableModel::set_texts(std::size_t rows, const RowWriter& write) {
    const int columns = static_cast<int>(titles_.size());
    const auto width = static_cast<std::size_t>(columns);
    beginResetModel();
    let_go(std::move(source_));
    columns_ = columns;
    // Over the cells of the last fill, where there were as many: their storage is used again.
    cells_.resize(rows * width);
    ids_.resize(rows);
    std::vector<QString> texts(width);
    const bool rtl = i18n::is_rtl();  // asked once, not for each of a year's cells
    for (std::size_t r = 0; r < rows; ++r) {
        for (auto& t : texts) t.clear();
        write(r, ids_[r], texts.data());
        Cell* cell = &cells_[r * width];
        for (std::size_t c = 0; c < width; ++c) {
            cell[c].text = rtl ? i18n::bidi_cell(std::move(texts[c])) : std::move(texts[c]);
            cell[c].number = 0;
            cell[c].is_number = false;
        }
    }
    widths_.assign(rows, columns);
    keys_.assign(width, {});
    endResetModel();
}

void TableModel::set_source(std::unique_ptr<const TableSource> source) {
    const std::size_t rows = source ? source->size() : 0;
    beginResetModel();
    // As many columns as titles; a source's columns beyond them are not shown, and none it lacks.
    columns_ = std::min(static_cast<int>(titles_.size()), source ? source->columns() : 0);
    // A source's rows are never copied into cells. The last fill's cells go now; the last source's
    // rows (a year's, each holding texts shared with thousands of others) are let go off the
    // window's thread, which then paints the new rows instead of waiting for that.
    cells_.clear();
    cells_.shrink_to_fit();
    let_go(std::exchange(source_, std::move(source)));
    ids_.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) ids_[r] = source_->id(r);
    widths_.assign(rows, columns_);
    keys_.assign(static_cast<std::size_t>(columns_), {});
    endResetModel();
}

void TableModel::setHorizontalHeaderLabels(const QStringList& titles) {
    const int wanted = static_cast<int>(titles.size());
    // A source answers as many columns as it was given titles.
    if (wanted <= columns_ || source_) {
        titles_ = titles;
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columns_ - 1));
        return;
    }
    // More titles than columns: the columns grow, empty.
    beginResetModel();
    std::vector<Cell> wider(ids_.size() * static_cast<std::size_t>(wanted));
    for (std::size_t r = 0; r < ids_.size(); ++r)
        std::move(cells_.begin() + static_cast<std::ptrdiff_t>(r * columns_),
                  cells_.begin() + static_cast<std::ptrdiff_t>((r + 1) * columns_),
                  wider.begin() + static_cast<std::ptrdiff_t>(r * wanted));
    cells_ = std::move(wider);
    titles_ = titles;
    columns_ = wanted;
    keys_.assign(static_cast<std::size_t>(columns_), {});
    endResetModel();
}

int TableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

bool TableModel::exists(int row, int column) const {
    return row >= 0 && column >= 0 && static_cast<std::size_t>(row) < widths_.size() && column < columns_ &&
           column < widths_[static_cast<std::size_t>(row)];
}

const QString* TableModel::text(int row, int column) const {
    if (!exists(row, column)) return nullptr;
    if (source_) return &source_->text(static_cast<std::size_t>(row), column);
    return &cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                   static_cast<std::size_t>(column)]
                .text;
}

const QVariant& TableModel::id(int row) const {
    return ids_.at(static_cast<std::size_t>(row));
}

const QVariant& TableModel::key(int row, int column) const {
    static const QVariant none;
    if (!exists(row, column)) return none;
    auto& keys = keys_[static_cast<std::size_t>(column)];
    if (keys.empty()) {
        keys.resize(ids_.size());
        for (std::size_t r = 0; r < ids_.size(); ++r) {
            if (!exists(static_cast<int>(r), column)) continue;
            if (source_) {
                keys[r] = text_key(source_->text(r, column));
                continue;
            }
            const Cell& cell =
                cells_[r * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
            keys[r] = cell.is_number ? QVariant(cell.number) : text_key(cell.text);
        }
    }
    return keys[static_cast<std::size_t>(row)];
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !exists(index.row(), index.column())) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return *text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case ID_ROLE:
            return id(index.row());
        case SORT_ROLE:
            return key(index.row(), index.column());
        default:
            return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
        return titles_.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- TableProxy -----------------------------------------------------------------------------

TableProxy::TableProxy(TableModel* model, QObject* parent) : QSortFilterProxyModel(parent), model_(model) {
    setSourceModel(model);
    setSortRole(SORT_ROLE);
}

void TableProxy::set_filter_text(const QString& text) {
    if (text == needle_) return;
    needle_ = text;
    // A full remapping with one layout change: removing the rows that no longer match range by
    // range costs the view a round of updates per range.
    invalidate();
}

void TableProxy::show_titles(std::vector<QString> titles) {
    if (titles == shown_titles_) return;
    shown_titles_ = std::move(titles);
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant TableProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(shown_titles_.size()) &&
        !shown_titles_[static_cast<std::size_t>(section)].isEmpty())
        return shown_titles_[static_cast<std::size_t>(section)];
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool TableProxy::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
    if (needle_.isEmpty()) return QSortFilterProxyModel::filterAcceptsRow(source_row, source_parent);
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString* t = model_->text(source_row, c);
        if (t && t->contains(needle_, Qt::CaseInsensitive)) return true;
    }
    return false;
}

bool TableProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant& l = model_->key(left.row(), left.column());
    const QVariant& r = model_->key(right.row(), right.column());
    if (l.typeId() == QMetaType::Double && r.typeId() == QMetaType::Double)
        return *static_cast<const double*>(l.constData()) < *static_cast<const double*>(r.constData());
    if (l.typeId() == QMetaType::QString && r.typeId() == QMetaType::QString)
        return static_cast<const QString*>(l.constData())
                   ->compare(*static_cast<const QString*>(r.constData()), sortCaseSensitivity()) < 0;
    // Mixed kinds and missing cells: as Qt orders the keys.
    return QSortFilterProxyModel::lessThan(left, right);
}

}  // namespace darsova::ui::components
