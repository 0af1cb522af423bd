#pragma once
// The amount field, the date field and the file opener that the finance screen and most other
// screens share. They hold no state and read nothing from the database; the fields come without
// parent, for the caller to place and own.
#include <QDate>
#include <QDateEdit>
#include <QString>
#include <optional>

#include "darsova/ui/components/amount_field.h"

namespace darsova::ui::finance {

// The amount field (0 to a maximum, two decimals, the currency symbol) is the toolkit's.
using components::money_spin;

// A date field with its calendar pop-up, left to right as dd/MM/yyyy in both languages, showing
// `d`, or today for none. No range and no signal.
QDateEdit* date_edit(const std::optional<QDate>& d);

// Opens the file or folder at the local path with the desktop's default application, through the
// process's prompts. The path is taken as it is; nothing is said when nothing opens.
void open_file(const QString& path);

}  // namespace darsova::ui::finance
