/*
 * Reads finished documents back so that tests can compare what a user would see. PDF files go
 * through the external programs pdftotext, pdfinfo and pdftoppm, started by run_tool, and their
 * output is parsed into text, sizes, words or a picture. Excel files are opened as ZIP packages:
 * styles and shared strings are loaded first, then the sheet's cells are resolved against them. A
 * tool that fails marks the test as failed and yields empty data, so the parsers have to cope with
 * empty input.
 */
#include "report_support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <memory>

#include "darsova/io/zip_archive.h"

namespace darsova::testing {

// QGuiApplication keeps references to argc and argv for its whole life, hence the static
// variables. Later calls find the instance and do nothing; it is not deleted here and lasts until
// the process ends.
void ensure_gui() {
    static int argc = 1;
    static char name[] = "test_reports";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

QByteArray run_tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A program that cannot be started, runs longer than 60 seconds, crashes or returns a nonzero
    // code ends here. The failure does not stop the test, and the caller goes on with an empty
    // array.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

// The search resumes after the end of the last match, so a part listed twice must occur twice. A
// part that is not found leaves the position unchanged, and the parts after it are still checked.
void expect_in_order(const QString& text, const QStringList& parts) {
    qsizetype at = 0;
    for (const auto& part : parts) {
        const auto found = text.indexOf(part, at);
        EXPECT_GE(found, 0) << "missing or out of order: " << part.toStdString();
        if (found >= 0) at = found + part.size();
    }
}

QString pdf_text(const QString& pdf, bool layout) {
    QStringList args = {"-enc", "UTF-8"};
    if (layout) args << "-layout";
    // pdftotext wraps each run of a right-to-left line in direction marks: the text is what is left.
    static const QRegularExpression marks(QStringLiteral("[\u200E\u200F\u202A-\u202E]"));
    // The final "-" makes pdftotext write to standard output, which is what run_tool returns.
    return QString::fromUtf8(run_tool("pdftotext", args << pdf << "-")).remove(marks);
}

// Uses the layout mode, which keeps the cells of a table row on one line. Blank lines are dropped
// and runs of spaces shrink to one, so column widths do not matter to the comparison.
QStringList pdf_lines(const QString& pdf) {
    QStringList out;
    for (const auto& line : pdf_text(pdf, true).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) out << line.simplified();
    return out;
}

namespace {

// Naming a page range makes pdfinfo print a size line with the page number, the form that
// pdf_page_size looks for.
QString pdfinfo(const QString& pdf, int page) {
    return QString::fromUtf8(
        run_tool("pdfinfo", {"-f", QString::number(page), "-l", QString::number(page), pdf}));
}

}  // namespace

// Gives 0 when the line is missing, since an empty capture converts to 0.
int pdf_pages(const QString& pdf) {
    static const QRegularExpression re(QStringLiteral(R"(^Pages:\s+(\d+))"),
                                       QRegularExpression::MultilineOption);
    return re.match(pdfinfo(pdf, 1)).captured(1).toInt();
}

// Width and height in points, 1/72 inch: "595.28 x 841.89 pts" gives 595.28 and 841.89. Without a
// match both are 0.
QSizeF pdf_page_size(const QString& pdf, int page) {
    static const QRegularExpression re(QStringLiteral(R"(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"),
                                       QRegularExpression::MultilineOption);
    const auto m = re.match(pdfinfo(pdf, page));
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

std::vector<PdfWord> pdf_words(const QString& pdf) {
    QXmlStreamReader xml(run_tool("pdftotext", {"-bbox", "-enc", "UTF-8", pdf, "-"}));
    std::vector<PdfWord> words;
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        // Word elements do not carry a page number, so it is counted from the page elements that
        // enclose them; the first page is 1.
        if (xml.name() == u"page") ++page;
        if (xml.name() != u"word") continue;
        const auto a = xml.attributes();
        PdfWord w{page,
                  a.value("xMin").toDouble(),
                  a.value("yMin").toDouble(),
                  a.value("xMax").toDouble(),
                  a.value("yMax").toDouble(),
                  {}};
        // Moves the reader to the end of the word element, so the box is taken from the attributes
        // beforehand.
        w.text = xml.readElementText();
        words.push_back(w);
    }
    return words;
}

QImage render_page(const QString& pdf, int page, int dpi) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    // With -singlefile the program adds just ".png" to the prefix and no page number, so the name
    // to load is known in advance.
    run_tool("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                          QString::number(page), "-singlefile", pdf, prefix});
    // The picture is loaded into memory before the temporary folder goes away. If the tool failed,
    // the result is a null image.
    return QImage(prefix + ".png");
}

namespace {

// A missing part becomes empty data, which the XML loops read as having no elements. A package
// without shared strings thus gives an empty list.
QByteArray entry(const io::zip_archive::Reader& zip, const QString& name) {
    return zip.contains(name) ? zip.read(name, 64u << 20) : QByteArray();
}

// One cell format with its font and fill indexes already resolved, so that read_sheet can copy the
// values without the other tables.
struct Style {
    QString format;
    bool bold = false;
    QString font_colour, fill_colour;
    bool quote_prefix = false;
};

// cellXfs in order, with their number format code, font boldness and colour, fill colour and
// quote prefix.
std::vector<Style> read_styles(const QByteArray& data) {
    // Built-in formats are not declared in the styles part, so the code of format 14 is supplied
    // here. Any other id that is not declared gives an empty format.
    std::map<int, QString> formats = {{14, "mm-dd-yy"}};
    struct Font {
        bool bold = false;
        QString colour;
    };
    std::vector<Font> fonts;
    std::vector<QString> fills;
    std::vector<Style> xfs;
    QXmlStreamReader xml(data);
    // The same element names occur in several places: cellStyleXfs also holds xf elements, and
    // conditional styles can hold fonts and fills. Counting them outside the three sections would
    // shift the indexes that cells refer to.
    QString section;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement &&
            (xml.name() == u"fonts" || xml.name() == u"fills" || xml.name() == u"cellXfs"))
            section.clear();
        if (token != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        const auto n = xml.name();
        if (n == u"numFmt")
            formats[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
        else if (n == u"fonts" || n == u"fills" || n == u"cellXfs")
            section = n.toString();
        else if (section == u"fonts" && n == u"font")
            fonts.emplace_back();
        else if (section == u"fonts" && n == u"b")
            fonts.back().bold = true;
        else if (section == u"fonts" && n == u"color")
            fonts.back().colour = a.value("rgb").toString();
        else if (section == u"fills" && n == u"fill")
            fills.emplace_back();
        else if (section == u"fills" && n == u"fgColor")
            fills.back() = a.value("rgb").toString();
        else if (section == u"cellXfs" && n == u"xf") {
            // Fonts and fills are looked up at once, which works because SpreadsheetML places both
            // lists before cellXfs.
            Style s;
            const int fmt = a.value("numFmtId").toInt();
            s.format = formats.count(fmt) ? formats[fmt] : QString();
            // A missing attribute converts to 0, the first font. An index beyond the list keeps
            // the defaults: not bold and no colour.
            const auto font = static_cast<std::size_t>(a.value("fontId").toInt());
            if (font < fonts.size()) s.bold = fonts[font].bold, s.font_colour = fonts[font].colour;
            const auto fill = static_cast<std::size_t>(a.value("fillId").toInt());
            if (fill < fills.size()) s.fill_colour = fills[fill];
            s.quote_prefix = a.value("quotePrefix") == u"1";
            xfs.push_back(s);
        }
    }
    return xfs;
}

// The position of an si element is the index that cells use. Rich text splits one string into
// several t elements, so their texts are joined into the same entry.
std::vector<QString> read_shared(const QByteArray& data) {
    std::vector<QString> out;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"si") out.emplace_back();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"t")
            out.back() += xml.readElementText();
    }
    return out;
}

}  // namespace

