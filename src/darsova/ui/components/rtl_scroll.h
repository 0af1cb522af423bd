#pragma once
// Right-hand vertical scroll bars in a right-to-left interface. Qt puts the vertical bar of a
// scroll area on the left in right to left; the program wants it on the right in both languages,
// with everything else mirrored. Each watched scroll area gets a fixer (an event filter on the area
// and its two bar containers, never on the application) which, after each layout pass, moves the
// bar's container to the right edge and shifts the viewport, the horizontal bar and the headers to
// the left by the bar's width. In a left-to-right interface nothing is done.
#include <QRect>
#include <optional>
#include <vector>

class QAbstractScrollArea;
class QWidget;

namespace darsova::ui::components {

// Watches every scroll area below root (and root itself when it is one); does nothing unless the
// application's layout direction is right to left. Safe to call again on the same widgets.
void keep_scrollbars_right(QWidget* root);
// Installs the area's fixer, once.
void watch(QAbstractScrollArea* area);
// One correction, at once.
void fix_area(QAbstractScrollArea* area);

// The area's vertical and horizontal scroll-bar containers (direct children), or null.
QWidget* make_vcontainer(const QAbstractScrollArea* area);

// The parts of a scroll area that a correction moves, in the area's coordinates. Optional parts
// are given only when they exist and are visible.
struct ScrollParts {
    QRect contents;    // the area's contents rectangle
    QRect vcontainer;  // the vertical bar's container
    QRect viewport;
    std::optional<QRect> hcontainer;
    std::optional<QRect> vertical_header;  // a table's row header
    std::vector<QRect> headers;            // headers spanning the viewport (a table's or tree's)
};
// Where the parts go so that the vertical bar stands on the right edge; nothing when the bar is
// already on the right (its x beyond the contents' left plus half its width).
std::optional<ScrollParts> scrollbar_on_right(const ScrollParts& now);

}  // namespace darsova::ui::components
