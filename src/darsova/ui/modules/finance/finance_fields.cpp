#include "darsova/ui/modules/finance/finance_fields.h"

#include <QUrl>

#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::finance {

QDateEdit* date_edit(const std::optional<QDate>& d) {
    auto* field = new QDateEdit;
    // Before ltr_date, which localises the pop-up only of a field that already has one.
    field->setCalendarPopup(true);
    components::ltr_date(field, QStringLiteral("dd/MM/yyyy"));
    field->setDate(components::qdate(d));
    return field;
}

void open_file(const QString& path) {
    components::prompts().open_url(QUrl::fromLocalFile(path));
}

}  // namespace darsova::ui::finance
