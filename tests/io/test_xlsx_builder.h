/*
 * Turns in-memory rows of cells into the XML parts of a workbook and zips them. The cell helpers
 * fix the type attribute and the content XML, and Workbook::write places the cells, numbers the
 * shared strings and links the parts by relationship ids. Sheets have to be written before the
 * shared strings part, because writing a cell is what fills the string table. A test fills a
 * Workbook, or calls texts for plain rows, then passes a path to write.
 */
#pragma once
// Small .xlsx packages written part by part with libzip, so that a test shows exactly the cells,
// formats and sheet order it reads back.
#include <QString>
#include <QStringList>
#include <vector>

#include "darsova/io/zip_archive.h"

namespace darsova::testing::xlsx {

// One cell: its type attribute, its content XML and its style index (-1: none). An empty cell
// (default) writes no element.
struct Cell {
    // For type "s" the content is the raw text until write replaces it by an index; for the other
    // helpers it is finished XML, already escaped where the helper escapes it.
    QString type;
    QString content;
    int style = -1;
    // The style is not looked at, so a cell with a style but no type and no content also counts as
    // empty. text("") is not empty: it has type "s" and writes a cell that points to an empty
    // shared string.
    bool empty() const { return type.isEmpty() && content.isEmpty(); }
};

// Covers <, >, & and the double quote, so the result fits element text as well as attribute
// values, such as a format code that contains quoted text.
inline QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// A shared string (the builder numbers it).
inline Cell text(const QString& t) {
    // Left unescaped here: write escapes it once when it builds the shared strings part, and
    // escaping it here too would turn & into &amp;amp;.
    return {QStringLiteral("s"), t};
}
// The text lies in the cell itself, so it takes no number in the shared string table.
inline Cell inline_text(const QString& t) {
    return {QStringLiteral("inlineStr"), QStringLiteral("<is><t>%1</t></is>").arg(escaped(t))};
}
// The number is given as text and written unchanged, so a test chooses the exact spelling in the
// file, such as "3.0" or "1E+16". The style is an index into Workbook::cell_formats, not a number
// format id.
inline Cell number(const QString& v, int style = -1) {
    return {QStringLiteral("n"), QStringLiteral("<v>%1</v>").arg(v), style};
}
inline Cell boolean(bool v) {
    return {QStringLiteral("b"), QStringLiteral("<v>%1</v>").arg(v ? 1 : 0)};
}
// A formula whose stored result is text.
inline Cell formula_text(const QString& formula, const QString& result) {
    return {QStringLiteral("str"),
            QStringLiteral("<f>%1</f><v>%2</v>").arg(escaped(formula), escaped(result))};
}
inline Cell error(const QString& v) {
    return {QStringLiteral("e"), QStringLiteral("<v>%1</v>").arg(v)};
}

using Rows = std::vector<std::vector<Cell>>;

// Spreadsheet letters for a zero-based column. There is no zero digit in this base 26, hence the
// step to one-based and the index - 1 in each round: 0 gives A, 25 gives Z, and 26 becomes 27,
// which yields A, then 1, then A again, so AA.
inline QString column_name(int index) {
    QString name;
    for (++index; index > 0; index = (index - 1) / 26) name.prepend(QChar(u'A' + (index - 1) % 26));
    return name;
}

struct Workbook {
    std::vector<Rows> sheets;  // in the workbook's order; stored in the package in reverse order
    // Custom number formats (id, code) and the number format of each cell format, by index.
    std::vector<std::pair<int, QString>> number_formats;
    // A cell's style is a position in this list. With {0, 14}, style 1 means number format 14. The
    // default gives one general format at position 0.
    std::vector<int> cell_formats = {0};
    bool date1904 = false;
    QString padding;  // appended inside the first sheet's XML, to make it large

