/*
 * Separates C++ text into comments, quoted literals and the rest in one left-to-right pass, and
 * loads a folder's sources by path. Blanking overwrites characters in place, so an offset means
 * the same position in the input, code and bare. Each branch of the scan consumes its whole run,
 * so a quote inside a comment or a // inside a string starts nothing.
 */
#include "support/source_literals.h"

#include <QDirIterator>
#include <QFile>
#include <utility>

namespace darsova::testing {

namespace {

bool identifier_char(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The end of a quoted run opened at `open` (a quote or an apostrophe), past its closing mark.
qsizetype skip_quoted(const QString& t, qsizetype open) {
    const QChar mark = t.at(open);
    qsizetype i = open + 1;
    while (i < t.size() && t.at(i) != mark) i += t.at(i) == u'\\' ? 2 : 1;
    // Without a closing mark, i stops at the size, or one past it after a trailing backslash; the
    // min keeps the result in range.
    return std::min(i + 1, t.size());
}

}  // namespace

ScannedSource scan_source(const QString& text) {
    ScannedSource out;
    out.code = text;
    const QString& t = text;
    int line = 1;
    const auto count_lines = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            if (t.at(k) == u'\n') ++line;
    };
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            if (out.code.at(k) != u'\n') out.code[k] = u' ';
    };
    std::vector<std::pair<qsizetype, qsizetype>> quoted;  // blanked in bare only
    qsizetype i = 0;
    while (i < t.size()) {
        const QChar c = t.at(i);
        if (t.mid(i, 2) == u"//") {
            qsizetype end = t.indexOf(u'\n', i);
            if (end < 0) end = t.size();
            // The newline is left out, for the last branch to count.
            blank(i, end);
            i = end;
        } else if (t.mid(i, 2) == u"/*") {
            qsizetype end = t.indexOf(u"*/", i + 2);
            end = end < 0 ? t.size() : end + 2;
            blank(i, end);
            count_lines(i, end);
            i = end;
        } else if (c == u'"') {
            // The prefix (u, u8, L, R...) belongs to the literal.
            qsizetype begin = i;
            while (begin > 0 && identifier_char(t.at(begin - 1))) --begin;
            const QString prefix = t.mid(begin, i - begin);
            const bool known_prefix = prefix.isEmpty() || prefix == u"u" || prefix == u"u8" ||
                                      prefix == u"U" || prefix == u"L" || prefix.endsWith(u'R');
            // Another identifier touching the quote, such as a macro's name, is not part of the
            // literal.
            if (!known_prefix) begin = i;
            qsizetype end = 0;
            QString body;
            if (known_prefix && prefix.endsWith(u'R')) {
                const qsizetype paren = t.indexOf(u'(', i);
                // For R"x(a"b)x" the closing text is )x" and the body a"b, so the inner quote ends
                // nothing.
                const QString closing = u')' + t.mid(i + 1, paren - i - 1) + u'"';
                const qsizetype close = t.indexOf(closing, paren);
                body = t.mid(paren + 1, close - paren - 1);
                end = close + closing.size();
            } else {
                end = skip_quoted(t, i);
                body = t.mid(i + 1, end - i - 2);
            }
            // Recorded before the newlines inside are counted, so a literal over several lines
            // carries the line it opens on.
            out.literals.push_back({body, line, begin});
            // Starts at the quote, not at begin, so a prefix stays visible in bare.
            quoted.emplace_back(i, end);
            count_lines(i, end);
            i = end;
        } else if (c == u'\'' && !(i > 0 && t.at(i - 1).isDigit())) {  // a digit separator is no quote
            const qsizetype end = skip_quoted(t, i);
            quoted.emplace_back(i, end);
            i = end;
        } else {
            if (c == u'\n') ++line;
            ++i;
        }
    }
    out.bare = out.code;
    for (const auto& [from, to] : quoted)
        for (qsizetype k = from; k < to; ++k)
            if (out.bare.at(k) != u'\n') out.bare[k] = u' ';
    return out;
}

std::map<QString, QString> source_files(const QString& folder) {
    std::map<QString, QString> out;
    QDirIterator it(folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened gets no entry, not an empty text.
        if (f.open(QIODevice::ReadOnly)) out[path] = QString::fromUtf8(f.readAll());
    }
    return out;
}

}  // namespace darsova::testing
