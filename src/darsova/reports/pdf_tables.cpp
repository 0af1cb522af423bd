#include "darsova/reports/pdf_tables.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <numeric>
#include <thread>

#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_fonts.h"
#include "darsova/reports/pdf_page.h"
#include "darsova/reports/pdf_shaped_lines.h"
#include "darsova/reports/pdf_text.h"

namespace darsova::reports::pdf_base {

namespace {

// Cell texts are measured by the thousand: keep the two metrics objects between calls, one pair
// per thread (documents are also built off the window's thread).
const QFontMetricsF& cell_metrics(bool bold) {
    struct Cached {
        QString name;
        std::optional<QFontMetricsF> metrics;
    };
    thread_local Cached cache[2];
    Cached& c = cache[bold ? 1 : 0];
    const QString name = bold ? FONT_BOLD() : FONT();
    if (!c.metrics || c.name != name) {
        c.name = name;
        c.metrics.emplace(document_font(name, CELL_PT), metrics_device());
    }
    return *c.metrics;
}

double column_width(double widest_mm, double cap_mm) {
    return std::min(cap_mm, std::max(12.0, widest_mm + PAD_MM + 1));
}

std::vector<double> to_points(const std::vector<double>& widths_mm) {
    std::vector<double> pts;
    pts.reserve(widths_mm.size());
    for (const double w : widths_mm) pts.push_back(mm(w));
    return pts;
}

TableStyle data_style() {
    TableStyle st;
    st.head_fill = DARK_BLUE;
    st.body_fills = {Qt::white, PALE};
    st.grid = Rule{};
    return st;
}

}  // namespace

namespace {

// The widest line of a value in points, as a table cell draws it, the fonts registered.
double registered_text_pt(const i18n::Value& value, bool bold) {
    const QFontMetricsF& fm = cell_metrics(bold);
    double widest = 0;
    for (const auto& line : split_lines(value.is_none() ? QString() : value.text()))
        widest = std::max(widest, fm.horizontalAdvance(bidi(line)));
    return widest;
}

double text_pt(const i18n::Value& value, bool bold) {
    register_fonts();
    return registered_text_pt(value, bold);
}

// One width in mm per header for the widest text of each column, each distinct text measured once.
std::vector<double> measure_columns(const QStringList& headers, const std::vector<Row>& rows, double cap_mm) {
    register_fonts();
    const auto columns = static_cast<std::size_t>(headers.size());
    std::vector<double> widths(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        // Lists repeat their values (levels, districts, names): each distinct text is shaped once.
        QHash<QString, double> measured;
        double body = 0;
        for (const Row& row : rows) {
            if (i >= row.size() || row[i].is_none()) continue;
            const QString text = row[i].text();
            auto it = measured.find(text);
            if (it == measured.end()) it = measured.insert(text, registered_text_pt(text, false));
            body = std::max(body, *it / PT_PER_MM);
        }
        widths[i] = column_width(std::max(body, text_mm(headers[i], true)), cap_mm);
    }
    return widths;
}

// A table's body measured for its columns: the widths natural_widths() gives, and each cell's
// markup with the line it was shaped as (row after row, one per header), so that a cell that is one
// plain line draws the glyphs its column was measured with.
struct MeasuredBody {
    std::vector<double> widths;
    std::vector<QString> markup;
    std::vector<int> lines;
    std::shared_ptr<ShapedLines> shaped;
};

// Shaping is most of a long table's measure: a few threads share it once there are thousands of
// texts. Each thread pays for fonts of its own (a few megabytes, let go when it ends).
int shaping_threads(std::size_t texts) {
    constexpr std::size_t PER_THREAD = 2000;
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    return static_cast<int>(std::clamp<std::size_t>(texts / PER_THREAD, 1, std::min<std::size_t>(4, cores)));
}

MeasuredBody measure_body(const QStringList& headers, const std::vector<Row>& rows, double cap_mm) {
    struct Measured {
        QString markup;
        double pt = 0;
        int line = -1;
    };
    register_fonts();
    const auto columns = static_cast<std::size_t>(headers.size());
    // Each distinct text once, whatever its column (a text is as wide in any of them), and each
    // cell's text among them (-1: none).
    std::vector<Measured> distinct;
    std::vector<QString> plain;  // the distinct texts that are one plain line, to be shaped
    std::vector<int> cells(rows.size() * columns, -1);
    {
        QHash<QString, int> index;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t i = 0; i < columns && i < rows[r].size(); ++i) {
                if (rows[r][i].is_none()) continue;
                const QString text = rows[r][i].text();
                auto it = index.find(text);
                if (it == index.end()) {
                    Measured m{cell_text(text)};
                    if (one_plain_line(m.markup)) {
                        m.line = static_cast<int>(plain.size());
                        plain.push_back(m.markup);
                    } else {
                        m.pt = registered_text_pt(text, false);
                    }
                    it = index.insert(text, static_cast<int>(distinct.size()));
                    distinct.push_back(std::move(m));
                }
                cells[r * columns + i] = *it;
            }
        }
    }
    MeasuredBody out;
    out.shaped = std::make_shared<ShapedLines>(FONT(), CELL_PT);
    const int first = out.shaped->add_all(plain, shaping_threads(plain.size()));
    for (Measured& m : distinct) {
        if (m.line < 0) continue;
        m.line += first;
        m.pt = out.shaped->advance(m.line);
    }
    std::vector<double> body(columns, 0.0);
    out.markup.reserve(cells.size());
    out.lines.reserve(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (cells[k] < 0) {
            out.markup.emplace_back();
            out.lines.push_back(-1);
            continue;
        }
        const Measured& m = distinct[static_cast<std::size_t>(cells[k])];
        double& widest = body[k % columns];
        widest = std::max(widest, m.pt / PT_PER_MM);
        out.markup.push_back(m.markup);
        out.lines.push_back(m.line);
    }
    out.widths.resize(columns);
    for (std::size_t i = 0; i < columns; ++i)
        out.widths[i] = column_width(std::max(body[i], text_mm(headers[i], true)), cap_mm);
    return out;
}

}  // namespace

