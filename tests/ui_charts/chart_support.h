#pragma once
// What the chart tests share: the offscreen application, a widget painted into an image, the
// Arabic interface for the length of a scope, pointer moves, and where rendered charts are kept.
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

namespace darsova::testing {

// French or Arabic (catalogue and the application's layout direction) while it lives.
class InterfaceLanguage {
  public:
    explicit InterfaceLanguage(const QString& lang);
    ~InterfaceLanguage();
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;
};

// The widget painted at its current size on white (its paint records are then filled).
QImage painted(QWidget& w);

// The smallest rectangle holding the pixels of `img` inside `area` for which `pick` holds; an
// empty rectangle when there is none.
QRect ink_box(const QImage& img, const QRect& area, const std::function<bool(QRgb)>& pick);
// A pixel close to `colour` (antialiased edges aside).
bool near(QRgb pixel, const char* colour, int tolerance = 24);
// A pixel much darker than the background (text).
bool dark(QRgb pixel);

// A pointer move to `pos` (widget coordinates) without any button pressed.
void move_pointer(QWidget& w, const QPointF& pos);
// The tooltip on show, as plain text ("" when none is shown).
QString shown_tooltip();
// Waits (processing events) until `done` holds, at most about two seconds.
bool eventually(const std::function<bool()>& done);

// The folder where rendered charts are written: DARSOVA_CHART_RENDERS when set (made on first use,
// kept, and printed once, for whoever looks at the pictures), else a temporary folder removed when
// the test program ends.
QString render_dir();

}  // namespace darsova::testing
