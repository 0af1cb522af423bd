#include "list_floor.h"

#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "darsova/reports/pdf_base.h"

namespace darsova::bench {

namespace pdf = reports::pdf_base;

// Lines of texts drawn top to bottom at fixed widths, one drawText per text: what any PDF of these
// texts costs at least.
void draw_list_floor(const QString& path, const QString& title, const std::vector<QStringList>& lines,
                     bool landscape) {
    pdf::register_fonts();
    const QFont font = pdf::document_font(pdf::FONT(), pdf::CELL_PT);
    const QFont bold = pdf::document_font(pdf::FONT_BOLD(), pdf::CELL_PT);
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter p(&writer);
    const double width_all = pdf::mm(landscape ? 277 : 190), left = pdf::mm(10), row_h = 14;
    const double bottom = pdf::mm(landscape ? 200 : 287);
    double y = pdf::mm(10);
    p.setFont(bold);
    p.drawText(QRectF(left, y, width_all, row_h), Qt::AlignCenter, title);
    p.setFont(font);
    for (const auto& cells : lines) {
        // A cell of several lines (the timetable's) takes as many rows.
        qsizetype height = 1;
        for (const auto& c : cells) height = std::max(height, c.count(QLatin1Char('\n')) + 1);
        y += row_h * static_cast<double>(height);
        if (y > bottom) {
            writer.newPage();
            y = pdf::mm(10);
        }
        const double width = width_all / std::max<qsizetype>(1, cells.size());
        for (qsizetype c = 0; c < cells.size(); ++c)
            p.drawText(QRectF(left + c * width, y, width, row_h * static_cast<double>(height)),
                       Qt::AlignCenter | Qt::TextWordWrap, cells[c]);
    }
}

QTemporaryDir& list_out_dir() {
    static QTemporaryDir dir;
    return dir;
}

void list_document(benchmark::State& state, const char* file, const ListWriter& write, const char* label) {
    const QString path = list_out_dir().filePath(QString::fromLatin1(file));
    for (auto _ : state) db::session_scope(db::Write, [&](db::Session& s) { write(s, path); });
    state.SetLabel(label);
    state.counters["floor_limit"] = 3;
}

void list_floor(benchmark::State& state, const char* file, const QString& title, const QStringList& headers,
                const std::function<std::vector<QStringList>(db::Session&)>& read, bool landscape,
                bool timed_read) {
    const auto lines_now = [&] {
        return db::session_scope(db::Read, [&](db::Session& s) {
            std::vector<QStringList> lines;
            for (const auto& [key, value] : pdf::centre_info(s))
                if (!value.isEmpty()) lines.push_back({value});
            if (!headers.isEmpty()) lines.push_back(headers);
            auto rows = read(s);
            if (rows.empty()) rows.push_back({QStringLiteral("\u2014")});
            lines.insert(lines.end(), rows.begin(), rows.end());
            return lines;
        });
    };
    const std::vector<QStringList> lines = lines_now();
    const QString path = list_out_dir().filePath(QString::fromLatin1(file));
    for (auto _ : state) draw_list_floor(path, title, timed_read ? lines_now() : lines, landscape);
    state.counters["lines"] = static_cast<double>(lines.size());
}

}  // namespace darsova::bench