double text_mm(const i18n::Value& value, bool bold) {
    return text_pt(value, bold) / PT_PER_MM;
}

std::vector<double> natural_widths(const QStringList& headers, const std::vector<Row>& rows, double cap_mm) {
    return measure_columns(headers, rows, cap_mm);
}

std::vector<double> fit_widths(std::vector<double> widths, double max_mm) {
    double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (total == 0) total = 1;
    if (total <= max_mm) return widths;
    for (double& w : widths) w = w * max_mm / total;
    return widths;
}

std::vector<double> data_table_widths_mm(const std::vector<double>& natural) {
    double total = std::accumulate(natural.begin(), natural.end(), 0.0);
    if (natural.empty()) total = 1;
    double target = total;
    if (total > landscape_width_mm())
        target = landscape_width_mm();
    else if (total < portrait_width_mm())
        target = portrait_width_mm();
    std::vector<double> out;
    out.reserve(natural.size());
    for (const double w : natural) out.push_back(w * target / total);
    return out;
}

std::vector<double> portrait_widths_mm(const std::vector<double>& natural) {
    const double page = portrait_width_mm();
    const double total = std::accumulate(natural.begin(), natural.end(), 0.0);
    if (total <= page) return data_table_widths_mm(natural);
    // The common width `level` the widest columns come down to: the columns narrower than it keep
    // their widths, the others share what these leave.
    std::vector<double> sorted = natural;
    std::sort(sorted.begin(), sorted.end());
    double kept = 0;
    double level = page / static_cast<double>(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const double share = (page - kept) / static_cast<double>(sorted.size() - i);
        if (sorted[i] > share) {
            level = share;
            break;
        }
        kept += sorted[i];
    }
    std::vector<double> out;
    out.reserve(natural.size());
    for (const double w : natural) out.push_back(std::min(w, level));
    return out;
}

