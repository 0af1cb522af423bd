#include "darsova/reports/excel.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "darsova/database/pending_files.h"
#include "darsova/foundation/date_text.h"
#include "darsova/foundation/disk_full.h"
#include "darsova/foundation/progress.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/xlsx_quote_prefix.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::reports::excel {

namespace {

// The workbook owns its sheet and formats; it is freed unwritten unless closed.
struct WorkbookFree {
    void operator()(lxw_workbook* wb) const { lxw_workbook_free(wb); }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookFree>;

// Removes the unfinished file unless it was moved into place.
class PartFile {
  public:
    explicit PartFile(QString path) : path_(std::move(path)) {}
    ~PartFile() {
        if (!path_.isEmpty()) QFile::remove(path_);
    }
    const QString& path() const { return path_; }
    void keep() { path_.clear(); }

  private:
    QString path_;
};

void check(lxw_error err, const char* what) {
    if (err != LXW_NO_ERROR) throw std::runtime_error(std::string(what) + ": " + lxw_strerror(err));
}

// The library writes the whole file when it closes, and says only that its zip writer failed; the
// system's reason is left in errno, as the library's own log line reads it.
void close_workbook(Workbook wb, const QString& file) {
    errno = 0;
    const lxw_error err = workbook_close(wb.release());
    const int error_number = errno;
    if (err == LXW_NO_ERROR) return;
    if (is_disk_full(error_number)) throw DiskFull(QFileInfo(file).absolutePath());
    check(err, "cannot write the workbook");
}

bool dropped_control(char16_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF;
}

// At most `limit` UTF-16 units, never ending inside a surrogate pair.
QString cut(QString s, qsizetype limit) {
    if (s.size() <= limit) return s;
    if (s.at(limit - 1).isHighSurrogate()) --limit;
    s.truncate(limit);
    return s;
}

qsizetype code_points(const QString& s) {
    return std::count_if(s.begin(), s.end(), [](QChar c) { return !c.isLowSurrogate(); });
}

// The length of a value's ordinary text form; none, empty, zero and false count nothing.
qsizetype measured(const i18n::Value& v) {
    const auto& x = v.variant();
    if (v.is_none()) return 0;
    if (const auto* b = std::get_if<bool>(&x); b && !*b) return 0;
    if (const auto* n = std::get_if<long long>(&x); n && *n == 0) return 0;
    if (const auto* d = std::get_if<double>(&x); d && *d == 0) return 0;
    if (const auto* d = std::get_if<Decimal>(&x); d && d->is_zero()) return 0;
    return code_points(v.text());
}

lxw_datetime to_lxw(const QDate& d, const QTime& t) {
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

// A text cell's format and its twin with the quote prefix. The twin also has the Text number
// format ("@"), which keeps the cell text once edited and makes it a format of its own: the
// library merges formats that are alike, and the quote prefix is added to the written workbook
// afterwards (add_quote_prefix).
struct TextFormat {
    lxw_format* plain;
    lxw_format* quoted;
    mutable bool quoted_used = false;
};

struct Formats {
    TextFormat header;
    TextFormat text;
    lxw_format* amount;
    lxw_format* date;
};

void style_header(lxw_format* f) {
    format_set_bold(f);
    format_set_font_color(f, 0xFFFFFF);
    format_set_bg_color(f, 0x1F4E79);
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_align(f, LXW_ALIGN_CENTER);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(f);
}

Formats make_formats(lxw_workbook* wb) {
    Formats f{{workbook_add_format(wb), workbook_add_format(wb)},
              {nullptr, workbook_add_format(wb)},
              workbook_add_format(wb),
              workbook_add_format(wb)};
    style_header(f.header.plain);
    style_header(f.header.quoted);
    format_set_num_format(f.header.quoted, "@");
    format_set_num_format(f.text.quoted, "@");
    format_set_num_format(f.amount, "#,##0.00");
    format_set_num_format(f.date, "dd/mm/yyyy");
    return f;
}

void write_text(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const QString& text, const TextFormat& fmt) {
    const QString cell = excel_cell_text(text);
    const bool quoted = needs_quote_prefix(cell);
    fmt.quoted_used = fmt.quoted_used || quoted;
    check(worksheet_write_string(ws, r, c, cell.toUtf8().constData(), quoted ? fmt.quoted : fmt.plain),
          "text cell");
}

void write_date(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const QDate& d, const QTime& t,
                const Formats& f) {
    if (!d.isValid()) return;
    if (d.year() < 1900) {  // before the first day a spreadsheet date can hold
        write_text(ws, r, c, date_text(d), f.text);
        return;
    }
    lxw_datetime dt = to_lxw(d, t);
    check(worksheet_write_datetime(ws, r, c, &dt, f.date), "date cell");
}

void write_value(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const i18n::Value& v, const Formats& f) {
    const auto& x = v.variant();
    if (v.is_none()) return;
    if (const auto* d = std::get_if<Decimal>(&x)) {
        check(worksheet_write_number(ws, r, c, d->to_double(), f.amount), "amount cell");
    } else if (const auto* n = std::get_if<double>(&x)) {
        if (std::isfinite(*n))
            check(worksheet_write_number(ws, r, c, *n, f.amount), "number cell");
        else
            write_text(ws, r, c, v.text(), f.text);
    } else if (const auto* i = std::get_if<long long>(&x)) {
        check(worksheet_write_number(ws, r, c, static_cast<double>(*i), nullptr), "number cell");
    } else if (const auto* b = std::get_if<bool>(&x)) {
        check(worksheet_write_boolean(ws, r, c, *b ? 1 : 0, nullptr), "boolean cell");
    } else if (const auto* d = std::get_if<QDate>(&x)) {
        write_date(ws, r, c, *d, QTime(0, 0), f);
    } else if (const auto* dt = std::get_if<QDateTime>(&x)) {
        write_date(ws, r, c, dt->date(), dt->time(), f);
    } else {
        write_text(ws, r, c, v.text(), f.text);
    }
}

}  // namespace

QString excel_cell_text(const QString& text) {
    QString s = i18n::strip_bidi(text);
    // Dropped before the guard looks at the first character, or "\x01=SUM(A1)" would pass as text
    // and be stored as a formula.
    s.removeIf([](QChar c) { return dropped_control(c.unicode()); });
    return cut(std::move(s), MAX_CELL_TEXT);
}

bool needs_quote_prefix(const QString& cell_text) {
    return !cell_text.isEmpty() && QStringView(u"=+-@\t\r").contains(cell_text.front());
}

QString sheet_name(const QString& title) {
    QString name = title;
    for (QChar& c : name)
        if (QStringView(u"\\/?*:[]").contains(c)) c = u'_';
    name.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    const auto trim_quotes = [](QString& s) {
        while (s.startsWith(u'\'')) s.remove(0, 1);
        while (s.endsWith(u'\'')) s.chop(1);
    };
    trim_quotes(name);
    // Cut by characters, as the format counts them.
    qsizetype units = 0;
    for (int n = 0; units < name.size() && n < MAX_SHEET_NAME; ++n)
        units += name.at(units).isHighSurrogate() ? 2 : 1;
    name.truncate(units);
    trim_quotes(name);
    if (name.trimmed().isEmpty()) return QStringLiteral("Export");
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0) name += u'_';  // reserved by Excel
    return name;
}

int column_width(const QString& header, const std::vector<Row>& rows, std::size_t column) {
    qsizetype longest = code_points(header);
    const std::size_t sample = std::min(rows.size(), static_cast<std::size_t>(WIDTH_SAMPLE_ROWS));
    for (std::size_t r = 0; r < sample; ++r)
        if (column < rows[r].size()) longest = std::max(longest, measured(rows[r][column]));
    return static_cast<int>(std::min<qsizetype>(60, std::max<qsizetype>(8, longest + 2)));
}

RowSource rows_of(std::vector<Row> rows) {
    auto kept = std::make_shared<const std::vector<Row>>(std::move(rows));
    return {kept->size(), [kept](std::size_t i) { return (*kept)[i]; }};
}

namespace {

void check_row(const QStringList& headers, const Row& row) {
    if (row.size() < static_cast<std::size_t>(headers.size()))
        throw std::invalid_argument("a row has fewer values than there are headers");
    if (row.size() > LXW_COL_MAX) throw std::invalid_argument("too many columns for a sheet");
}

// Refuses what no sheet can hold, before anything is written.
void check_table(const services::Actor& actor, const QStringList& headers, std::size_t count) {
    actor.require(perm::DOCUMENTS_EXPORTER);
    if (static_cast<std::size_t>(headers.size()) > LXW_COL_MAX)
        throw std::invalid_argument("too many columns for a sheet");
    if (count >= LXW_ROW_MAX) throw std::invalid_argument("too many rows for a sheet");
}

void check_table(const services::Actor& actor, const QStringList& headers, const std::vector<Row>& rows) {
    check_table(actor, headers, rows.size());
    for (const auto& row : rows) check_row(headers, row);
}

// The workbook written by `write` with its "EXPORT" record: the file's name and its row count.
void write_exported(db::Session& s, const services::Actor& actor, const QString& entity, const QString& path,
                    std::size_t count, const std::function<void(const QString&)>& write) {
    write_document(
        s, actor, path, write,
        {QStringLiteral("EXPORT"),
         entity,
         {},
         Json{{"fichier", QFileInfo(path).fileName()}, {"lignes", static_cast<long long>(count)}}});
}

// The rows as the writer reads them, each asked once and in order; the reference holds until the
// next one is asked.
using RowAt = std::function<const Row&(std::size_t)>;

// The whole workbook at `file`: `count` rows, the columns sized by the first ones of `sized_by`.
// The library streams the rows to a temporary file as they are written (constant memory).
void write_workbook(const QString& file, const QString& title, const QStringList& headers,
                    const std::vector<Row>& sized_by, std::size_t count, const RowAt& row_at) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go to a temporary file as they are written
    // That temporary file (unlinked as soon as it is made) on the workbook's own disk: a full
    // disk met while writing is then the one of the workbook's folder.
    QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    options.tmpdir = folder.data();
    Workbook wb(workbook_new_opt(QFile::encodeName(file).constData(), &options));
    if (!wb) throw std::runtime_error("cannot create the workbook");
    const QByteArray name = sheet_name(title).toUtf8();
    check(workbook_validate_sheet_name(wb.get(), name.constData()), "sheet name");
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), name.constData());
    if (!ws) throw std::runtime_error("cannot add the sheet");
    const Formats f = make_formats(wb.get());

    if (i18n::is_rtl()) worksheet_right_to_left(ws);
    for (qsizetype c = 0; c < headers.size(); ++c) {
        const double width = column_width(headers[c], sized_by, static_cast<std::size_t>(c));
        check(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr),
              "column width");
    }
    worksheet_freeze_panes(ws, 1, 0);
    for (qsizetype c = 0; c < headers.size(); ++c)
        write_text(ws, 0, static_cast<lxw_col_t>(c), headers[c], f.header);
    std::size_t columns = static_cast<std::size_t>(headers.size());
    for (std::size_t r = 0; r < count; ++r) {
        if (r % 1024 == 0) progress::advance(static_cast<std::int64_t>(r), static_cast<std::int64_t>(count));
        const Row& row = row_at(r);
        columns = std::max(columns, row.size());
        for (std::size_t c = 0; c < row.size(); ++c)
            write_value(ws, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), row[c], f);
    }
    // The filter's range is kept by the library and written when the workbook closes.
    if (columns > 0)
        check(worksheet_autofilter(ws, 0, 0, static_cast<lxw_row_t>(count),
                                   static_cast<lxw_col_t>(columns - 1)),
              "filter");

    // The cell formats that need the quote prefix, as numbered in the workbook's styles.
    std::vector<int> quoted;
    for (const TextFormat* t : {&f.header, &f.text})
        if (t->quoted_used) quoted.push_back(lxw_format_get_xf_index(t->quoted));
    close_workbook(std::move(wb), file);
    if (!quoted.empty()) add_quote_prefix(file, quoted);
}

