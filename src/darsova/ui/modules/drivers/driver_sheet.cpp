/*
 * Passes the driver sheet's title, proposed file name and writing function to the shared PDF
 * printing helper.
 */
#include "darsova/ui/modules/drivers/driver_sheet.h"

#include "darsova/i18n/translation.h"
#include "darsova/reports/driver_reports.h"
#include "darsova/ui/components/page_documents.h"

namespace darsova::ui::drivers {

void print_driver_sheet(QWidget* parent, const services::Actor& actor, std::int64_t driver_id,
                        const QString& proposed) {
    // The callback holds its own copies of the id and the actor, so it does not depend on the
    // references passed in.
    components::print_pdf(parent, i18n::tr("drivers.print_sheet"), proposed,
                          [driver_id, actor](db::Session& s, const QString& path) {
                              return reports::driver_reports::driver_sheet_pdf(s, driver_id, path, actor);
                          });
}

}  // namespace darsova::ui::drivers