namespace {

std::unique_ptr<Table> text_table(const QStringList& headers, const std::vector<double>& widths_mm,
                                  const ParagraphStyle& body, TextRows texts);

// The rows' markup, cell after cell, one per header.
std::vector<QString> rows_markup(std::size_t columns, const std::vector<Row>& rows) {
    std::vector<QString> markup;
    markup.reserve(rows.size() * columns);
    for (const auto& row : rows)
        for (std::size_t i = 0; i < columns; ++i)
            markup.push_back(i < row.size() ? cell_text(row[i]) : QString());
    return markup;
}

// The measured body as the table's rows, in the cell style it was measured in.
TextRows measured_rows(MeasuredBody&& measured, std::size_t columns) {
    TextRows texts;
    texts.columns = columns;
    texts.markup = std::move(measured.markup);
    texts.shaped = std::move(measured.shaped);
    texts.lines = std::move(measured.lines);
    return texts;
}

}  // namespace

std::unique_ptr<Table> portrait_table(const QStringList& headers, const std::vector<Row>& rows) {
    auto measured = measure_body(headers, rows, DATA_CAP_MM);
    const auto widths = portrait_widths_mm(measured.widths);
    return text_table(headers, widths, styles().cell,
                      measured_rows(std::move(measured), static_cast<std::size_t>(headers.size())));
}

std::unique_ptr<Table> data_table(const QStringList& headers, const std::vector<Row>& rows) {
    auto measured = measure_body(headers, rows, DATA_CAP_MM);
    const auto widths = data_table_widths_mm(measured.widths);
    return text_table(headers, widths, styles().cell,
                      measured_rows(std::move(measured), static_cast<std::size_t>(headers.size())));
}

std::unique_ptr<Table> data_table_mm(const QStringList& headers, const std::vector<Row>& rows,
                                     const std::vector<double>& widths_mm,
                                     const std::optional<ParagraphStyle>& body) {
    TextRows texts;
    texts.columns = widths_mm.size();
    texts.markup = rows_markup(texts.columns, rows);
    return text_table(headers, widths_mm, body ? *body : styles().cell, std::move(texts));
}

namespace {

// The header over `texts`, in the body style, mirrored while the interface is right to left.
std::unique_ptr<Table> text_table(const QStringList& headers, const std::vector<double>& widths_mm,
                                  const ParagraphStyle& body, TextRows texts) {
    const Styles st = styles();
    std::vector<double> widths = to_points(widths_mm);
    const std::size_t columns = widths.size();
    std::vector<std::vector<Cell>> head(1);
    head.front().reserve(columns);
    for (const auto& h : headers)
        head.front().push_back(cell_of(std::make_unique<Paragraph>(cell_text(h), st.cellb)));
    // The rows as markup: their paragraphs are made a page at a time (see TextRows).
    texts.style = body;
    texts.mirrored = i18n::is_rtl();
    if (texts.mirrored) {
        std::reverse(widths.begin(), widths.end());
        std::reverse(head.front().begin(), head.front().end());
    }
    return std::make_unique<Table>(std::move(widths), std::move(head), std::move(texts), data_style());
}

}  // namespace

std::unique_ptr<Table> kv_table(const std::vector<std::pair<i18n::Value, i18n::Value>>& pairs) {
    const Styles st = styles();
    double keys = 0, values = 0;
    for (const auto& [k, v] : pairs) {
        keys = std::max(keys, text_mm(k, true));
        values = std::max(values, text_mm(v));
    }
    std::vector<double> widths = to_points(
        fit_widths({column_width(keys, KV_CAP_MM), column_width(values, KV_CAP_MM)}, portrait_width_mm()));
    std::vector<std::vector<Cell>> cells;
    cells.reserve(pairs.size());
    for (const auto& [k, v] : pairs) {
        std::vector<Cell> line;
        line.push_back(cell_of(std::make_unique<Paragraph>("<b>" + cell_text(k) + "</b>", st.cell)));
        line.push_back(cell_of(std::make_unique<Paragraph>(cell_text(v), st.cell)));
        cells.push_back(std::move(line));
    }
    if (i18n::is_rtl()) {
        std::reverse(widths.begin(), widths.end());
        for (auto& line : cells) std::reverse(line.begin(), line.end());
    }
    TableStyle style;
    style.grid = Rule{};
    style.valign = VAlign::Top;
    return std::make_unique<Table>(std::move(widths), std::move(cells), 0, std::move(style));
}

}  // namespace darsova::reports::pdf_base
