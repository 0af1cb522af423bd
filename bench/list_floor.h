#pragma once
// The raw floor of the list documents: their texts drawn top to bottom at fixed widths, one
// drawText per text, with no table frame. What any PDF of these texts costs at least.
#include <QString>
#include <QStringList>
#include <vector>

namespace darsova::bench {

// A cell of several lines takes as many rows; a page is started when the next row would pass the
// bottom margin.
void draw_list_floor(const QString& path, const QString& title, const std::vector<QStringList>& lines,
                     bool landscape = false);

}  // namespace darsova::bench
