#pragma once
// A paragraph of a document drawn as a picture, to compare two ways of drawing it pixel for pixel.
#include <QImage>

#include "darsova/reports/pdf_base.h"

namespace darsova::testing {

// The paragraph wrapped at `width` and drawn at a point with fractions of a point, four times
// enlarged on a 72-dpi picture (the measuring device's resolution), so that a shift of Qt's
// smallest unit shows.
QImage drawn(reports::pdf_base::Paragraph& para, double width);

}  // namespace darsova::testing
