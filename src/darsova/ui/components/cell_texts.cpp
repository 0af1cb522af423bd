#include "darsova/ui/components/cell_texts.h"

#include "darsova/ui/components/widgets.h"

namespace darsova::ui::components {

const QString& CellTexts::money(const Decimal& amount) {
    auto it = money_.find(amount);
    if (it == money_.end()) it = money_.emplace(amount, fmt_money(amount)).first;
    return it->second;
}

const QString& CellTexts::date(const QDate& day) {
    auto it = dates_.find(day);
    if (it == dates_.end()) it = dates_.emplace(day, fmt_date(day)).first;
    return it->second;
}

}  // namespace darsova::ui::components
