/*
 * Turns the first worksheet of an .xlsx package into text cells pushed to a Sink. Control runs
 * from read_first_sheet(), which follows the relationships from the package root to the workbook
 * and on to its sheet, shared strings and styles. The last two are loaded whole before the sheet,
 * because cells refer to them by index. Only then does rows_of() walk the sheet's XML and hand the
 * cells over one at a time. The parts come through one Package, which keeps the running byte
 * count. Broken content raises std::runtime_error, a part beyond the limits BusinessError.
 */
#include "darsova/io/xlsx_reader.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

#include "darsova/foundation/errors.h"
#include "darsova/io/zip_archive.h"

namespace darsova::io::xlsx_reader {
namespace {

using zip_archive::Reader;

[[noreturn]] void malformed(const std::string& what) {
    throw std::runtime_error("malformed workbook: " + what);
}

// The package's parts, each read once and counted against the limits.
class Package {
  public:
    Package(const QString& path, const Limits& limits) : zip_(path), limits_(limits) {}

    bool has(const QString& name) const { return zip_.contains(name); }

    // Unpacks a part into whatever room is left. With 32 MB per part, 64 MB in total and 50 MB
    // already used, the next part may take 14 MB.
    QByteArray read(const QString& name) {
        // The inner min keeps the unsigned subtraction from wrapping round to a huge allowance if
        // used_ ever passed the total.
        const std::uint64_t room = std::min(
            limits_.max_entry_bytes, limits_.max_total_bytes - std::min(used_, limits_.max_total_bytes));
        QByteArray data;
        try {
            data = zip_.read(name, room);
        } catch (const zip_archive::TooLarge&) {
            // The shift turns bytes into whole megabytes (32 << 20 gives 32); a limit under 1 MB
            // would come out as 0, so 1 is the least shown.
            const std::uint64_t mb = std::max<std::uint64_t>(1, limits_.max_entry_bytes >> 20);
            throw BusinessError(QStringLiteral("errors.import_too_large"),
                                {{QStringLiteral("limit"), static_cast<long long>(mb)}});
        }
        used_ += static_cast<std::uint64_t>(data.size());
        return data;
    }

  private:
    Reader zip_;
    Limits limits_;
    std::uint64_t used_ = 0;
};

// A large part read through a device: the XML reader then decodes it block by block, where
// given the bytes whole it would first decode them all into one text twice their size.
struct Stream {
    // The buffer points at this object's own `data`, which must stay alive and unchanged while the
    // XML reader works; the member order creates `data` first and destroys it last.
    explicit Stream(QByteArray bytes) : data(std::move(bytes)), buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
};

// The value of an attribute by its local name, whatever its prefix.
QStringView attribute(const QXmlStreamReader& xml, QStringView local, bool namespaced = false) {
    for (const auto& a : xml.attributes()) {
        if (a.name() == local && (!namespaced || !a.namespaceUri().isEmpty())) return a.value();
    }
    return {};
}

// atEnd() also turns true on an error, so the reading loops end quietly on broken XML; only this
// call after the loop makes it an exception.
void check(const QXmlStreamReader& xml, const QString& part) {
    if (xml.hasError()) malformed(part.toStdString() + ": " + xml.errorString().toStdString());
}

// The folder of a part ("xl/" for "xl/workbook.xml") and its relationships' part.
QString folder_of(const QString& part) {
    const auto slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}
// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; an empty name, standing for the package
// itself, gives "_rels/.rels".
QString rels_of(const QString& part) {
    return folder_of(part) + QStringLiteral("_rels/") + part.mid(folder_of(part).size()) +
           QStringLiteral(".rels");
}

struct Relationship {
    QString type;
    QString target;  // a part name inside the package
};

// Id -> relationship of a part; targets resolved against the part's folder.
std::map<QString, Relationship> relationships(Package& pkg, const QString& part) {
    std::map<QString, Relationship> out;
    const QString name = rels_of(part);
    // A part need not have relationships: that is an empty map, not an error.
    if (!pkg.has(name)) return out;
    QXmlStreamReader xml(pkg.read(name));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship") continue;
        if (attribute(xml, u"TargetMode") == u"External") continue;
        QString target = attribute(xml, u"Target").toString();
        // For "xl/workbook.xml", the target "/xl/styles.xml" gives "xl/styles.xml" and
        // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
        target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folder_of(part) + target;
        // Cleaning folds "xl/../a.xml" into "a.xml" first, so a "../" still in front means a path
        // that climbs above the root.
        target = QDir::cleanPath(target);
        if (target.startsWith(QLatin1String("../")) || target.startsWith(QLatin1Char('/')))
            malformed("relationship outside the package");
        out[attribute(xml, u"Id").toString()] = Relationship{attribute(xml, u"Type").toString(), target};
    }
    check(xml, name);
    return out;
}

// Comparing only the end of the type accepts both the transitional and the strict namespaces of
// the format. With several matches the first id in the map's text order wins.
std::optional<QString> target_of_type(const std::map<QString, Relationship>& rels, QStringView type_end) {
    for (const auto& [id, rel] : rels)
        if (rel.type.endsWith(type_end)) return rel.target;
    return std::nullopt;
}

struct Workbook {
    QString sheet;  // the first worksheet's part
    bool date1904 = false;
    std::optional<QString> shared_strings, styles;
};

// The package's relationships name the workbook (or the usual name is tried), and the workbook's
// own relationships turn the sheet's id into a part name. Missing strings or styles stay nullopt
// and later read as empty lists.
Workbook locate(Package& pkg) {
    const QString part = target_of_type(relationships(pkg, QString()), u"/officeDocument")
                             .value_or(QStringLiteral("xl/workbook.xml"));
    if (!pkg.has(part)) malformed("no workbook part");
    const auto rels = relationships(pkg, part);
    Workbook wb;
    QString first_id;
    QXmlStreamReader xml(pkg.read(part));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"workbookPr") {
            const QStringView v = attribute(xml, u"date1904");
            wb.date1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet" && first_id.isEmpty()) {
            // The link to the relationships is the prefixed r:id, so an "id" without a namespace
            // is not taken for it. Once an id is found, later sheets are passed over.
            first_id = attribute(xml, u"id", true).toString();
        }
    }
    // Checked before the lookup, so that broken XML is reported as such and not as a missing
    // worksheet.
    check(xml, part);
    const auto sheet = rels.find(first_id);
    if (first_id.isEmpty() || sheet == rels.end()) malformed("no worksheet");
    wb.sheet = sheet->second.target;
    wb.shared_strings = target_of_type(rels, u"/sharedStrings");
    wb.styles = target_of_type(rels, u"/styles");
    return wb;
}

