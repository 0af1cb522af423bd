#pragma once
// The lists every pay tab offers: the months of the month chooser and the payment modes of the
// advance and settlement forms.
#include <QString>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::payroll {

// The stored codes and keys the pay tabs pass around are Latin-1 literals.
inline QString str(const char* s) {
    return QString::fromLatin1(s);
}

// The months of the active school year and the current month (added when the year does not hold
// it), newest first; each item's text and data are the same month key. Without an active year:
// the current month alone. Reads only.
std::vector<components::ComboItem> months_items(db::Session& s);

// One item per active payment mode, labelled in the active language, its data the mode's
// identifier, in the order the database returns them. Reads only.
std::vector<components::ComboItem> modes_items(db::Session& s);

}  // namespace darsova::ui::payroll
