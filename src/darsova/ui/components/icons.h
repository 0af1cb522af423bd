#pragma once
// The icons of the side navigation, one per navigation key, in the colour asked for: from the SVG
// file resources/icons/nav/<key>.svg of the resource folder when there is one ("currentColor" in it
// replaced by the colour), otherwise a line drawing on a 24 x 24 grid. Built icons stay in a
// process-wide cache of the 64 most recently used.
#include <QColor>
#include <QIcon>
#include <QPen>
#include <QString>

class QPainter;

namespace darsova::ui::components {

// A pixmap of 2 x size pixels on a side, for the normal mode only.
QIcon nav_icon(const QString& key, const QString& color_hex, int size = 22);

// A solid pen with round caps and joins.
QPen round_pen(const QColor& color, qreal width);
// Reads the icon files from `dir` instead (an empty text restores the resource folder). The cache
// is not cleared.
void set_icon_dir(const QString& dir);

}  // namespace darsova::ui::components
