#pragma once

#include <QDate>
#include <QHashFunctions>
#include <QString>
#include <map>
#include <unordered_map>
#include <utility>

#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"

namespace darsova::ui::components {

// The texts of a long list's cells made once per distinct value: a year's list of tens of thousands
// of rows holds a few dozen amounts, dates and codes, and every row then shares their one text
// instead of formatting and keeping its own. One filling of a list at a time: the active currency
// and language are read when a value is first seen.
class CellTexts {
  public:
    // As fmt_money and fmt_date.
    const QString& money(const Decimal& amount);
    const QString& money(const Money& amount) { return money(amount.decimal()); }
    const QString& money(const Total& amount) { return money(amount.decimal()); }
    const QString& date(const QDate& day);
    // Any other text of a key, made by make(key) the first time the key is seen.
    template <class Make>
    const QString& text(const QString& key, Make make) {
        auto it = texts_.find(key);
        if (it == texts_.end()) it = texts_.emplace(key, make(key)).first;
        return it->second;
    }

  private:
    // By mantissa and scale: hashed, where an ordered map compared decimals tens of times a row.
    // Equal amounts at two scales get two entries, of the same text.
    struct AmountHash {
        std::size_t operator()(const std::pair<Decimal::Int, int>& key) const noexcept;
    };
    std::unordered_map<std::pair<Decimal::Int, int>, QString, AmountHash> money_;
    std::map<QDate, QString> dates_;
    struct TextHash {
        std::size_t operator()(const QString& key) const noexcept { return qHash(key); }
    };
    // Hashed too: a list asks for one of these on every row. Node-based, so the texts handed out
    // stay where they are as others are added.
    std::unordered_map<QString, QString, TextHash> texts_;
};

}  // namespace darsova::ui::components
