#pragma once
// The stored values of a workbook's first worksheet (.xlsx, .xlsm), as text: the package is
// unpacked with libzip under size limits (a workbook is outside input: a small file can unpack to
// gigabytes) and its XML read with QXmlStreamReader. Formulas are not evaluated: a formula cell
// gives the result that the file stores. Macros play no part.
//
// Text forms: shared and inline strings with their escapes "_xHHHH_" decoded (a character by its
// UTF-16 code, "_x005F_" standing for an underscore written literally); an integral number as its digits,
// another number in its shortest form; a number under a date format (the built-in 14-17 and 22, or a custom
// format with day, month or year) as "YYYY-MM-DD HH:MM:SS", under a time format (18-21, 45-47, or a custom
// one with hours or seconds only) as "HH:MM:SS"; a boolean "True" or "False"; an error value as its text
// ("#N/A").
#include <QString>
#include <cstdint>
#include <vector>

namespace darsova::io::xlsx_reader {

struct Limits {
    std::uint64_t max_entry_bytes = std::uint64_t{32} << 20;  // one part, unpacked
    std::uint64_t max_total_bytes = std::uint64_t{64} << 20;  // every part read, together
    int max_columns = 1024;                                   // cells further right are ignored
};

// The rows of the first worksheet in the workbook's sheet order, in the order the sheet stores
// them; a row with no value is left out, a missing cell inside a row is an empty text.
// BusinessError "errors.import_too_large" (parameter `limit`, in MB) when a part, or all the
// parts read, unpack beyond the limits (the bytes actually produced are counted, whatever the
// archive declares). Other failures (not a ZIP archive, no worksheet, malformed XML) raise
// std::runtime_error.
std::vector<std::vector<QString>> read_first_sheet(const QString& path, const Limits& limits = {});

// Receives the first worksheet's cells as they are read, so that a caller keeps only the columns
// it needs: a row is never widened to its rightmost cell.
class Sink {
  public:
    virtual ~Sink() = default;
    // A cell with a value (not empty) of the current row, by its zero-based column.
    virtual void cell(int column, QString&& text) = 0;
    // The end of a row that had at least one such cell.
    virtual void end_row() = 0;
};
// The same reading, the cells handed to the sink in the order the sheet stores them. What the
// sink throws stops the reading.
void read_first_sheet(const QString& path, Sink& sink, const Limits& limits = {});

// A string item's text with its escapes "_xHHHH_" (a lower-case x, four hexadecimal digits of either case)
// turned into the character they code; "_x005F_" gives "_", so "_x005F_x0007_" reads "_x0007_".
QString decode_escapes(const QString& text);

// ---- Text forms, exposed for the tests --------------------------------------------------------

enum class NumberKind { plain, date, time };

// The kind of values a number format shows: built-in identifiers, or the format code when there
// is one (quoted text, escaped characters, colours and locale tags do not count).
NumberKind format_kind(int format_id, const QString& code = {});
// An integral number as its digits, another in its shortest round-tripping form.
QString number_text(double value);
// A serial day number of the workbook (1900 system, or 1904 when `date1904`) as
// "YYYY-MM-DD HH:MM:SS" (date) or "HH:MM:SS" (time); out of range gives number_text().
QString serial_text(double serial, NumberKind kind, bool date1904 = false);

}  // namespace darsova::io::xlsx_reader
