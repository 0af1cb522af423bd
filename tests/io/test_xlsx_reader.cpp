// Reading a workbook's first worksheet as text: the value kinds and their text forms, the sheet
// order, the 1904 date system, and the size limits on what a package unpacks to.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "darsova/foundation/errors.h"
#include "darsova/io/xlsx_reader.h"
#include "io/test_xlsx_builder.h"

namespace darsova::testing {
namespace {

namespace xr = io::xlsx_reader;
using namespace xlsx;

// GoogleTest builds a new fixture for each test, so tests do not share the temporary folder, which
// is removed together with the fixture.
class XlsxReaderTest : public ::testing::Test {
  protected:
    // Returns the path so that the call can stand directly inside a read. A second save under the
    // same name in one test goes to the same path.
    QString save(const Workbook& wb, const QString& name = QStringLiteral("classeur.xlsx")) {
        const QString path = dir_.filePath(name);
        wb.write(path);
        return path;
    }
    QTemporaryDir dir_;
};

// The cases form one row, so case i is column i and a failure names its position. The numbers are
// days: 40301.5 is noon of 2010-05-03, 0.75 is 18 hours, and 1.25 in the elapsed hours format
// reads 06:00:00 because the whole day is dropped.
TEST_F(XlsxReaderTest, EachValueKindHasItsTextForm) {
    Workbook wb;
    // Cell formats: 0 general, 1 built-in date (14), 2 built-in date-time (22), 3 built-in time
    // (20), 4 custom day/month/year, 5 custom amount with a quoted "DH", 6 custom elapsed hours,
    // 7 custom date with a locale tag and a colour.
    wb.number_formats = {
        {164, "dd/mm/yyyy"}, {165, "#,##0.00\" DH\""}, {166, "[h]:mm"}, {167, "[$-40C][Red]d mmmm yyyy"}};
    // The last argument of number in the table is a position in this list: style 5 is format 165,
    // whose quoted "DH" must not be taken for a day letter.
    wb.cell_formats = {0, 14, 22, 20, 164, 165, 166, 167};
    const struct {
        Cell cell;
        const char* text;
    } cases[] = {
        {text("Élodie"), "Élodie"},
        {inline_text("  espaces gardés "), "  espaces gardés "},
        {number("42"), "42"},
        {number("3.0"), "3"},
        {number("612345678"), "612345678"},
        {number("0.1"), "0.1"},
        {number("-2.5"), "-2.5"},
        {number("1.5E-7"), "1.5e-07"},
        {number("1E+16"), "10000000000000000"},
        {boolean(true), "True"},
        {boolean(false), "False"},
        {formula_text("A1&B1", "résultat"), "résultat"},
        {error("#N/A"), "#N/A"},
        {number("40301", 1), "2010-05-03 00:00:00"},
        {number("40301.5", 2), "2010-05-03 12:00:00"},
        {number("0.75", 3), "18:00:00"},
        {number("40301", 4), "2010-05-03 00:00:00"},
        {number("1500", 5), "1500"},
        {number("1.25", 6), "06:00:00"},
        {number("40301", 7), "2010-05-03 00:00:00"},
    };
    std::vector<Cell> row;
    for (const auto& c : cases) row.push_back(c.cell);
    wb.sheets.push_back({row});
    const auto rows = xr::read_first_sheet(save(wb));
    ASSERT_EQ(rows.size(), 1u);
    // An assertion that stops the test, since the loop below indexes the row by case number.
    ASSERT_EQ(rows[0].size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rows[0][i], QString::fromUtf8(cases[i].text)) << "cell " << i;
}

// A gap inside a row keeps its column as an empty text, so values stay under their headings. The
// second row has no cell and disappears, which leaves two rows; the third is kept for its 7, with
// two empty texts before it.
TEST_F(XlsxReaderTest, MissingCellsReadEmptyAndRowsWithoutValueAreLeftOut) {
    Workbook wb;
    wb.sheets.push_back({{text("nom"), Cell{}, text("prenom")}, {}, {Cell{}, Cell{}, number("7")}});
    const auto rows = xr::read_first_sheet(save(wb));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<QString>{"nom", "", "prenom"}));
    EXPECT_EQ(rows[1], (std::vector<QString>{"", "", "7"}));
}

TEST_F(XlsxReaderTest, TheFirstSheetOfTheWorkbookOrderIsRead) {
    // The builder stores the first sheet of the workbook as the package's last part.
    Workbook wb;
    // This sheet lands in sheet2.xml and the next one in sheet1.xml, so a reader that simply
    // opened sheet1.xml would return "seconde".
    wb.sheets.push_back({{text("première")}});
    wb.sheets.push_back({{text("seconde")}});
    const auto rows = xr::read_first_sheet(save(wb));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(0), "première");
}

TEST_F(XlsxReaderTest, DatesFollowTheWorkbookDateSystem) {
    Workbook wb;
    wb.cell_formats = {0, 14};
    wb.date1904 = true;
    // The 1904 system starts 1462 days later, so 38839 + 1462 = 40301, the serial that gives the
    // same day in the 1900 system.
    wb.sheets.push_back({{number("38839", 1)}});
    EXPECT_EQ(xr::read_first_sheet(save(wb)).at(0).at(0), "2010-05-03 00:00:00");
    // The 1900 system counts a 29 February 1900 that never was.
    EXPECT_EQ(xr::serial_text(59, xr::NumberKind::date), "1900-02-28 00:00:00");
    // Serial 60 is the day that does not exist. 59 and 61 are therefore neighbours in the
    // calendar, and a plain count of days would be one off on one side of the gap. A negative
    // serial has no date and comes back as its number.
    EXPECT_EQ(xr::serial_text(61, xr::NumberKind::date), "1900-03-01 00:00:00");
    EXPECT_EQ(xr::serial_text(-1, xr::NumberKind::date), "-1");
}

