#pragma once
// The values a form hands back: one per key, in the order of the form's rows. Setting a key that
// is already there replaces its value in place.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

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
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    const std::vector<std::pair<QString, QVariant>>& items() const { return items_; }

  private:
    std::vector<std::pair<QString, QVariant>> items_;
};

}  // namespace darsova::ui::components
