/*
 * Produces navigation icons by looking up key, colour and size in a recency-ordered cache and
 * building the icon on a miss. A build takes one of two routes, an SVG file recoloured as text or
 * a figure drawn with line primitives, and both paint onto a transparent square of twice the
 * requested size. The cache and the folder override are function-local statics shared by every
 * caller without a lock, so calls belong on the GUI thread, as QPixmap work does.
 */
#include "darsova/ui/components/icons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>
#include <cmath>
#include <list>
#include <numbers>
#include <optional>
#include <tuple>

#include "darsova/config.h"

namespace darsova::ui::components {

namespace {

// The figure of key (a dot for a key without a drawing), in grid units, with the painter's pen.
void _draw(const QString& key, QPainter& p);

constexpr std::size_t CACHE_SIZE = 64;

using CacheKey = std::tuple<QString, QString, int>;
// Most recently used first.
std::list<std::pair<CacheKey, QIcon>>& cache() {
    // A list lets a hit move to the front by relinking its node, without copying the icon or
    // shifting other entries.
    static std::list<std::pair<CacheKey, QIcon>> entries;
    return entries;
}

std::optional<QString>& icon_dir_override() {
    static std::optional<QString> dir;
    return dir;
}

void rounded(QPainter& p, qreal x, qreal y, qreal w, qreal h, qreal r) {
    p.drawRoundedRect(QRectF(x, y, w, h), r, r);
}
void ellipse(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
    p.drawEllipse(QRectF(x, y, w, h));
}
void upper_arc(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
    // Qt counts arc angles in sixteenths of a degree, so 2880 is 180 degrees, counter-clockwise
    // from the right-hand end. The box describes the full ellipse: with h = 10 the visible arc is
    // 5 high.
    p.drawArc(QRectF(x, y, w, h), 0, 2880);
}
void line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2) {
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Needs at least one point, because the first is read without a check.
void closed(QPainter& p, std::initializer_list<QPointF> points) {
    QPainterPath path;
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it) path.lineTo(*it);
    path.closeSubpath();
    p.drawPath(path);
}

void shoulders(QPainter& p, QPointF start, qreal x, qreal y, qreal w, qreal h) {
    QPainterPath path;
    path.moveTo(start);
    // Starts at the left middle of the box and sweeps clockwise over the top; arcTo first joins
    // the current point to that start with a straight line. For "students" the path runs from (4,
    // 21) up to (4, 20), then over to (20, 20).
    path.arcTo(QRectF(x, y, w, h), 180, -180);
    p.drawPath(path);
}

QPixmap transparent_square(int size) {
    QPixmap pixmap(2 * size, 2 * size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon drawn_icon(const QString& key, const QString& color_hex, int size) {
    QPixmap pixmap = transparent_square(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 22 the pixmap is 44 wide, the scale is 44 / 24, and this pen comes out 6.6 pixels
    // thick.
    p.setPen(round_pen(QColor(color_hex), 3.6));
    // The pen width is in grid units and scales with the grid.
    const qreal scale = 2.0 * size / 24.0;
    p.scale(scale, scale);
    _draw(key, p);
    // Painting has to end before the pixmap is handed to the icon, which shares its data.
    p.end();
    return QIcon(pixmap);
}

QIcon file_icon(const QString& path, const QString& color_hex, int size) {
    QFile file(path);
    // A file that exists but cannot be opened gives a blank icon, not the line drawing, and
    // nav_icon() caches that blank like any other result.
    if (!file.open(QIODevice::ReadOnly)) return QIcon(transparent_square(size));
    QString svg = QString::fromUtf8(file.readAll());
    // Plain text substitution before parsing: colours written out in the file stay as they are.
    svg.replace(QStringLiteral("currentColor"), color_hex, Qt::CaseSensitive);
    QSvgRenderer renderer(svg.toUtf8());
    QPixmap pixmap = transparent_square(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The target rectangle is the whole square, so the picture is scaled to it whatever size the
    // file declares.
    renderer.render(&p, QRectF(0, 0, pixmap.width(), pixmap.height()));
    p.end();
    return QIcon(pixmap);
}

}  // namespace

QPen round_pen(const QColor& color, qreal width) {
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

namespace {

// The folder of the icon files.
QString _resource_dir() {
    if (icon_dir_override()) return *icon_dir_override();
    return QDir(config::resource_dir()).filePath(QStringLiteral("resources/icons/nav"));
}

}  // namespace

// The folder is not part of the cache key, so an icon already cached keeps its old look until it
// is evicted. Set the folder before the first nav_icon() call for it to apply to all icons.
void set_icon_dir(const QString& dir) {
    if (dir.isEmpty())
        icon_dir_override().reset();
    else
        icon_dir_override() = dir;
}

QIcon nav_icon(const QString& key, const QString& color_hex, int size) {
    auto& entries = cache();
    // The colour is compared as text, so "#ffffff" and "#FFFFFF" occupy two entries.
    const CacheKey wanted{key, color_hex, size};
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->first == wanted) {
            // splice keeps the iterator valid and makes this entry the front one, which is why
            // front() is returned.
            entries.splice(entries.begin(), entries, it);
            return entries.front().second;
        }
    }
    const QString path = QDir(_resource_dir()).filePath(key + QStringLiteral(".svg"));
    QIcon icon =
        QFileInfo::exists(path) ? file_icon(path, color_hex, size) : drawn_icon(key, color_hex, size);
    entries.emplace_front(wanted, icon);
    // One entry is added per miss, so dropping one is enough: the 65th pushes out the least
    // recently used.
    if (entries.size() > CACHE_SIZE) entries.pop_back();
    return icon;
}

namespace {

// Coordinates grow rightwards and downwards from the top left of the grid. No brush is set, so
// shapes are outlines. A new key needs a branch here only if it has no SVG file.
void _draw(const QString& key, QPainter& p) {
    if (key == u"dashboard") {
        for (const auto& [x, y] : {std::pair{3, 3}, {13, 3}, {3, 13}, {13, 13}}) rounded(p, x, y, 8, 8, 2);
    } else if (key == u"students") {
        ellipse(p, 8, 3, 8, 8);
        shoulders(p, QPointF(4, 21), 4, 12, 16, 16);
    } else if (key == u"parents") {
        ellipse(p, 4, 4, 6, 6);
        ellipse(p, 14, 4, 6, 6);
        upper_arc(p, 1, 13, 12, 10);
        upper_arc(p, 11, 13, 12, 10);
    } else if (key == u"registrations") {
        rounded(p, 5, 4, 14, 17, 2);
        rounded(p, 9, 2, 6, 4, 1);
        line(p, 9, 13, 11, 15);
        line(p, 11, 15, 15, 10);
    } else if (key == u"pedagogy") {
        line(p, 12, 6, 12, 21);
        // The two arcs span x 2 to 12 and 12 to 22, so they meet at the central line.
        upper_arc(p, 2, 5, 10, 10);
        upper_arc(p, 12, 5, 10, 10);
        line(p, 2, 6, 2, 19);
        line(p, 22, 6, 22, 19);
    } else if (key == u"groups") {
        ellipse(p, 9, 3, 6, 6);
        upper_arc(p, 5, 11, 14, 11);
        ellipse(p, 2, 6, 4, 4);
        ellipse(p, 18, 6, 4, 4);
    } else if (key == u"teachers") {
        rounded(p, 2, 3, 20, 13, 2);
        line(p, 12, 16, 12, 21);
        line(p, 8, 21, 16, 21);
        ellipse(p, 9, 6, 6, 6);
    } else if (key == u"timetable") {
        rounded(p, 3, 5, 18, 16, 2);
        line(p, 3, 10, 21, 10);
        line(p, 8, 3, 8, 7);
        line(p, 16, 3, 16, 7);
    } else if (key == u"attendance") {
        for (const int y : {7, 12, 17}) {
            line(p, 10, y, 21, y);
            // These two strokes form a tick: for y = 7 it goes from (3, 7) down to (5, 9) and up
            // to (7, 5).
            line(p, 3, y, 5, y + 2);
            line(p, 5, y + 2, 7, y - 2);
        }
    } else if (key == u"assessments") {
        // A marked sheet: an A and a plus.
        rounded(p, 4, 3, 16, 18, 2);
        line(p, 8, 17, 11, 8);
        line(p, 11, 8, 14, 17);
        line(p, 9, 14, 13, 14);
        line(p, 16, 8, 18, 8);
        line(p, 17, 7, 17, 9);
    } else if (key == u"transport") {
        rounded(p, 3, 4, 18, 13, 3);
        line(p, 3, 11, 21, 11);
        // Both wheels are centred at y = 17, the lower edge of the body.
        ellipse(p, 6, 15, 4, 4);
        ellipse(p, 14, 15, 4, 4);
    } else if (key == u"workers") {
        // A worker in a cap.
        upper_arc(p, 7, 2, 10, 8);
        line(p, 5, 6, 19, 6);
        ellipse(p, 9, 7, 6, 6);
        shoulders(p, QPointF(4, 22), 4, 15, 16, 14);
    } else if (key == u"finance") {
        rounded(p, 2, 6, 20, 14, 3);
        line(p, 2, 10, 22, 10);
        ellipse(p, 15, 13, 3, 3);
        line(p, 6, 6, 16, 3);
    } else if (key == u"expenses") {
        // The lower edge alternates between y 22 and 20, which gives the sheet a zigzag end.
        closed(p, {{5, 2}, {19, 2}, {19, 22}, {16, 20}, {13, 22}, {10, 20}, {7, 22}, {5, 20}});
        for (const int y : {7, 11, 15}) line(p, 9, y, 15, y);
    } else if (key == u"documents") {
        closed(p, {{5, 2}, {14, 2}, {19, 7}, {19, 22}, {5, 22}});
        line(p, 14, 2, 14, 7);
        line(p, 14, 7, 19, 7);
        line(p, 9, 13, 15, 13);
        line(p, 9, 17, 15, 17);
    } else if (key == u"statistics") {
        line(p, 3, 21, 21, 21);
        // y grows downwards, so subtracting h raises the bar: a height of 13 runs from 19 up to 6.
        for (const auto& [x, h] : {std::pair{6, 8}, {11, 13}, {16, 5}}) line(p, x, 19, x, 19 - h);
    } else if (key == u"settings") {
        ellipse(p, 8, 8, 8, 8);
        for (int i = 0; i < 8; ++i) {
            // Eight spokes, 45 degrees apart, run from radius 7.5 to 10 around (12, 12); the first
            // goes from (19.5, 12) to (22, 12).
            const double a = 45.0 * i * std::numbers::pi / 180.0;
            line(p, 12 + 7.5 * std::cos(a), 12 + 7.5 * std::sin(a), 12 + 10 * std::cos(a),
                 12 + 10 * std::sin(a));
        }
    } else if (key == u"users") {
        ellipse(p, 8, 3, 8, 8);
        shoulders(p, QPointF(4, 13), 4, 12, 16, 9);
    } else {
        ellipse(p, 9, 9, 6, 6);
    }
}

}  // namespace

}  // namespace darsova::ui::components
