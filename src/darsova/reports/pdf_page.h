#pragma once
// The process-wide paper format of every PDF document ("A4" or "A5") and the usable widths that
// follow from it: the page less a 5 mm margin on each side, in portrait and in landscape.
#include <QSizeF>
#include <QString>

namespace darsova::db {
class Session;
}

namespace darsova::reports::pdf_base {

inline constexpr double MARGIN_MM = 5.0;

// Exactly "A4" or "A5" becomes current; anything else gives "A4".
void set_paper(const QString& code);
QString paper_code();
// The current format in portrait, width first, in mm (A4: 210 x 297, A5: 148 x 210).
QSizeF paper_size_mm();
double portrait_width_mm();
double landscape_width_mm();

// Start-up: takes the stored paper format and has every later save of it switch the frame too.
void follow_paper_setting(db::Session& s);

}  // namespace darsova::reports::pdf_base
