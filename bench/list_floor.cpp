/*
 * Times a bare drawing of a list document's texts beside the document itself, so that the
 * document's cost can be read as a multiple of the floor's. The floor rows turn the centre's
 * settings and the list into lines of texts, which one of two functions draws: one gives a row's
 * cells equal widths, the other joins them and spreads the lines over the document's own number of
 * pages, found by building the document once first. Documents and floors are written to one
 * temporary folder.
 */
#include "list_floor.h"

#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <algorithm>

#include "darsova/reports/pdf_base.h"
#include "darsova/services/settings/settings.h"

namespace darsova::bench {

namespace pdf = reports::pdf_base;

namespace {

// A4 pages at 72 dots an inch with no margin, in the documents' cell fonts: both floors draw on it.
struct FloorPage {
    // The fonts are registered before they are asked for, and the page is set up before the
    // painter begins, since the painter opens the first page with the size and resolution the
    // writer has then.
    FloorPage(const QString& path, bool landscape) : writer(path) {
        pdf::register_fonts();
        font = pdf::document_font(pdf::FONT(), pdf::CELL_PT);
        bold = pdf::document_font(pdf::FONT_BOLD(), pdf::CELL_PT);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        painter.begin(&writer);
    }
    // The writer is declared before the painter because members are destroyed in reverse order:
    // the painter ends the PDF while its writer still exists, so the file is complete when the
    // drawing function returns.
    QPdfWriter writer;
    QPainter painter;
    QFont font, bold;
};

}  // namespace

// Lines of texts drawn top to bottom at fixed widths, one drawText per text: what any PDF of these
// texts costs at least.
void draw_list_floor(const QString& path, const QString& title, const std::vector<QStringList>& lines,
                     bool landscape) {
    FloorPage page(path, landscape);
    QPdfWriter& writer = page.writer;
    QPainter& p = page.painter;
    const QFont &font = page.font, &bold = page.bold;
    // A4 is 297 by 210 mm, so 10 mm kept free on either side leaves 277 mm across in landscape and
    // 190 mm in portrait.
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
        // Five cells in portrait get 38 mm each, and a lone text, such as a setting of the centre,
        // is centred across the full width. The minimum of 1 keeps a row without cells from
        // dividing by zero.
        const double width = width_all / std::max<qsizetype>(1, cells.size());
        for (qsizetype c = 0; c < cells.size(); ++c)
            p.drawText(QRectF(left + c * width, y, width, row_h * static_cast<double>(height)),
                       Qt::AlignCenter | Qt::TextWordWrap, cells[c]);
    }
}

void draw_line_floor(const QString& path, const QString& title, const std::vector<QStringList>& lines,
                     int pages, bool landscape) {
    FloorPage page(path, landscape);
    QPdfWriter& writer = page.writer;
    QPainter& p = page.painter;
    const QFont &font = page.font, &bold = page.bold;
    // Each text line of a row of several lines is a line of its own: the k-th line of every cell.
    std::vector<QString> texts;
    texts.reserve(lines.size() + 1);
    texts.push_back(title);
    for (const auto& cells : lines) {
        std::vector<QStringList> parts;
        qsizetype height = 1;
        for (const auto& c : cells) {
            parts.push_back(c.split(QLatin1Char('\n')));
            height = std::max(height, parts.back().size());
        }
        // A shorter cell adds nothing on the lines it lacks, and the two spaces are left out while
        // the line is still empty: the cells "A" and "B\nC" give "A  B", then "C".
        for (qsizetype k = 0; k < height; ++k) {
            QString line;
            for (const auto& cell : parts) {
                if (!line.isEmpty()) line += QLatin1String("  ");
                if (k < cell.size()) line += cell[k];
            }
            texts.push_back(std::move(line));
        }
    }
    const double left = pdf::mm(10), top = pdf::mm(10), bottom = pdf::mm(landscape ? 200 : 287);
    // Rounded up, so that the texts never take more pages than asked: 95 texts over 2 pages make
    // (95 + 1) / 2 = 48 a page, 48 on the first and 47 on the second.
    const std::size_t per_page =
        std::max<std::size_t>(1, (texts.size() + static_cast<std::size_t>(std::max(1, pages)) - 1) /
                                     static_cast<std::size_t>(std::max(1, pages)));
    // Texts are placed by their baselines: the first lies one pitch below the top, the last of a
    // full page on the bottom limit.
    const double pitch = (bottom - top) / static_cast<double>(per_page);
    p.setFont(bold);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t row = i % per_page;
        if (i > 0 && row == 0) writer.newPage();
        if (i == 1) p.setFont(font);
        p.drawText(QPointF(left, top + pitch * static_cast<double>(row + 1)), texts[i]);
    }
}

int pdf_pages(const QString& path) {
    QPdfDocument doc;
    doc.load(path);
    return doc.pageCount();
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
            for (const auto& [key, value] : services::settings::centre_settings(s))
                if (!value.isEmpty()) lines.push_back({value});
            if (!headers.isEmpty()) lines.push_back(headers);
            auto rows = read(s);
            if (rows.empty()) rows.push_back({QStringLiteral("\u2014")});
            lines.insert(lines.end(), rows.begin(), rows.end());
            return lines;
        });
    };
    // Read before the timing, so that by default the database stays out of the measured time. This
    // reading also gives the line count reported at the end, even when the runs read again.
    const std::vector<QStringList> lines = lines_now();
    const QString path = list_out_dir().filePath(QString::fromLatin1(file));
    for (auto _ : state) draw_list_floor(path, title, timed_read ? lines_now() : lines, landscape);
    state.counters["lines"] = static_cast<double>(lines.size());
}

void line_floor(benchmark::State& state, const char* file, const QString& title, const QStringList& headers,
                const std::function<std::vector<QStringList>(db::Session&)>& read,
                const std::function<void(db::Session&, const QString&)>& document, bool landscape) {
    // The document itself, built once untimed, tells how many pages the same texts take.
    const QString path = list_out_dir().filePath(QString::fromLatin1(file));
    // A name of its own keeps this untimed build apart from the file the timed runs write.
    const QString built = list_out_dir().filePath(QStringLiteral("pages_") + QString::fromLatin1(file));
    db::session_scope(db::Write, [&](db::Session& s) { document(s, built); });
    const int pages = pdf_pages(built);
    QFile::remove(built);
    // Without this stop, draw_line_floor would take a count of 0 as one page and squeeze all the
    // texts onto it.
    if (pages <= 0) {
        state.SkipWithError("the document's pages could not be counted");
        return;
    }
    const std::vector<QStringList> lines = db::session_scope(db::Read, [&](db::Session& s) {
        std::vector<QStringList> out;
        for (const auto& [key, value] : services::settings::centre_settings(s))
            if (!value.isEmpty()) out.push_back({value});
        if (!headers.isEmpty()) out.push_back(headers);
        auto rows = read(s);
        if (rows.empty()) rows.push_back({QStringLiteral("\u2014")});
        out.insert(out.end(), rows.begin(), rows.end());
        return out;
    });
    for (auto _ : state) draw_line_floor(path, title, lines, pages, landscape);
    state.counters["lines"] = static_cast<double>(lines.size());
    state.counters["pages"] = pages;
}

}  // namespace darsova::bench
