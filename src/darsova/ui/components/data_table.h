#pragma once
// The list widget of every screen: a read-only table that sorts on a click of a column title (by
// sort_key, so formatted amounts and dates sort by value), narrows its rows to those containing a
// typed text, shows a notice over an empty list, and carries with each row the identifier of its
// record without showing it.
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <QWidget>
#include <concepts>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "darsova/ui/components/table_model.h"

namespace darsova::ui::components {

class ColumnShare;

class DataTable : public QWidget {
    Q_OBJECT
  public:
    explicit DataTable(const QStringList& headers, QWidget* parent = nullptr, bool search = true);

    // Replaces all rows; the current record stays current (and scrolled into view) when it is still
    // shown. Sort column and filter stay in force.
    void set_rows(const std::vector<TableRow>& rows);
    void set_rows(std::vector<TableRow>&& rows);  // the texts moved in
    // The same with one text per column on every row, written in place (TableModel::set_texts).
    void set_texts(std::size_t rows, const TableModel::RowWriter& write);
    // The same with the rows of a source, answered when shown (TableModel::set_source).
    void set_source(std::unique_ptr<const TableSource> source);
    // The identifier of the current row; an invalid QVariant when there is none.
    QVariant selected_id() const;
    // The current row's text in `column` as shown, without direction marks; empty without one.
    QString selected_text(int column) const;
    // Makes the first shown row with this identifier current and selected, and scrolls to it.
    void select_id(const QVariant& rid);
    template <std::integral I>
    void select_id(I rid) {
        select_id(QVariant::fromValue(static_cast<qlonglong>(rid)));
    }
    // The model's current column titles and the shown rows as plain texts (direction marks
    // removed), in the order shown.
    std::pair<QStringList, std::vector<QStringList>> rows_for_export() const;
    // The same texts as the model holds them (shared, not copied; direction marks kept): cheap on
    // the window's thread for a list of tens of thousands of rows, to be cleaned by strip_texts
    // wherever the rows go next.
    std::pair<QStringList, std::vector<QStringList>> shown_texts() const;
    // Removes the direction marks of every text (what rows_for_export adds to shown_texts).
    static void strip_texts(std::vector<QStringList>& rows);

    bool eventFilter(QObject* obj, QEvent* event) override;

    QStringList headers;
    // Its parts, for the page that lays it out, selects in it and answers its menus; the page
    // keeps the table itself private.
    TableModel* model() const { return model_; }
    TableProxy* proxy() const { return proxy_; }
    QTableView* view() const { return view_; }
    QLineEdit* search() const { return search_; }    // none when built without the filter field
    QLabel* empty_notice() const { return empty_; }  // "no result", laid over the viewport

  private:
    // Places the notice over the viewport and shows it exactly when no row is shown.
    void _update_empty();
    // Both forms of set_rows around the model's own filling.
    void refill(const std::function<void()>& fill);
    // Keeps the columns within the list's width (see column_share.h).
    ColumnShare* columns_ = nullptr;
    TableModel* model_ = nullptr;
    TableProxy* proxy_ = nullptr;
    QTableView* view_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* empty_ = nullptr;
};

}  // namespace darsova::ui::components
