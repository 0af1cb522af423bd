#pragma once
// A named parameter of a translated message or a business error, kept as the raiser passed it
// (text, whole number, amount, date...) and turned into text only when a message is built.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "darsova/foundation/decimal.h"

namespace darsova {
class Money;
class Total;
}  // namespace darsova

namespace darsova::i18n {

class Value {
  public:
    Value() = default;  // "none"
    Value(std::nullptr_t) {}
    Value(bool v) : v_(v) {}
    Value(int v) : v_(static_cast<long long>(v)) {}
    Value(unsigned v) : v_(static_cast<long long>(v)) {}
    Value(long v) : v_(static_cast<long long>(v)) {}
    Value(long long v) : v_(v) {}
    Value(unsigned long v) : v_(static_cast<long long>(v)) {}
    Value(unsigned long long v) : v_(static_cast<long long>(v)) {}
    Value(double v) : v_(v) {}
    Value(const Decimal& v) : v_(v) {}
    // An amount or a total is its cents (1500.00): a message needs no Decimal made for it.
    Value(const Money& v);
    Value(const Total& v);
    Value(const QString& v) : v_(v) {}
    Value(QString&& v) : v_(std::move(v)) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(const QDate& v) : v_(v) {}
    Value(const QDateTime& v) : v_(v) {}
    Value(const QTime& v) : v_(v) {}
    template <class T>
    Value(const std::optional<T>& v) {
        if (v) *this = Value(*v);
    }

    bool is_none() const { return std::holds_alternative<std::monostate>(v_); }
    bool is_text() const { return std::holds_alternative<QString>(v_); }
    bool is_integer() const { return std::holds_alternative<long long>(v_); }

    // Text form, as a message shows it: whole numbers as digits, amounts with their decimals
    // (1500.00), floating point in its shortest form, dates YYYY-MM-DD, date-times
    // "YYYY-MM-DD HH:MM:SS" (plus ".ffffff" when not on the second), booleans True/False,
    // none as "None".
    QString text() const&;
    // The same, the text of a text value moved out rather than shared.
    QString text() &&;
    // As a technical description shows it: texts in single quotes, everything else as text().
    QString repr() const;

    const auto& variant() const { return v_; }

  private:
    std::variant<std::monostate, bool, long long, double, Decimal, QString, QDate, QDateTime, QTime> v_;
};

// Named parameters in the order in which they were given.
using Params = std::vector<std::pair<QString, Value>>;

}  // namespace darsova::i18n