// A table in memory, checked beforehand (check_table).
void write_workbook(const QString& file, const QString& title, const QStringList& headers,
                    const std::vector<Row>& rows) {
    write_workbook(file, title, headers, rows, rows.size(),
                   [&rows](std::size_t i) -> const Row& { return rows[i]; });
}

// A source: the first rows, which size the columns, are made first; then each row is made and
// checked only as it is written and dropped once written, so that a long list is held once.
void write_workbook(const QString& file, const QString& title, const QStringList& headers,
                    const RowSource& source) {
    std::vector<Row> sample;
    const std::size_t sampled = std::min(source.count, static_cast<std::size_t>(WIDTH_SAMPLE_ROWS));
    sample.reserve(sampled);
    for (std::size_t r = 0; r < sampled; ++r) {
        sample.push_back(source.row(r));
        check_row(headers, sample.back());
    }
    Row current;
    write_workbook(file, title, headers, sample, source.count, [&](std::size_t i) -> const Row& {
        if (i < sampled) return sample[i];
        current = source.row(i);
        check_row(headers, current);
        return current;
    });
}

}  // namespace

QString export_table(const services::Actor& actor, const QString& path, const QString& title,
                     const QStringList& headers, const std::vector<Row>& rows) {
    check_table(actor, headers, rows);
    require_target_folder(path);
    const QFileInfo target(path);
    PartFile part(target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.part").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128))));
    write_workbook(part.path(), title, headers, rows);
    if (QFile::exists(path) && !QFile::remove(path))
        throw std::runtime_error("cannot replace " + QDir::toNativeSeparators(path).toStdString());
    if (!QFile::rename(part.path(), path))
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(path).toStdString());
    part.keep();
    return path;
}

QString export_table(db::Session& s, const services::Actor& actor, const QString& entity, const QString& path,
                     const QString& title, const QStringList& headers, const std::vector<Row>& rows) {
    check_table(actor, headers, rows);
    write_exported(s, actor, entity, path, rows.size(),
                   [&](const QString& temporary) { write_workbook(temporary, title, headers, rows); });
    return path;
}

QString export_table(db::Session& s, const services::Actor& actor, const QString& entity, const QString& path,
                     const QString& title, const QStringList& headers, const RowSource& rows) {
    check_table(actor, headers, rows.count);
    write_exported(s, actor, entity, path, rows.count,
                   [&](const QString& temporary) { write_workbook(temporary, title, headers, rows); });
    return path;
}

}  // namespace darsova::reports::excel
