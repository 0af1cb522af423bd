#pragma once
// Delimited text (CSV and its semicolon and tab cousins): the delimiter and quote character
// guessed from a sample, then the text read record by record. A quoted field may hold the
// delimiter, doubled quotes and line breaks, so a record can span several lines of the file; each
// record knows the line it starts on and how many lines it covers.
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace darsova::io::delimited_text {

// The characters the delimiter is chosen among, in order of preference.
inline constexpr char16_t CANDIDATES[] = {u',', u'\t', u';'};
// How much of the text the guess looks at.
inline constexpr qsizetype SAMPLE_LENGTH = 2048;

struct Dialect {
    QChar delimiter = u',';
    QChar quote = u'"';
    bool skip_initial_space = false;  // a blank right after the delimiter is not part of the field
};

// The dialect of a sample. First by quotes: text between two identical quotes (double or single)
// with the same candidate before and after it (or a line's start or end); the quote and the
// candidate seen most often win. Else by frequency: a candidate qualifies when the count of it
// that most lines show is above zero and the share of lines showing exactly that count reaches a
// threshold tried from 1.00 down to 0.90; at the first threshold where any qualifies, the
// preferred one wins. `cut`: the sample ends inside the text, so its last line is partial and
// left out of the count. None when nothing qualifies.
std::optional<Dialect> detect(QStringView sample, bool cut = false);

struct Record {
    std::vector<QString> fields;  // not trimmed
    int first_line = 1;           // line of the file (from 1) on which the record starts
    int lines = 1;                // lines of the file the record covers
};

// Receives the records of a text as they are read, field by field, so that a caller keeps only
// the fields it needs: a record of a million fields is never held whole.
class Sink {
  public:
    virtual ~Sink() = default;
    // One field of the current record, with its position in the record (from 0).
    virtual void field(std::size_t column, QString&& text) = 0;
    // The end of the record whose fields came since the last call.
    virtual void end_record(int first_line, int lines) = 0;
};

// Every record of the text, blank lines included (as a record of one empty field), handed to
// the sink. Line breaks are "\r\n", "\n" and "\r"; inside quotes they are kept as "\n". A quote
// opens a quoted field only at the start of a field; after the closing quote, text up to the
// delimiter is kept. A quoted field still open at the end of the text: BusinessError
// "errors.import_unclosed_quote" with the line where it opened. What the sink throws stops the
// reading.
void parse(QStringView text, const Dialect& dialect, Sink& sink);
// The same records gathered whole.
std::vector<Record> parse(QStringView text, const Dialect& dialect);

// detect() on the first SAMPLE_LENGTH characters, then parse(). A text of nothing but white
// space gives no record. std::runtime_error when no delimiter can be found.
void read(const QString& text, Sink& sink);
std::vector<Record> read(const QString& text);

}  // namespace darsova::io::delimited_text
