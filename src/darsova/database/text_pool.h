#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "darsova/database/engine.h"

namespace darsova::db {

// Reads a text column whose values repeat from row to row (a month, a category, a label) as one
// shared QString per distinct value: a list of tens of thousands of rows then holds a few dozen
// strings instead of one allocation per cell.
class TextPool {
  public:
    // The column's text of the current row; NULL reads as the empty text.
    QString text(const Statement& st, int col) { return shared(st, col); }
    // The same text as kept by the pool, valid while the pool lives: rows held for a while before
    // they are copied out keep a pointer instead of a share.
    const QString& shared(const Statement& st, int col);

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts_;
};

}  // namespace darsova::db
