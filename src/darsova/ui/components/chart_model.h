#pragma once
// What the chart widget shows and what its last paint recorded for the pointer: the colours, the
// number texts of the value scales, one data series, the chart state the setters replace whole,
// and the hover targets the painters leave behind. Nothing here reads the database or translates.
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace darsova::ui::components::charts {

// The ring colours, in the order the screens pick them by index; PALETTE is the same list, the
// fallback of the ring.
extern const QStringList PIE_PALETTE;
inline const QStringList& PALETTE = PIE_PALETTE;
extern const QColor GRID;   // grid lines of the value scale, outline of a ring with nothing in it
extern const QColor AXIS;   // axis line of the vertical bar and line charts
extern const QColor TEXT;   // title, legend and value texts (the theme's text colour)
extern const QColor MUTED;  // empty-state message, scale and category labels (the theme's muted)
// Added to the flags of every drawText that draws a number, so digits, signs and separators keep
// their order in a right-to-left layout.
inline constexpr int LTR = Qt::TextForceLeftToRight;

// A horizontal alignment on the side where reading starts (`trailing` false) or ends. Absolute:
// a right-to-left painter would otherwise swap left and right again for texts without LTR.
Qt::Alignment reading_edge(bool rtl, bool trailing = false);

// The full value, grouped by three with plain spaces: 12500 gives "12 500", 12500.5 "12 500,50".
QString compact_number(double v);
// A round top for a value scale: the first of 1, 2, 2.5, 5 and 10 times a power of ten that
// reaches v; 1 for v <= 0.
double nice_max(double v);
// A share in percent of a positive total, rounded half to even ("12" for 12.5).
QString percent_of(double v, double total);

struct Series {
    Series() = default;
    Series(QString name, std::vector<double> values, QString color, bool dashed = false)
        : name(std::move(name)), values(std::move(values)), color(std::move(color)), dashed(dashed) {}

    QString name;  // the legend and tooltip name of a line; the title for single-series charts
    std::vector<double> values;
    QString color;
    bool dashed = false;
    // Only the ring's series carries these; absent means PALETTE, amounts, shares beside slices.
    std::optional<QStringList> colors;
    std::optional<bool> counts;
    std::optional<bool> slice_pct;
};

enum class Kind { Empty, Bar, HBar, Lines, Pie };

struct State {
    Kind kind = Kind::Empty;
    QString title;
    QStringList labels;
    std::vector<Series> series;
    std::optional<double> vmax;
    QString suffix;
    QString message;
};

// A hover target: an area in widget coordinates and its tooltip text.
struct HitEntry {
    QRectF rect;
    QString text;
};

// One drawn ring slice, in degrees in the angle convention of QPainter::drawPie.
struct SliceRecord {
    int index = 0;
    double start = 0;
    double span = 0;
    bool operator==(const SliceRecord&) const = default;
};

struct RingGeom {
    double cx = 0, cy = 0, r_out = 0, r_in = 0;
};

// What the last ring paint recorded for finding the slice under the pointer.
struct RingRecords {
    std::vector<SliceRecord> slices;
    std::map<int, QString> slice_text;
    std::optional<RingGeom> geom;
};

}  // namespace darsova::ui::components::charts