// Made for workbooks of one sheet: the cells come from sheet1.xml, and with several sheets the
// name kept would be the last one listed.
Sheet read_sheet(const QString& xlsx) {
    const io::zip_archive::Reader zip(xlsx);
    Sheet sheet;
    {
        QXmlStreamReader xml(entry(zip, "xl/workbook.xml"));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
                sheet.name = xml.attributes().value("name").toString();
    }
    const auto styles = read_styles(entry(zip, "xl/styles.xml"));
    const auto shared = read_shared(entry(zip, "xl/sharedStrings.xml"));
    QXmlStreamReader xml(entry(zip, "xl/worksheets/sheet1.xml"));
    QString ref;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        const auto n = xml.name();
        if (n == u"sheetView")
            sheet.right_to_left = a.value("rightToLeft") == u"1";
        else if (n == u"pane" && a.value("state") == u"frozen")
            sheet.frozen_at = a.value("topLeftCell").toString();
        else if (n == u"autoFilter")
            sheet.autofilter = a.value("ref").toString();
        else if (n == u"col") {
            // One col element can describe a range: min 2 and max 4 set the widths of columns 2, 3
            // and 4.
            for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
                sheet.widths[c] = a.value("width").toDouble();
        } else if (n == u"c") {
            // Kept outside the loop because the cell's value arrives as a later element, which has
            // to find the cell it belongs to.
            ref = a.value("r").toString();
            SheetCell cell;
            cell.type = a.value("t").toString();
            // A cell without a style attribute gets 0, the first format, as the file format
            // defines it.
            const auto s = static_cast<std::size_t>(a.value("s").toInt());
            if (s < styles.size()) {
                cell.format = styles[s].format;
                cell.bold = styles[s].bold;
                cell.font_colour = styles[s].font_colour;
                cell.fill_colour = styles[s].fill_colour;
                cell.quote_prefix = styles[s].quote_prefix;
            }
            // Stored before its value is known, so a cell that has a style but no content also
            // appears in the result.
            sheet.cells[ref] = cell;
        } else if (n == u"v" || n == u"t") {
            SheetCell& cell = sheet.cells[ref];
            const QString text = xml.readElementText();
            // For type "s" the text is an index: "3" takes the fourth shared string, and an index
            // beyond the list throws. Other values are added as written, and the parts of a rich
            // inline text are joined.
            cell.text += cell.type == u"s" ? shared.at(text.toUInt()) : text;
        }
    }
    return sheet;
}

}  // namespace darsova::testing
