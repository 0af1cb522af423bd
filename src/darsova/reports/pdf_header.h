#pragma once
// The header every document opens with: the centre's identity and logo over a rule, then the
// document's title.
#include <QString>

#include "darsova/reports/pdf_elements.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::pdf_base {

// The logo file to draw for a stored path (relative to the attachments folder, or absolute as
// stored before): the file when it exists inside the program's own attachments folder (where the settings
// writer keeps the logo), else the empty text. A path elsewhere is never opened, and is logged.
QString logo_to_draw(const QString& stored);

// Four elements: the header table (logo 30 mm on the left, the name and the non-empty address,
// city, telephone and e-mail right-aligned on the right, a 1 pt rule under it; as wide as the
// portrait usable width, or the landscape one when `wide`), 6 mm, the title, 4 mm. A logo file
// that is not an image throws std::runtime_error.
Story header_flowables(db::Session& s, const QString& title, bool wide = false);

}  // namespace darsova::reports::pdf_base
