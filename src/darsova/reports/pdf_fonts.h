#pragma once
// The font pair in which every PDF document is set: an Arabic-capable TrueType pair registered
// once per process under the names "DVFont" and "DVFont-Bold", or the standard "Helvetica" pair
// while no such file is found. Documents are laid out in points on a 72-dpi measuring device, the
// same resolution as the PDF pages, so that measured and drawn widths agree.
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QPaintDevice;

namespace darsova::reports::pdf_base {

// Font size of every table cell, in points.
inline constexpr double CELL_PT = 12.0;

inline constexpr const char* REGISTERED_FONT = "DVFont";
inline constexpr const char* REGISTERED_FONT_BOLD = "DVFont-Bold";

// "Helvetica" until a TrueType pair is registered, then "DVFont" (and the bold names alike).
QString FONT();
QString FONT_BOLD();

// A regular file and its bold companion.
struct FontFiles {
    QString regular;
    QString bold;
};

// Where Debian's fonts-hosny-amiri package puts the Amiri pair, below a data folder of the system
// (/usr/share): the Debian package depends on it instead of carrying a copy.
inline constexpr const char* SYSTEM_AMIRI_SUBDIR = "fonts/opentype/fonts-hosny-amiri";

// In order of preference: Amiri from the resource folder, then from SYSTEM_AMIRI_SUBDIR below each
// of data_dirs in turn (the XDG data folders, /usr/share among them), then the Windows Tahoma and
// Arial pairs from <windir>/Fonts (windir: the WINDIR variable, "C:\Windows" when it is not set).
std::vector<FontFiles> font_candidates(const QString& resource_dir, const QStringList& data_dirs,
                                       const QString& windir);
// The first candidate whose regular file exists (its bold file is not looked at); a missing bold
// file is replaced by the regular one.
std::optional<FontFiles> choose_fonts(const std::vector<FontFiles>& candidates);

// Registers the first available pair once per process and switches FONT()/FONT_BOLD() to it.
// Needs a QGuiApplication. A file that exists but cannot be loaded as a font throws
// std::runtime_error and leaves the names as they were; with no file at all nothing happens and the
// next call looks again.
void register_fonts();

// The files register_fonts() loaded (none before it or while no file is found).
QStringList registered_font_files();

// The font that a font name of the frame (FONT() or FONT_BOLD()) stands for, at a size in points.
QFont document_font(const QString& name, double size_pt);

// The 72-dpi device every document text is measured and laid out on.
QPaintDevice* metrics_device();
// Advance width in points of a text set on one line (shaped: Arabic joins as it will be drawn).
double text_width_pt(const QString& text, const QFont& font);

}  // namespace darsova::reports::pdf_base
