#pragma once

#include <QDate>
#include <string>

#include "darsova/database/engine.h"

namespace darsova::db {

// Reads a date column of rows that come in date order: the date is read where its text changes
// and kept until it changes again, rather than parsed on every row of a long list.
class RepeatedDate {
  public:
    // The column's date of the current row; NULL and the empty text read as no date.
    const QDate& at(const Statement& st, int col);

  private:
    std::string text_;
    QDate date_;  // the date of text_
};

}  // namespace darsova::db
