#pragma once
// The one function per family of status codes that turns a stored or computed code into the text
// shown for it: records, dues and registrations ("status." + code), pay periods and their lines
// ("payroll.st_" + code). Pages never build these keys themselves.
#include <QString>

namespace darsova::ui::components {

// "ACTIF", "ANNULE", "PAYE", "EN_RETARD"... as shown.
QString status_text(const QString& code);
// A pay period's or pay line's status ("OUVERTE", "CLOTUREE", "PAYE"...) as shown.
QString pay_status_text(const QString& code);

}  // namespace darsova::ui::components
