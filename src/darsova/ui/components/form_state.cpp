#include "darsova/ui/components/form_state.h"

#include <QComboBox>
#include <QMetaProperty>
#include <QWidget>

#include "darsova/ui/components/amount_field.h"

namespace darsova::ui::components {

QVariant shown_value(const QWidget* field) {
    if (!field) return {};
    if (const auto* amount = qobject_cast<const AmountField*>(field)) return amount->amount_text();
    // By identifier: two entries may be shown under the same text.
    if (const auto* combo = qobject_cast<const QComboBox*>(field)) {
        const QVariant data = combo->currentData();
        return data.isValid() || !combo->isEditable() ? data : QVariant(combo->currentText());
    }
    const QMetaProperty user = field->metaObject()->userProperty();
    return user.isValid() ? user.read(field) : QVariant();
}

void FormState::loaded(std::initializer_list<QWidget*> fields) {
    editing_ = true;
    for (QWidget* field : fields) {
        QVariant value = shown_value(field);
        bool replaced = false;
        for (auto& [w, v] : loaded_) {
            if (w == field) {
                v = value;
                replaced = true;
            }
        }
        if (!replaced) loaded_.emplace_back(field, std::move(value));
    }
}

void FormState::touched(const QWidget* field) {
    std::erase_if(loaded_, [field](const auto& entry) { return entry.first == field; });
}

bool FormState::changed(const QWidget* field) const {
    for (const auto& [w, v] : loaded_)
        if (w == field) return shown_value(field) != v;
    return true;
}

}  // namespace darsova::ui::components
