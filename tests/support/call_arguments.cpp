/*
 * Splits an argument list in one pass, tracking bracket depth and quotes.
 */
#include "support/call_arguments.h"

namespace darsova::testing {

QStringList call_arguments(const QString& text, qsizetype open) {
    QStringList args;
    QString current;
    // Starts at 1 because the opening bracket lies before `open`. From just inside "f(a, g(b, c))"
    // the result is "a" and "g(b, c)"; an empty list gives one empty string.
    int depth = 1;
    bool quoted = false;
    for (qsizetype i = open; i < text.size() && depth > 0; ++i) {
        const QChar c = text.at(i);
        if (c == u'"' && (i == 0 || text.at(i - 1) != u'\\')) quoted = !quoted;
        if (!quoted && (c == u'(' || c == u'{' || c == u'[')) ++depth;
        if (!quoted && (c == u')' || c == u'}' || c == u']')) --depth;
        if (depth == 0) break;
        if (!quoted && depth == 1 && c == u',') {
            args << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    args << current.trimmed();
    return args;
}

}  // namespace darsova::testing
