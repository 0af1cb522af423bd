/*
 * Drives a chart widget without a visible desktop and reads back what it drew or showed. Loading
 * the program registers the offscreen application. A test then paints the widget into an image and
 * searches its pixels, or sends it a pointer move and reads the tooltip. Language, layout
 * direction and tooltip belong to the whole application, so they outlive a widget unless reset.
 */
#include "chart_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "darsova/i18n/translation.h"
#include "support/screens/screen_app.h"

namespace darsova::testing {

namespace {
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_charts");
}

InterfaceLanguage::InterfaceLanguage(const QString& lang) {
    i18n::set_language(lang);
    QApplication::setLayoutDirection(lang == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight);
}

// Ends in French, left to right, whatever was set on entry, so an inner scope does not bring back
// an outer Arabic one.
InterfaceLanguage::~InterfaceLanguage() {
    i18n::set_language(QStringLiteral("fr"));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

QImage painted(QWidget& w) {
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    w.render(&img);
    return img;
}

QRect ink_box(const QImage& img, const QRect& area, const std::function<bool(QRgb)>& pick) {
    const QRect a = area.intersected(img.rect());
    // The edges start inside out: for x from 0 to 9, left is 10 and right is -1. The first picked
    // pixel sets all four, and with none picked right stays below left.
    int left = a.right() + 1, right = a.left() - 1, top = a.bottom() + 1, bottom = a.top() - 1;
    for (int y = a.top(); y <= a.bottom(); ++y) {
        for (int x = a.left(); x <= a.right(); ++x) {
            if (!pick(img.pixel(x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool near(QRgb pixel, const char* colour, int tolerance) {
    const QColor c(QString::fromLatin1(colour));
    return std::abs(qRed(pixel) - c.red()) <= tolerance && std::abs(qGreen(pixel) - c.green()) <= tolerance &&
           std::abs(qBlue(pixel) - c.blue()) <= tolerance;
}

bool dark(QRgb pixel) {
    return qGray(pixel) < 110;
}

void move_pointer(QWidget& w, const QPointF& pos) {
    QMouseEvent move(QEvent::MouseMove, pos, QPointF(w.mapToGlobal(pos.toPoint())), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // Delivered before the call returns, so hover state can be checked on the next line.
    QApplication::sendEvent(&w, &move);
}

QString shown_tooltip() {
    if (!QToolTip::isVisible()) return {};
    QTextDocument doc;
    // Parsing as HTML turns escaped text back into the characters a reader sees.
    doc.setHtml(QToolTip::text());
    return doc.toPlainText();
}

bool eventually(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns at once, with no
    // events processed.
    while (!done()) {
        if (clock.elapsed() > 2000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

QString render_dir() {
    // These statics are set on the first call; changing the variable later has no effect.
    static const QString kept = qEnvironmentVariable("DARSOVA_CHART_RENDERS");
    static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/darsova_chart_renders_XXXXXX"));
    static const QString dir = [] {
        if (kept.isEmpty()) return scratch.path();
        QDir().mkpath(kept);
        std::printf("Chart renders: %s\n", qPrintable(QDir(kept).absolutePath()));
        std::fflush(stdout);
        return QDir(kept).absolutePath();
    }();
    return dir;
}

}  // namespace darsova::testing
