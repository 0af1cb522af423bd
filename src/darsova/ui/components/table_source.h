#pragma once
// Rows that the shared table shows as their reader gave them. A school year's list holds tens of
// thousands of rows of nine to twelve columns: writing a text into each of its cells at every
// reload costs the window more than reading the rows. A source keeps the rows, with each text
// that repeats (a date, an amount, a status, a student's name) made once, and answers a cell when
// the table shows, sorts, searches, measures or exports it.
#include <QString>
#include <QVariant>
#include <cstddef>
#include <deque>

namespace darsova::ui::components {

class TableSource {
  public:
    virtual ~TableSource() = default;

    virtual std::size_t size() const = 0;
    // The identifier of the row's record (ID_ROLE): what the table keeps selected across reloads.
    virtual QVariant id(std::size_t row) const = 0;
    // The cell's text as the list shows it, direction marks included (`shown`), kept by the source
    // for as long as it lives. Columns beyond the table's titles are never asked for.
    virtual const QString& text(std::size_t row, int column) const = 0;

  protected:
    TableSource();
    // `text` as the list shows it in the language of the source's making (i18n::bidi_cell: a group
    // name or a negative number kept left to right in Arabic): the text itself, or its wrapped
    // copy kept here.
    const QString& shown(const QString& text);

  private:
    bool rtl_;
    std::deque<QString> wrapped_;  // stays where it is as others are added
};

}  // namespace darsova::ui::components