// The text of a string item (<si> or <is>): its <t>, or its runs' <t>, phonetic runs left out.
QString string_item(QXmlStreamReader& xml) {
    // Copied, because xml.name() changes with each token. The reader stands on the item's start
    // tag on entry and on its end tag on return.
    const QString end = xml.name().toString();
    QString text;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == end) break;
        if (token != QXmlStreamReader::StartElement) continue;
        // Both calls below leave the reader on the child's end tag. Skipping <rPh> whole keeps the
        // <t> inside it out of the text.
        if (xml.name() == u"t")
            text += decode_escapes(xml.readElementText());
        else if (xml.name() == u"rPh")
            xml.skipCurrentElement();
    }
    return text;
}

// An empty <si> still adds an entry: cells refer to strings by position, so leaving one out would
// shift those after it.
std::vector<QString> shared_strings(Package& pkg, const std::optional<QString>& part) {
    std::vector<QString> out;
    if (!part || !pkg.has(*part)) return out;
    Stream stream(pkg.read(*part));
    QXmlStreamReader xml(&stream.buffer);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            out.push_back(string_item(xml));
    }
    check(xml, *part);
    return out;
}

// The kind of each cell format (<cellXfs>), by index.
std::vector<NumberKind> cell_formats(Package& pkg, const std::optional<QString>& part) {
    std::vector<NumberKind> out;
    if (!part || !pkg.has(*part)) return out;
    std::map<int, QString> codes;
    // <xf> also occurs under <cellStyleXfs>, while a cell's style index counts only those under
    // <cellXfs>; the flag keeps the others out.
    bool in_cell_xfs = false;
    QXmlStreamReader xml(pkg.read(*part));
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") in_cell_xfs = false;
        if (token != QXmlStreamReader::StartElement) continue;
        // The format's fixed element order puts the custom codes ahead of <cellXfs>, so one pass
        // knows them before they are looked up.
        if (xml.name() == u"numFmt") {
            codes[attribute(xml, u"numFmtId").toInt()] = attribute(xml, u"formatCode").toString();
        } else if (xml.name() == u"cellXfs") {
            in_cell_xfs = true;
        } else if (in_cell_xfs && xml.name() == u"xf") {
            const int id = attribute(xml, u"numFmtId").toInt();
            const auto code = codes.find(id);
            out.push_back(format_kind(id, code == codes.end() ? QString() : code->second));
        }
    }
    check(xml, *part);
    return out;
}