// Built-in formats are told by their id, with an empty code; id 164 stands for custom ones, told
// by their code. The letter m depends on its surroundings: alone in "mmm" it is a month, beside
// hours it is minutes. Letters that are quoted or follow a backslash are literal text, so "0\d"
// stays a plain number.
TEST_F(XlsxReaderTest, FormatKinds) {
    const struct {
        int id;
        const char* code;
        xr::NumberKind kind;
    } cases[] = {
        {0, "", xr::NumberKind::plain},
        {14, "", xr::NumberKind::date},
        {17, "", xr::NumberKind::date},
        {22, "", xr::NumberKind::date},
        {18, "", xr::NumberKind::time},
        {47, "", xr::NumberKind::time},
        {49, "", xr::NumberKind::plain},
        {164, "General", xr::NumberKind::plain},
        {164, "yyyy-mm-dd", xr::NumberKind::date},
        {164, "mmm", xr::NumberKind::date},
        {164, "hh:mm AM/PM", xr::NumberKind::time},
        {164, "\"day\" 0", xr::NumberKind::plain},
        {164, "0\\d", xr::NumberKind::plain},
        {164, "0.00;[Red]-0.00;\"d\"", xr::NumberKind::plain},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xr::format_kind(c.id, QString::fromUtf8(c.code)), c.kind) << c.id << " " << c.code;
}

// The same file is read under three sets of limits. The last one accepts it and returns both rows,
// which shows that the two refusals came from the limits and not from the padding.
TEST_F(XlsxReaderTest, AWorkbookThatUnpacksBeyondTheLimitsIsRefused) {
    Workbook wb = texts({{"nom", "prenom"}, {"Alaoui", "Sara"}});
    wb.padding = QString(2 << 20, QLatin1Char(' '));  // compresses to a few kilobytes
    const QString path = save(wb);
    xr::Limits limits;
    // One MiB per entry against a sheet of a little over two MiB.
    limits.max_entry_bytes = 1 << 20;
    try {
        xr::read_first_sheet(path, limits);
        FAIL() << "expected a refusal";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), "errors.import_too_large");
    }
    // Every part under the entry limit, all of them together over the total.
    limits.max_entry_bytes = 4 << 20;
    // The padding alone fills these 2097152 bytes, so the XML around it and the other parts push
    // the sum over the total.
    limits.max_total_bytes = 2 << 20;
    EXPECT_THROW(xr::read_first_sheet(path, limits), BusinessError);
    limits.max_total_bytes = 8 << 20;
    EXPECT_EQ(xr::read_first_sheet(path, limits).size(), 2u);
}

// Writes `declared` as the unpacked size of the entry in its local header and in the central
// directory, so that the archive claims less than its data unpacks to.
void understate_size(const QString& path, const QByteArray& entry, quint32 declared) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Four bytes, lowest first, as ZIP stores its numbers: 1000 is 0x3E8 and becomes E8 03 00 00.
    const auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((declared >> (8 * i)) & 0xFF);
    };
    int patched = 0;
    // For each kind of header: its signature, then the offsets of the entry name and of the
    // unpacked size from the start of that signature.
    for (const auto& [signature, name_at, size_at] :
         {std::tuple{QByteArray("PK\x03\x04", 4), 30, 22}, std::tuple{QByteArray("PK\x01\x02", 4), 46, 24}}) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
            // The signature bytes can also occur for another entry or inside packed data, so the
            // name has to match before anything is overwritten.
            if (bytes.mid(at + name_at, entry.size()) != entry) continue;
            put(at + size_at);
            ++patched;
        }
    }
    // One local header and one central record are expected. With any other count the helper
    // returns here, before writing, and the file stays as it was.
    ASSERT_EQ(patched, 2);
    // The array has kept its length, so writing from the start replaces the whole file without
    // leaving a tail.
    f.seek(0);
    f.write(bytes);
}

TEST_F(XlsxReaderTest, TheBytesActuallyUnpackedAreCountedNotTheDeclaredSize) {
    Workbook wb = texts({{"nom", "prenom"}});
    wb.padding = QString(3 << 20, QLatin1Char(' '));
    const QString path = save(wb);
    // A workbook with one sheet stores it as sheet1.xml. The declared 1000 bytes pass the one MiB
    // limit, while the real three MiB do not, so the refusal has to come from counting during
    // unpacking.
    understate_size(path, "xl/worksheets/sheet1.xml", 1000);
    xr::Limits limits;
    limits.max_entry_bytes = 1 << 20;
    try {
        xr::read_first_sheet(path, limits);
        FAIL() << "expected a refusal";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), "errors.import_too_large");
    }
}

// EXPECT_THROW also accepts types derived from std::runtime_error. The second read therefore
// catches BusinessError first, to make sure the failure is not reported as a business refusal.
TEST_F(XlsxReaderTest, AFileThatIsNotAWorkbookIsATechnicalError) {
    const QString path = dir_.filePath(QStringLiteral("faux.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("nom;prenom\n");
    // Closing flushes the text to disk before the reader opens the same path.
    f.close();
    EXPECT_THROW(xr::read_first_sheet(path), std::runtime_error);
    try {
        xr::read_first_sheet(path);
    } catch (const BusinessError&) {
        ADD_FAILURE() << "a technical error was expected";
    } catch (const std::runtime_error&) {
    }
}

}  // namespace
}  // namespace darsova::testing
