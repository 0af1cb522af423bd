#pragma once
// The values a form hands back: one per key, in the order of the form's rows. Setting a key that
// is already there replaces its value in place. An amount field gives its text ("1500.00") among
// the values, for what is shown, and its Money apart, which is what a service takes. The keys the
// user changed are marked, so that an edit sends what changed and nothing when nothing did.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <utility>
#include <vector>

#include "darsova/foundation/money.h"

namespace darsova::ui::components {

class FieldValues {
  public:
    void set(const QString& key, QVariant value) {
        for (auto& [k, v] : items_) {
            if (k == key) {
                v = std::move(value);
                return;
            }
        }
        items_.emplace_back(key, std::move(value));
    }
    // The value of key, or an invalid QVariant when the key is absent.
    QVariant value(const QString& key) const {
        for (const auto& [k, v] : items_)
            if (k == key) return v;
        return {};
    }
    QVariant operator[](const QString& key) const { return value(key); }
    bool contains(const QString& key) const {
        for (const auto& item : items_)
            if (item.first == key) return true;
        return false;
    }
    QStringList keys() const {
        QStringList out;
        for (const auto& item : items_) out << item.first;
        return out;
    }
    void set_amount(const QString& key, const Money& amount) {
        for (auto& [k, m] : amounts_) {
            if (k == key) {
                m = amount;
                return;
            }
        }
        amounts_.emplace_back(key, amount);
    }
    // The amount of an amount field's key; std::invalid_argument when the form has no such field
    // (a slip of the caller, never read as zero).
    Money amount(const QString& key) const {
        for (const auto& [k, m] : amounts_)
            if (k == key) return m;
        throw std::invalid_argument("no amount field: " + key.toStdString());
    }
    // Which keys the user changed from what the form showed when it opened (an edit's quick form or
    // reference tab). A form opened on a stored record and confirmed unchanged has none: the
    // caller writes nothing.
    void mark_changed(const QString& key) {
        if (!changed(key)) changed_ << key;
    }
    bool changed(const QString& key) const { return changed_.contains(key); }
    bool unchanged() const { return changed_.isEmpty(); }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    const std::vector<std::pair<QString, QVariant>>& items() const { return items_; }

  private:
    std::vector<std::pair<QString, QVariant>> items_;
    std::vector<std::pair<QString, Money>> amounts_;
    QStringList changed_;
};

}  // namespace darsova::ui::components
