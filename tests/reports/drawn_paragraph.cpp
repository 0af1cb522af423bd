/*
 * Wraps the paragraph to the given width, then paints it on a white picture: a width of 200 gives
 * 880 by 160 pixels.
 */
#include "drawn_paragraph.h"

#include <QPainter>

namespace darsova::testing {

QImage drawn(reports::pdf_base::Paragraph& para, double width) {
    QImage img(4 * static_cast<int>(width + 20), 4 * 40, QImage::Format_ARGB32);
    img.setDotsPerMeterX(2835);
    img.setDotsPerMeterY(2835);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(4, 4);
    para.wrap(width, 1000);
    para.draw(p, 7.37, 5.81);
    p.end();
    return img;
}

}  // namespace darsova::testing
