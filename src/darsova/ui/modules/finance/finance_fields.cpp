/*
 * Thin forwards to the toolkit: an optional date becomes a pop-up date field, and a local path
 * becomes a file URL for the prompts.
 */
#include "darsova/ui/modules/finance/finance_fields.h"

#include <QUrl>

#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::finance {

QDateEdit* date_edit(const std::optional<QDate>& d) {
    return components::popup_date(components::qdate(d));
}

void open_file(const QString& path) {
    components::prompts().open_url(QUrl::fromLocalFile(path));
}

}  // namespace darsova::ui::finance
