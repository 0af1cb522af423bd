#include "darsova/reports/pdf_tables.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <numeric>

#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_fonts.h"
#include "darsova/reports/pdf_page.h"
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

// natural_widths(), and when `cells` is given the width in points of each row's text that no
// other row of its column shows, row after row, one per header (negative for the others: a text
// that repeats is laid out once for all its rows, which a plain line would not be).
std::vector<double> measure_columns(const QStringList& headers, const std::vector<Row>& rows, double cap_mm,
                                    std::vector<float>* cells) {
    struct Measured {
        double pt = 0;
        int rows = 0;
    };
    register_fonts();
    const auto columns = static_cast<std::size_t>(headers.size());
    if (cells) cells->assign(rows.size() * columns, -1.0F);
    std::vector<double> widths(columns);
    const auto measure = [&](std::size_t i) {
        // Lists repeat their values (levels, districts, names): each distinct text is shaped once.
        QHash<QString, Measured> measured;
        double body = 0;
        for (const Row& row : rows) {
            if (i >= row.size() || row[i].is_none()) continue;
            const QString text = row[i].text();
            auto it = measured.find(text);
            if (it == measured.end()) it = measured.insert(text, {registered_text_pt(text, false), 0});
            ++it->rows;
            body = std::max(body, it->pt / PT_PER_MM);
        }
        widths[i] = column_width(std::max(body, text_mm(headers[i], true)), cap_mm);
        if (!cells) return;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (i >= rows[r].size() || rows[r][i].is_none()) continue;
            const auto it = measured.constFind(rows[r][i].text());
            if (it->rows == 1) (*cells)[r * columns + i] = static_cast<float>(it->pt);
        }
    };
    for (std::size_t i = 0; i < columns; ++i) measure(i);
    return widths;
}

}  // namespace

double text_mm(const i18n::Value& value, bool bold) {
    return text_pt(value, bold) / PT_PER_MM;
}

std::vector<double> natural_widths(const QStringList& headers, const std::vector<Row>& rows, double cap_mm) {
    return measure_columns(headers, rows, cap_mm, nullptr);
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

std::unique_ptr<Table> text_table(const QStringList& headers, const std::vector<Row>& rows,
                                  const std::vector<double>& widths_mm,
                                  const std::optional<ParagraphStyle>& body, std::vector<float> measured);

}  // namespace

std::unique_ptr<Table> portrait_table(const QStringList& headers, const std::vector<Row>& rows) {
    std::vector<float> measured;
    const auto natural = measure_columns(headers, rows, DATA_CAP_MM, &measured);
    return text_table(headers, rows, portrait_widths_mm(natural), std::nullopt, std::move(measured));
}

std::unique_ptr<Table> data_table(const QStringList& headers, const std::vector<Row>& rows) {
    std::vector<float> measured;
    const auto natural = measure_columns(headers, rows, DATA_CAP_MM, &measured);
    return text_table(headers, rows, data_table_widths_mm(natural), std::nullopt, std::move(measured));
}

std::unique_ptr<Table> data_table_mm(const QStringList& headers, const std::vector<Row>& rows,
                                     const std::vector<double>& widths_mm,
                                     const std::optional<ParagraphStyle>& body) {
    return text_table(headers, rows, widths_mm, body, {});
}

namespace {

// The body's texts measured in the cell style (`measured`, row after row, may be empty) are drawn
// as plain lines where they fit.
std::unique_ptr<Table> text_table(const QStringList& headers, const std::vector<Row>& rows,
                                  const std::vector<double>& widths_mm,
                                  const std::optional<ParagraphStyle>& body, std::vector<float> measured) {
    const Styles st = styles();
    const ParagraphStyle& cell_style = body ? *body : st.cell;
    std::vector<double> widths = to_points(widths_mm);
    const std::size_t columns = widths.size();
    std::vector<std::vector<Cell>> head(1);
    head.front().reserve(columns);
    for (const auto& h : headers)
        head.front().push_back(cell_of(std::make_unique<Paragraph>(cell_text(h), st.cellb)));
    // The rows as markup: their paragraphs are made a page at a time (see TextRows).
    TextRows texts;
    texts.columns = columns;
    texts.style = cell_style;
    texts.mirrored = i18n::is_rtl();
    texts.markup.reserve(rows.size() * columns);
    for (const auto& row : rows)
        for (std::size_t i = 0; i < columns; ++i)
            texts.markup.push_back(i < row.size() ? cell_text(row[i]) : QString());
    // Measured for as many columns as there are headers, in the cell style's font.
    if (!body && measured.size() == rows.size() * columns) texts.widths = std::move(measured);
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
