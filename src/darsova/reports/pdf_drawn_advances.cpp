#include "darsova/reports/pdf_drawn_advances.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace darsova::reports {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool is_delimiter(char c) {
    return is_space(c) || c == '/' || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' || c == ')';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A number as content streams write them ("-3.03125000"), `p` moved past it.
double number(const char*& p, const char* end) {
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    double value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
    if (p < end && *p == '.') {
        double scale = 1;
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p) value += (*p - '0') * (scale /= 10);
    }
    return negative ? -value : value;
}

// The state of one text object (BT ... ET) as far as glyph positions go.
struct Text {
    int font = -1;
    double size = 0;
    double x = 0;
    bool plain = true;  // an unscaled text matrix: advances are in text space as they stand
    std::optional<std::pair<quint32, double>> last;  // the glyph shown before, and where
};

}  // namespace

DrawnAdvances right_to_left_advances(const std::vector<QByteArray>& contents, const Marks& marks) {
    DrawnAdvances out;
    const auto is_mark = [&](int font, quint32 glyph) {
        const auto found = marks.find(font);
        return found != marks.end() && found->second.count(glyph) > 0;
    };
    for (const QByteArray& content : contents) {
        const char* p = content.constData();
        const char* const end = p + content.size();
        std::vector<double> numbers;  // the operands before the operator, when numbers
        QByteArrayView name;          // the last name operand
        quint32 glyph = 0;            // the glyph of a hex string of one glyph
        bool one = false;             // whether the last string was one
        Text t;
        while (p < end) {
            const char c = *p;
            if (is_space(c)) {
                ++p;
                continue;
            }
            if (c == '/') {
                const char* from = ++p;
                while (p < end && !is_delimiter(*p)) ++p;
                name = QByteArrayView(from, p - from);
                continue;
            }
            if (c == '<' && p + 1 < end && p[1] != '<') {
                // The writer shows one glyph a string, as four hex digits.
                int digits = 0;
                glyph = 0;
                for (++p; p < end && *p != '>'; ++p) {
                    const int v = hex_value(*p);
                    if (v < 0) continue;
                    glyph = (glyph << 4) | static_cast<quint32>(v);
                    ++digits;
                }
                one = digits == 4;
                ++p;
                continue;
            }
            if (c == '(') {  // a literal string: shown with widths of its own, never by the writer
                int depth = 0;
                for (; p < end; ++p) {
                    if (*p == '\\') {
                        ++p;
                        continue;
                    }
                    if (*p == '(') ++depth;
                    if (*p == ')' && --depth == 0) break;
                }
                ++p;
                one = false;
                continue;
            }
            if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
                numbers.push_back(number(p, end));
                continue;
            }
            const char* from = p;
            while (p < end && !is_delimiter(*p)) ++p;
            if (p == from) ++p;
            const auto is = [&](const char(&name)[3]) {
                return p - from == 2 && from[0] == name[0] && from[1] == name[1];
            };
            const bool one_char = p - from == 1;
            if (is("BT")) {
                t = Text{};
            } else if (is("Tf") && !numbers.empty() && name.startsWith('F')) {
                bool ok = false;
                t.font = name.sliced(1).toInt(&ok);
                if (!ok) t.font = -1;
                t.size = numbers.back();
                t.last.reset();
            } else if ((is("Td") || is("TD")) && numbers.size() >= 2) {
                t.x += numbers[numbers.size() - 2];
            } else if (is("Tm") && numbers.size() >= 6) {
                const auto n = numbers.end() - 6;
                t.plain = n[0] == 1 && n[1] == 0 && n[2] == 0 && std::abs(n[3]) == 1;
                t.x = n[4];
                t.last.reset();
            } else if (is("Tj") && one && t.font >= 0 && t.size > 0 && t.plain) {
                const quint32 shown = glyph;
                if (!is_mark(t.font, shown)) {
                    if (t.last && t.x < t.last->second) {
                        double& widest = out[t.font][shown];
                        widest = std::max(widest, (t.last->second - t.x) * 1000 / t.size);
                    }
                    t.last = std::pair{shown, t.x};
                }
            } else if (is("Tj") || is("TJ") || is("Tc") || is("Tw") || is("Tz") ||
                       (one_char && (*from == '\'' || *from == '"'))) {
                t.last.reset();  // spacing or several glyphs at once: the widths took part
            }
            numbers.clear();
            one = false;
        }
    }
    return out;
}

}  // namespace darsova::reports