// The zero-based column of a reference such as "AB12"; -1 when there is none.
int column_of(QStringView ref) {
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t c = ref[i].toUpper().unicode();
        // The bound acts before the multiplication, so col stays within 1,000,000 * 26 + 26 and
        // cannot overflow an int.
        if (c < u'A' || c > u'Z' || col > 1'000'000) return -1;
        // Letters are base-26 digits that run from 1 to 26: "AB" is 1 * 26 + 2 = 28, hence
        // zero-based column 27.
        col = col * 26 + (c - u'A' + 1);
    }
    return i == 0 ? -1 : col - 1;
}

// Holds references only: the two lists are locals of read_first_sheet() and outlive the rows_of()
// call that uses them.
struct Sheet {
    const std::vector<QString>& strings;
    const std::vector<NumberKind>& formats;
    bool date1904;
    int max_columns;
};

QString cell_text(const Sheet& sheet, QStringView type, int style, const QString& value) {
    if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || static_cast<std::size_t>(index) >= sheet.strings.size())
            malformed("shared string out of range");
        return sheet.strings[static_cast<std::size_t>(index)];
    }
    if (type == u"b")
        return (value == u"1" || value == u"true") ? QStringLiteral("True") : QStringLiteral("False");
    if (type == u"str" || type == u"e") return value;
    if (type == u"d") return QString(value).replace(QLatin1Char('T'), QLatin1Char(' '));
    // What is left is read as a number. An empty value stays empty, for rows_of() to drop, and one
    // that does not parse is kept as written.
    if (value.isEmpty()) return value;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) return value;
    // A style index outside the list counts as plain, so the number itself still comes through.
    const NumberKind kind = (style >= 0 && static_cast<std::size_t>(style) < sheet.formats.size())
                                ? sheet.formats[static_cast<std::size_t>(style)]
                                : NumberKind::plain;
    return kind == NumberKind::plain ? number_text(number) : serial_text(number, kind, sheet.date1904);
}

// Cells reach the sink as they are read: when a later error throws, the sink already holds what
// came before it.
void rows_of(Package& pkg, const QString& part, const Sheet& sheet, Sink& sink) {
    bool row_has_cell = false;
    int next_column = 0;
    Stream stream(pkg.read(part));
    QXmlStreamReader xml(&stream.buffer);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
            if (row_has_cell) sink.end_row();
            row_has_cell = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"row") {
            row_has_cell = false;
            next_column = 0;
            continue;
        }
        if (xml.name() != u"c") continue;
        const int referenced = column_of(attribute(xml, u"r"));
        // A cell without a usable reference follows the one before it: after "C5" (column 2) it is
        // column 3. next_column also moves on for cells that are dropped below, or later ones
        // would slide left.
        const int column = referenced >= 0 ? referenced : next_column;
        next_column = column + 1;
        // Copied, since the inner loop moves the reader on before the type is used.
        const QString type = attribute(xml, u"t").toString();
        bool has_style = false;
        int style = attribute(xml, u"s").toInt(&has_style);
        if (!has_style) style = 0;
        QString value;
        bool inline_string = false;
        while (!xml.atEnd()) {
            const auto inner = xml.readNext();
            if (inner == QXmlStreamReader::EndElement && xml.name() == u"c") break;
            if (inner != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"v") {
                value = xml.readElementText();
            } else if (xml.name() == u"is") {
                value = string_item(xml);
                inline_string = true;
            } else {
                xml.skipCurrentElement();  // the formula, extensions
            }
        }
        // An inline string must not pass through cell_text(): its type is not listed there, so the
        // text "007" would be read as a number and become "7".
        QString text = inline_string ? value : cell_text(sheet, type, style, value);
        if (text.isEmpty() || column >= sheet.max_columns) continue;
        row_has_cell = true;
        sink.cell(column, std::move(text));
    }
    check(xml, part);
}

// The rows kept whole, each as wide as its rightmost cell.
class Gather : public Sink {
  public:
    // Gaps become empty texts: a first cell at column 3 makes a row of four. If a column comes
    // twice, the later text stays.
    void cell(int column, QString&& text) override {
        if (row_.size() <= static_cast<std::size_t>(column))
            row_.resize(static_cast<std::size_t>(column) + 1);
        row_[static_cast<std::size_t>(column)] = std::move(text);
    }
    void end_row() override {
        // A moved-from vector has unspecified content, hence the reset before the next row.
        rows.push_back(std::move(row_));
        row_ = {};
    }
    std::vector<std::vector<QString>> rows;

  private:
    std::vector<QString> row_;
};

