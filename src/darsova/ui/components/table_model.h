#pragma once
// The rows behind the shared table: each cell kept as the text it shows (and, for a number, its
// value), each row with the identifier of its record, or the rows of a source that keeps them
// and answers each cell when asked (table_source.h). Filling costs one text per cell, or none from
// a source; the sort keys of a column are worked out the first time that column is sorted or asked
// for, and the filter compares the texts directly.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <concepts>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "darsova/foundation/value.h"
#include "darsova/ui/components/table_source.h"

namespace darsova::ui::components {

// Item data roles of a cell: the row's identifier and the column's sort key.
inline constexpr int ID_ROLE = Qt::UserRole + 1;
inline constexpr int SORT_ROLE = Qt::UserRole + 3;

// The key by which a cell sorts: numbers (integers, decimals, floating point, not booleans) and
// texts that read as an amount, a count or a percentage ("4 500,00 DH", "-1 250,50 DH", "12,5 %")
// give a double; "dd/mm/yyyy..." gives "yyyy-mm-dd..."; anything else its case-folded text
// ("Straße" gives "strasse"). Direction marks and surrounding white space are ignored.
QVariant sort_key(const i18n::Value& v);

// One row for set_rows: the record's identifier (any value comparable for equality; integers are
// kept as qlonglong) and one value per column, in column order (none for an empty cell).
struct TableRow {
    QVariant id;
    std::vector<i18n::Value> values;

    TableRow() = default;
    TableRow(QVariant rid, std::vector<i18n::Value> cells) : id(std::move(rid)), values(std::move(cells)) {}
    template <std::integral I>
    TableRow(I rid, std::vector<i18n::Value> cells)
        : id(QVariant::fromValue(static_cast<qlonglong>(rid))), values(std::move(cells)) {}
};

// Read-only rows. A cell beyond the values its row was given does not exist: it shows nothing
// and carries neither identifier nor sort key. Every existing cell is centred and carries its
// row's identifier (ID_ROLE) and its sort key (SORT_ROLE).
class TableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TableModel(QStringList titles, QObject* parent = nullptr);

    // Replaces every row (a model reset). Texts of groups are kept left to right in Arabic.
    void set_rows(const std::vector<TableRow>& rows);
    // The same, the rows' texts moved in rather than shared (a list of tens of thousands of rows
    // then touches each text once).
    void set_rows(std::vector<TableRow>&& rows);
    // The same as set_rows with `rows` rows of one text per title each, written in place by
    // write(row, id, texts): the row's identifier and its texts, one per title, in column order. A
    // list of tens of thousands of rows is then filled without a value per cell or a copy of it.
    using RowWriter = std::function<void(std::size_t row, QVariant& id, QString* texts)>;
    void set_texts(std::size_t rows, const RowWriter& write);
    // The same with the rows of `source`, one cell per title each, whose texts it answers when
    // asked (table_source.h): nothing is written per cell. Kept until the next fill.
    void set_source(std::unique_ptr<const TableSource> source);
    void setHorizontalHeaderLabels(const QStringList& titles);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Direct reads for the proxy, without QVariant or index: the shown text (nullptr for a cell
    // that does not exist), the row's identifier and the cell's sort key (invalid for a cell that
    // does not exist; the whole column's keys are worked out on first use).
    const QString* text(int row, int column) const;
    const QVariant& id(int row) const;
    const QVariant& key(int row, int column) const;

  private:
    struct Cell {
        QString text;
        double number = 0;  // the sort key of a number
        bool is_number = false;
    };
    bool exists(int row, int column) const;
    // Both forms of set_rows: Rows is const or not, the texts copied or moved.
    template <class Rows>
    void fill(Rows& rows);

    QStringList titles_;
    int columns_ = 0;
    std::vector<Cell> cells_;  // row after row, columns_ cells each; none for a source
    std::unique_ptr<const TableSource> source_;
    std::vector<QVariant> ids_;
    std::vector<int> widths_;                          // values given, by row
    mutable std::vector<std::vector<QVariant>> keys_;  // by column, empty until first asked for
};

// Sorts by the model's keys and keeps the rows holding a text in any column, letter case aside.
class TableProxy : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit TableProxy(TableModel* model, QObject* parent = nullptr);
    // A plain substring (no wildcard); the empty text shows every row.
    void set_filter_text(const QString& text);
    // The titles the view shows instead of the model's, by column (an empty one: the model's); the
    // model's titles stay what the rows are exported under.
    void show_titles(std::vector<QString> titles);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    TableModel* model_;
    QString needle_;
    std::vector<QString> shown_titles_;
};

}  // namespace darsova::ui::components
