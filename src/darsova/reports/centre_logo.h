#pragma once
// The centre's logo: the image the user picks is decoded and re-encoded as one PNG file inside the
// data directory (so that backups hold it), and the setting "centre.logo" names that file. It
// needs the image library, which the services library does not link, hence its place here.
#include <QString>

#include "darsova/database/engine.h"
#include "darsova/services/security/access_control.h"

namespace darsova::reports::centre_logo {

inline constexpr const char* LOGO_FILE = "logo.png";

// Where the logo is kept: "logo.png" in the folder "centre" of the data directory's attachments.
QString logo_path();

// Demands "parametres.gerer". An empty source removes the logo (the setting becomes empty, the
// file stays). Otherwise the source must exist ("errors.file_missing", `path` as passed) and be an
// image the image reader decodes, whatever its format ("errors.logo_format"); it is saved as PNG at
// its own pixel size (a full disk: DiskFull with the logo's folder, nothing changed), replacing
// the previous logo once the session commits; the setting holds its
// path relative to the attachments folder ("centre/logo.png") and the file's full path is
// returned. The audit record names only the file, never the source.
QString set_logo(db::Session& s, const services::Actor& actor, const QString& source);

}  // namespace darsova::reports::centre_logo
