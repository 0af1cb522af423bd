#include "darsova/ui/modules/drivers/driver_sheet.h"

namespace darsova::ui::drivers {

bool sheet_available() {
    return false;
}

void print_driver_sheet(QWidget*, const services::Actor&, std::int64_t, const QString&) {}

}  // namespace darsova::ui::drivers