    // Can be called again for another path: the string table is local and the workbook is not
    // changed.
    void write(const QString& path) const {
        QStringList strings;
        const auto cell_xml = [&](const Cell& c, const QString& ref) {
            QString content = c.content;
            if (c.type == QLatin1String("s")) {
                // The string is appended first, so its index is the new size minus one. Equal
                // texts are not merged: two cells with "nom" get two entries and two indexes.
                strings << c.content;
                content = QStringLiteral("<v>%1</v>").arg(strings.size() - 1);
            }
            // A negative style leaves the attribute out altogether, which differs from writing
            // style 0.
            const QString style = c.style >= 0 ? QStringLiteral(" s=\"%1\"").arg(c.style) : QString();
            // The four values go in with one arg call, so a "%1" inside a cell's content is not
            // taken for a placeholder.
            return QStringLiteral("<c r=\"%1\" t=\"%2\"%3>%4</c>").arg(ref, c.type, style, content);
        };
        const int n = static_cast<int>(sheets.size());
        // With two sheets, sheet 0 gets number 2 and sheet 1 gets number 1. The same number serves
        // as file name, sheetId and relationship id, so these have to keep using this function to
        // stay linked.
        const auto part = [&](int i) { return n - i; };  // the first sheet is stored last

        io::zip_archive::Writer zip(path);
        QString types;
        for (int i = 0; i < n; ++i) {
            QString rows;
            for (std::size_t r = 0; r < sheets[i].size(); ++r) {
                QString cells;
                for (std::size_t c = 0; c < sheets[i][r].size(); ++c) {
                    // Skipping the element still uses up the column: in {nom, empty, prenom} the
                    // third cell keeps the reference C1. The reader must therefore go by the
                    // reference and not by counting elements.
                    if (sheets[i][r][c].empty()) continue;
                    cells +=
                        cell_xml(sheets[i][r][c], column_name(static_cast<int>(c)) + QString::number(r + 1));
                }
                // A row without cells is still written, as an element with its number and nothing
                // inside.
                rows += QStringLiteral("<row r=\"%1\">%2</row>").arg(r + 1).arg(cells);
            }
            zip.add_bytes(QStringLiteral("xl/worksheets/sheet%1.xml").arg(part(i)),
                          QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                                         "2006/main\"><sheetData>%1</sheetData>%2</worksheet>")
                              .arg(rows, i == 0 ? padding : QString())
                              .toUtf8());
            types += QStringLiteral(
                         "<Override PartName=\"/xl/worksheets/sheet%1.xml\" ContentType=\"application/"
                         "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                         .arg(part(i));
        }
        // Comes after the sheet loop, when the table is complete. The order of the entries is the
        // order in which the cells took their indexes.
        QString sst;
        for (const auto& s : strings)
            sst += QStringLiteral("<si><t xml:space=\"preserve\">%1</t></si>").arg(escaped(s));
        zip.add_bytes(
            QStringLiteral("xl/sharedStrings.xml"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://"
                           "schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"%1\">%2</sst>")
                .arg(strings.size())
                .arg(sst)
                .toUtf8());
        QString formats, xfs;
        for (const auto& [id, code] : number_formats)
            formats +=
                QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>").arg(id).arg(escaped(code));
        for (const int id : cell_formats) xfs += QStringLiteral("<xf numFmtId=\"%1\" fontId=\"0\"/>").arg(id);
        // The format inside cellStyleXfs is a date and belongs to no cell. A reader that counted
        // it with those of cellXfs would shift the cell styles by one, and general numbers would
        // come out as dates.
        zip.add_bytes(
            QStringLiteral("xl/styles.xml"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"http://"
                           "schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>%1</numFmts>"
                           "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>%2</cellXfs>"
                           "</styleSheet>")
                .arg(formats, xfs)
                .toUtf8());
        QString sheet_list, rels;
        for (int i = 0; i < n; ++i) {
            // The visible name follows the workbook's order and the ids follow the part numbers:
            // of two sheets, the first is Feuille1 with id rIdS2, which leads to sheet2.xml.
            sheet_list += QStringLiteral("<sheet name=\"Feuille%1\" sheetId=\"%2\" r:id=\"rIdS%2\"/>")
                              .arg(i + 1)
                              .arg(part(i));
            rels += QStringLiteral(
                        "<Relationship Id=\"rIdS%1\" Type=\"http://schemas.openxmlformats.org/"
                        "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                        .arg(part(i));
        }
        // The styles target is absolute from the package root, while the other targets are
        // relative to xl/, so a reader has to resolve both forms.
        rels += QStringLiteral(
            "<Relationship Id=\"rIdT\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rIdY\" Type=\"http://"
            "schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
            "Target=\"/xl/styles.xml\"/>");
        zip.add_bytes(QStringLiteral("xl/workbook.xml"),
                      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://"
                                     "schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://"
                                     "schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                     "<workbookPr date1904=\"%1\"/><sheets>%2</sheets></workbook>")
                          .arg(date1904 ? 1 : 0)
                          .arg(sheet_list)
                          .toUtf8());
        zip.add_bytes(
            QStringLiteral("xl/_rels/workbook.xml.rels"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://"
                           "schemas.openxmlformats.org/package/2006/relationships\">%1</Relationships>")
                .arg(rels)
                .toUtf8());
        zip.add_bytes(
            QStringLiteral("_rels/.rels"),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://"
                       "schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                       "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"));
        zip.add_bytes(QStringLiteral("[Content_Types].xml"),
                      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://"
                                     "schemas.openxmlformats.org/package/2006/content-types\">%1</Types>")
                          .arg(types)
                          .toUtf8());
        zip.close();
    }
};

// A one-sheet workbook of plain texts (empty texts write no cell).
inline Workbook texts(const std::vector<QStringList>& rows) {
    Rows sheet;
    for (const auto& r : rows) {
        std::vector<Cell> cells;
        // An empty text becomes a default cell and keeps its place in the row, so the columns
        // after it do not move.
        for (const auto& t : r) cells.push_back(t.isEmpty() ? Cell{} : text(t));
        sheet.push_back(cells);
    }
    Workbook wb;
    wb.sheets.push_back(sheet);
    return wb;
}

}  // namespace darsova::testing::xlsx
