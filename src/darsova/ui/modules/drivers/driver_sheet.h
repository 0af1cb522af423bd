#pragma once
// The driver sheet as the drivers tab prints it: a PDF written to a file the user picks, then
// opened; the file appears only once its journal record commits.
#include <QString>
#include <cstdint>

#include "darsova/services/security/access_control.h"

class QWidget;

namespace darsova::ui::drivers {

// Asks for the PDF's path (proposing `proposed`), writes the sheet of the driver and opens it.
void print_driver_sheet(QWidget* parent, const services::Actor& actor, std::int64_t driver_id,
                        const QString& proposed);

}  // namespace darsova::ui::drivers