int hex_value(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// A format code without what shows no value: quoted text, escaped characters, fill and padding
// characters, bracketed colours and locale tags (elapsed-time brackets are kept as their letter).
QString format_letters(const QString& code) {
    QString out;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u';') break;  // the first section (positive numbers) decides
        if (c == u'"') {
            // Without a closing quote, i takes the size of the code and the loop ends; the bracket
            // branch does the same.
            const auto close = code.indexOf(QLatin1Char('"'), i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const auto close = code.indexOf(QLatin1Char(']'), i + 1);
            // "[hh]" is kept as "h" because its letters are all the same; "[Red]" and "[$-409]"
            // fail the test and vanish.
            const QString inside = code.mid(i + 1, (close < 0 ? code.size() : close) - i - 1).toLower();
            if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's') &&
                inside.count(inside[0]) == inside.size())
                out += inside[0];
            i = close < 0 ? code.size() : close;
        } else {
            out += c.toLower();
        }
    }
    // Otherwise the "m" of "am/pm" would count as a letter of the format.
    return out.remove(QLatin1String("am/pm")).remove(QLatin1String("a/p"));
}

}  // namespace

NumberKind format_kind(int format_id, const QString& code) {
    if (code.isEmpty()) {
        if ((format_id >= 14 && format_id <= 17) || format_id == 22) return NumberKind::date;
        if ((format_id >= 18 && format_id <= 21) || (format_id >= 45 && format_id <= 47))
            return NumberKind::time;
        return NumberKind::plain;
    }
    // With a code present the id no longer counts: "mmm yyyy" is a date by its "y", "[h]:mm" a
    // time, "mmm" alone a date and "0.00" plain.
    const QString letters = format_letters(code);
    const bool day_or_year = letters.contains(u'd') || letters.contains(u'y');
    const bool hours_or_seconds = letters.contains(u'h') || letters.contains(u's');
    if (day_or_year) return NumberKind::date;
    if (hours_or_seconds) return NumberKind::time;  // "m" is then minutes
    return letters.contains(u'm') ? NumberKind::date : NumberKind::plain;
}

QString number_text(double value) {
    // The zero case also turns -0.0 into "0" rather than "-0". Infinities, NaN and values from
    // 1e21 up take the 'g' form below.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e21)
        return value == 0 ? QStringLiteral("0") : QString::number(value, 'f', 0);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString serial_text(double serial, NumberKind kind, bool date1904) {
    // 2958465 is 31 December 9999, the last day a workbook shows.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466 || kind == NumberKind::plain)
        return number_text(serial);
    auto days = static_cast<long long>(std::floor(serial));
    // The fraction of the day as whole seconds: 45292.5 leaves 43200, which gives 2024-01-01
    // 12:00:00.
    long long seconds = std::llround((serial - static_cast<double>(days)) * 86400.0);
    // Rounding can reach a full day: 0.999999 is 86399.91 seconds, rounded to 86400. Without the
    // carry QTime would wrap to 00:00:00 of the same day.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
    if (kind == NumberKind::time) return time.toString(QStringLiteral("HH:mm:ss"));
    // The carry above comes first, since the day number picks the epoch: 1 gives 1900-01-01 and 59
    // gives 1900-02-28 from the later one, 61 gives 1900-03-01 from the earlier one.
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61 || days == 0)
        date = QDate(1899, 12, 30).addDays(days);
    else  // up to the 29 February 1900 that the 1900 system counts but that never was
        date = QDate(1899, 12, 31).addDays(days);
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           time.toString(QStringLiteral("HH:mm:ss"));
}

void read_first_sheet(const QString& path, Sink& sink, const Limits& limits) {
    Package pkg(path, limits);
    const Workbook wb = locate(pkg);
    // A relationship can name a part that the archive lacks; asking first reports it as a
    // malformed workbook.
    if (!pkg.has(wb.sheet)) malformed("worksheet part missing");
    const std::vector<QString> strings = shared_strings(pkg, wb.shared_strings);
    const std::vector<NumberKind> formats = cell_formats(pkg, wb.styles);
    rows_of(pkg, wb.sheet, Sheet{strings, formats, wb.date1904, limits.max_columns}, sink);
}

std::vector<std::vector<QString>> read_first_sheet(const QString& path, const Limits& limits) {
    Gather gather;
    read_first_sheet(path, gather, limits);
    // The move is explicit because a member of a local object is not moved on return by itself.
    return std::move(gather.rows);
}

QString decode_escapes(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    // A single pass that never looks at its own output again: in "_x005F_x0007_" the first seven
    // characters give "_", then "x0007_" is copied as it stands.
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == u'_' && i + 6 < n && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int code = 0;
            bool hex = true;
            for (qsizetype k = i + 2; k < i + 6 && hex; ++k) {
                const int digit = hex_value(text[k]);
                hex = digit >= 0;
                // A bad digit adds -1 here, but `hex` is then false and the code goes unused.
                code = code * 16 + digit;
            }
            if (hex) {
                out += QChar(static_cast<char16_t>(code));
                // Six here and one from the loop step over the seven characters of the escape.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace darsova::io::xlsx_reader
