#pragma once
// Rows that the shared table shows as their reader gave them. A school year's list holds tens of
// thousands of rows of nine to twelve columns: writing a text into each of its cells at every
// reload costs the window more than reading the rows. A source keeps the rows, with each text
// that repeats (a date, an amount, a status, a student's name) made once, and points each cell at
// its text; the table reads a cell there when it shows, sorts, searches, measures or exports it.
#include <QString>
#include <QVariant>
#include <cstddef>
#include <deque>
#include <vector>

namespace darsova::ui::components {

class TableSource {
  public:
    virtual ~TableSource() = default;

    int columns() const { return static_cast<int>(columns_); }
    std::size_t size() const { return columns_ ? cells_.size() / columns_ : 0; }
    // The identifier of the row's record (ID_ROLE): what the table keeps selected across reloads.
    virtual QVariant id(std::size_t row) const = 0;
    // The cell's text as the list shows it, direction marks included (`shown`).
    const QString& text(std::size_t row, int column) const {
        return *cells_[row * columns_ + static_cast<std::size_t>(column)];
    }

  protected:
    // Made in the current language, `columns` cells a row.
    explicit TableSource(int columns);
    // Room for `rows` rows, whose cells are then pointed at their texts through row().
    void resize(std::size_t rows) { cells_.assign(rows * columns_, nullptr); }
    // The row's cells, one a column: each points at a text the source keeps for as long as it lives.
    const QString** row(std::size_t row) { return cells_.data() + row * columns_; }
    // `text` as the list shows it in the language of the source's making (i18n::bidi_cell: a group
    // name or a negative number kept left to right in Arabic): the text itself, or its wrapped
    // copy kept here.
    const QString& shown(const QString& text);

  private:
    std::size_t columns_;
    bool rtl_;
    std::vector<const QString*> cells_;  // row after row
    std::deque<QString> wrapped_;        // stays where it is as others are added
};

}  // namespace darsova::ui::components
