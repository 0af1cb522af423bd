#pragma once
// What the document tests share: a QGuiApplication for fonts and images, the poppler tools that
// read a PDF back (text, word boxes, page sizes, a rendered page), and a reader of the one sheet
// of an .xlsx workbook.
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace darsova::testing {

// Each part found in the text after the one before it; a test failure names the first missing.
void expect_in_order(const QString& text, const QStringList& parts);

// Creates the process's QGuiApplication on first call (offscreen in the tests).
void ensure_gui();

// Runs a program with arguments (no shell) and returns its standard output; fails the test when
// it cannot run or exits with an error.
QByteArray run_tool(const QString& program, const QStringList& args);

// pdftotext of the whole document (UTF-8, page breaks as form feeds), without the direction marks
// it wraps right-to-left runs in.
QString pdf_text(const QString& pdf, bool layout = false);
// The lines of pdftotext -layout that hold something, each with its runs of spaces collapsed.
QStringList pdf_lines(const QString& pdf);
int pdf_pages(const QString& pdf);
// Page size in points of a page, from pdfinfo.
QSizeF pdf_page_size(const QString& pdf, int page = 1);

// One word as pdftotext -bbox places it (points, y down).
struct PdfWord {
    int page;
    double x0, y0, x1, y1;
    QString text;
};
std::vector<PdfWord> pdf_words(const QString& pdf);
// A page rendered by pdftoppm at a resolution in dpi.
QImage render_page(const QString& pdf, int page, int dpi);

// The first sheet of a workbook, as stored.
struct SheetCell {
    QString type;    // the cell's "t" attribute: "s", "inlineStr", "str", "b", "" (number)
    QString text;    // the text or the number as written
    QString format;  // the number format code of its style ("" for general)
    bool bold = false;
    QString font_colour, fill_colour;  // "FFFFFFFF"-style ARGB, empty when none
    bool quote_prefix = false;         // its style keeps the text from being read as a formula
};
struct Sheet {
    QString name;
    bool right_to_left = false;
    QString frozen_at;                   // topLeftCell of the frozen pane
    QString autofilter;                  // its ref
    std::map<int, double> widths;        // by column, from 1
    std::map<QString, SheetCell> cells;  // by reference ("A1")
};
Sheet read_sheet(const QString& xlsx);

}  // namespace darsova::testing
