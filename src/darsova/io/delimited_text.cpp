/*
 * Guesses how a delimited text separates and quotes its fields, then walks it once with a
 * four-state machine that hands each field to a Sink. read() passes the head of the text to
 * detect(), which tries quote patterns first and falls back on counts per line, and gives the
 * resulting Dialect to parse(). The guess works on a copy with unified line breaks, while parse()
 * reads the original characters and handles the breaks itself. The overloads that return records
 * run the same path with a Gather as the sink.
 */
#include "darsova/io/delimited_text.h"

#include <QRegularExpression>
#include <map>
#include <stdexcept>

#include "darsova/foundation/errors.h"
#include "darsova/foundation/text.h"

namespace darsova::io::delimited_text {
namespace {

// Line breaks of any kind turned into "\n", so that the patterns below see one kind.
QString unify_breaks(QStringView text) {
    QString out = text.toString();
    // The pair goes first: replacing "\r" beforehand would turn each "\r\n" into "\n\n" and add
    // blank lines.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

struct QuoteGuess {
    QChar quote;
    // Empty when only whole quoted lines matched; detect() then keeps the quote and looks for the
    // delimiter by frequency.
    std::optional<QChar> delimiter;
    bool skip_initial_space = false;
};

// Quoted text framed by the same candidate on both sides, or by a candidate and a line's start or
// end, or a whole quoted line: the first pattern that matches anywhere decides.
std::optional<QuoteGuess> guess_by_quotes(const QString& sample) {
    // The dot crosses line breaks, so a quoted field may span lines, and ^ and $ match at every
    // line of the sample.
    static const QRegularExpression::PatternOptions options =
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::MultilineOption;
    static const QRegularExpression patterns[] = {
        QRegularExpression(
            QStringLiteral(R"re((?<delim>[,;\t])(?<space> ?)(?<quote>["']).*?\k<quote>\k<delim>)re"),
            options),
        QRegularExpression(
            QStringLiteral(R"re((?:^|\n)(?<quote>["']).*?\k<quote>(?<delim>[,;\t])(?<space> ?))re"), options),
        QRegularExpression(
            QStringLiteral(R"re((?<delim>[,;\t])(?<space> ?)(?<quote>["']).*?\k<quote>(?:$|\n))re"), options),
        QRegularExpression(QStringLiteral(R"re((?:^|\n)(?<quote>["']).*?\k<quote>(?:$|\n))re"), options)};
    for (const auto& pattern : patterns) {
        std::map<QChar, int> quotes, delims;
        int spaces = 0;
        for (auto it = pattern.globalMatch(sample); it.hasNext();) {
            const auto m = it.next();
            ++quotes[m.captured(u"quote").at(0)];
            const QString delim = m.captured(u"delim");
            if (!delim.isEmpty()) {
                ++delims[delim.at(0)];
                if (!m.captured(u"space").isEmpty()) ++spaces;
            }
        }
        if (quotes.empty()) continue;
        QuoteGuess guess;
        int best = 0;
        // A tie keeps the double quote: the map is walked in character order and only a higher
        // count replaces the best.
        for (const auto& [q, n] : quotes)
            if (n > best) best = n, guess.quote = q;
        best = 0;
        // Ties go to the preferred candidate.
        for (const char16_t d : CANDIDATES) {
            const auto it = delims.find(QChar(d));
            if (it != delims.end() && it->second > best) best = it->second, guess.delimiter = QChar(d);
        }
        // True only when blanks and matches of the chosen delimiter are equal in number: `, "a",`
        // and `,"b",` matched once each give 1 blank against 2, so false.
        if (guess.delimiter) guess.skip_initial_space = delims[*guess.delimiter] == spaces;
        return guess;
    }
    return std::nullopt;
}

// The candidate whose count per line is the most consistent (see detect()).
std::optional<QChar> guess_by_frequency(const QString& sample, bool cut) {
    QStringList lines = sample.split(QLatin1Char('\n'));
    // A partial line could show too low a count; a sample of one line is kept, or nothing would be
    // left to count.
    if (cut && lines.size() > 1) lines.removeLast();
    std::vector<QStringView> counted;
    for (const QString& line : lines)
        if (!text::strip(line).isEmpty()) counted.push_back(line);
    if (counted.empty()) return std::nullopt;
    const auto total = static_cast<int>(counted.size());

    struct Mode {
        int count = 0;  // the count most lines show
        int lines = 0;  // how many lines show exactly it
    };
    std::vector<Mode> modes;
    for (const char16_t d : CANDIDATES) {
        std::map<int, int> lines_by_count;
        for (const QStringView line : counted) ++lines_by_count[static_cast<int>(line.count(QChar(d)))];
        Mode mode;
        // Counts come in ascending order and only a larger group replaces the mode, so of two
        // equally common counts the smaller stays.
        for (const auto& [count, n] : lines_by_count)
            if (n > mode.lines) mode = Mode{count, n};
        modes.push_back(mode);
    }
    // The threshold is the outer loop so that regularity outranks preference: a semicolon steady
    // on all 20 lines wins at 100 over a comma steady on 19, which qualifies only from 95 down (19
    // * 100 >= 95 * 20).
    for (int threshold = 100; threshold >= 90; --threshold) {
        for (std::size_t i = 0; i < modes.size(); ++i) {
            if (modes[i].count > 0 && modes[i].lines * 100 >= threshold * total) return QChar(CANDIDATES[i]);
        }
    }
    return std::nullopt;
}

// The records kept whole, for the callers that want them all.
class Gather : public Sink {
  public:
    void field(std::size_t, QString&& text) override { current_.fields.push_back(std::move(text)); }
    void end_record(int first_line, int lines) override {
        current_.first_line = first_line;
        current_.lines = lines;
        records.push_back(std::move(current_));
        // A moved-from record has no guaranteed content, so the next one starts from a fresh
        // object.
        current_ = Record{};
    }
    std::vector<Record> records;

  private:
    Record current_;
};

}  // namespace

std::optional<Dialect> detect(QStringView sample, bool cut) {
    const QString unified = unify_breaks(sample);
    Dialect dialect;
    const auto by_quotes = guess_by_quotes(unified);
    if (by_quotes) dialect.quote = by_quotes->quote;
    if (by_quotes && by_quotes->delimiter) {
        dialect.delimiter = *by_quotes->delimiter;
        dialect.skip_initial_space = by_quotes->skip_initial_space;
        return dialect;
    }
    const auto by_frequency = guess_by_frequency(unified, cut);
    if (!by_frequency) return std::nullopt;
    dialect.delimiter = *by_frequency;
    return dialect;
}

void parse(QStringView text, const Dialect& dialect, Sink& sink) {
    enum class State { field_start, in_field, in_quotes, after_quote };
    QString field;
    std::size_t column = 0;
    int first_line = 1;
    State state = State::field_start;
    int line = 1;
    int quote_line = 1;
    bool pending = false;  // something of the current record has been read

    const auto end_field = [&] {
        sink.field(column++, std::move(field));
        // The sink may take the string or leave it untouched; without this reset, old text could
        // run into the next field.
        field = QString();
    };
    const auto end_record = [&] {
        end_field();
        sink.end_record(first_line, line - first_line + 1);
        column = 0;
        pending = false;
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const bool is_break = c == u'\n' || c == u'\r';
        // Steps over the "\n" of a "\r\n" so that the pair counts as one line; `c` stays "\r" and
        // is handled as the break.
        if (is_break && c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        // Set by any first character, even a line break: a blank line yields a record, while a
        // final line break opens no further one.
        if (!pending) {
            first_line = line;
            pending = true;
        }
        switch (state) {
            case State::field_start:
                if (is_break) {
                    end_record();
                    ++line;
                } else if (c == dialect.quote) {
                    state = State::in_quotes;
                    // Remembered because `line` moves on inside the quotes and the error must name
                    // the opening line.
                    quote_line = line;
                } else if (c == u' ' && dialect.skip_initial_space) {
                    // the blank after the delimiter is skipped
                } else if (c == dialect.delimiter) {
                    end_field();
                } else {
                    field.append(c);
                    state = State::in_field;
                }
                break;
            case State::in_field:
                if (is_break) {
                    end_record();
                    ++line;
                    state = State::field_start;
                } else if (c == dialect.delimiter) {
                    end_field();
                    state = State::field_start;
                } else {
                    field.append(c);
                }
                break;
            case State::in_quotes:
                if (c == dialect.quote) {
                    state = State::after_quote;
                } else if (is_break) {
                    field.append(u'\n');
                    ++line;
                } else {
                    field.append(c);
                }
                break;
            case State::after_quote:
                if (c == dialect.quote) {  // a doubled quote stands for one
                    field.append(c);
                    state = State::in_quotes;
                } else if (c == dialect.delimiter) {
                    end_field();
                    state = State::field_start;
                } else if (is_break) {
                    end_record();
                    ++line;
                    state = State::field_start;
                } else {
                    // Text after the closing quote joins the field, and later quotes in it are
                    // ordinary characters: `"ab"c"d` reads as `abc"d`.
                    field.append(c);
                    state = State::in_field;
                }
                break;
        }
    }
    if (state == State::in_quotes)
        throw BusinessError(QStringLiteral("errors.import_unclosed_quote"),
                            {{QStringLiteral("line"), quote_line}});
    // The last record when no line break follows it; a text ending in a delimiter gets its final
    // empty field here.
    if (pending) end_record();
}

std::vector<Record> parse(QStringView text, const Dialect& dialect) {
    Gather gather;
    parse(text, dialect, gather);
    // Moved explicitly, since returning the member plainly would copy every record.
    return std::move(gather.records);
}

void read(const QString& text, Sink& sink) {
    // Checked before detect(), which finds no delimiter in blank text, so an empty file would
    // otherwise end in the error below.
    if (text::strip(text).isEmpty()) return;
    const auto dialect = detect(QStringView(text).left(SAMPLE_LENGTH), text.size() > SAMPLE_LENGTH);
    if (!dialect) throw std::runtime_error("could not determine the delimiter of the text");
    parse(text, *dialect, sink);
}

std::vector<Record> read(const QString& text) {
    Gather gather;
    read(text, gather);
    return std::move(gather.records);
}

}  // namespace darsova::io::delimited_text
