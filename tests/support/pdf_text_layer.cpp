/*
 * Finds the glyphs of a PDF that give no usable text, and collects the Arabic words the program
 * itself can print. For the glyphs, qpdf's uncompressed copy is split into numbered objects, and a
 * Type0 font's references lead to its widths and its ToUnicode map, which are compared. For the
 * words, the Arabic catalogue and two source files are read into a set. Both a caller's text and
 * the program's own are cut up by arabic_words, so the two can be compared.
 */
#include "support/pdf_text_layer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

namespace darsova::testing {

namespace {

QString read_text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Object number to its text, from qpdf's uncompressed layout ("N 0 obj" ... "endobj").
std::map<int, QString> objects_of(const QString& qdf) {
    // Only generation 0 objects are matched, and a body ends at the first line that begins with
    // endobj. A number met twice keeps its last text.
    std::map<int, QString> objects;
    static const QRegularExpression object(
        QStringLiteral(R"(^(\d+) 0 obj\n(.*?)^endobj)"),
        QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    for (auto it = object.globalMatch(qdf); it.hasNext();) {
        const auto m = it.next();
        objects[m.captured(1).toInt()] = m.captured(2);
    }
    return objects;
}

// Gives 12 for both "/ToUnicode 12 0 R" and "/DescendantFonts [ 12 0 R ]"; of an array, the first
// entry counts. No match gives -1, which glyphs_without_text turns into an empty text.
int reference(const QString& dict, const QString& key) {
    const QRegularExpression ref(QRegularExpression::escape(key) + QStringLiteral(R"(\s*\[?\s*(\d+) 0 R)"));
    const auto m = ref.match(dict);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The glyphs of a CIDFont's /W array: "first [w ...]" and "first last w" groups.
std::set<int> widths_glyphs(const QString& dict) {
    std::set<int> glyphs;
    const qsizetype at = dict.indexOf(QLatin1String("/W ["));
    if (at < 0) return glyphs;
    static const QRegularExpression token(QStringLiteral(R"(\[|\]|-?[\d.]+)"));
    QStringList t;
    // The scan starts on the outer bracket, so depth is 1 in the array and 2 in a width list. The
    // outer closing bracket ends the scan and is not stored.
    int depth = 0;
    for (auto it = token.globalMatch(dict, at + 3); it.hasNext();) {
        const QString s = it.next().captured();
        if (s == u"[") ++depth;
        if (s == u"]" && --depth == 0) break;
        t << s;
    }
    // For "/W [3 [500 600] 10 12 700]", the list of two widths gives glyphs 3 and 4, then the
    // triple gives 10, 11 and 12.
    for (qsizetype i = 1; i < t.size();) {  // t[0] is the outer "["
        const int first = t[i].toInt();
        if (i + 1 < t.size() && t[i + 1] == u"[") {
            int g = first;
            for (i += 2; i < t.size() && t[i] != u"]"; ++i) glyphs.insert(g++);
            ++i;
        } else {
            for (int g = first; i + 1 < t.size() && g <= t[i + 1].toInt(); ++g) glyphs.insert(g);
            i += 3;
        }
    }
    return glyphs;
}

// Reads UTF-16 units of four hex digits: 06440627 gives U+0644 U+0627. A rest of fewer than four
// digits is dropped.
QString hex_text(const QString& hex) {
    QString s;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) s.append(QChar(hex.mid(i, 4).toUShort(nullptr, 16)));
    return s;
}

// Glyph to text, from the bfchar and bfrange entries of a ToUnicode map.
std::map<int, QString> unicode_map(const QString& cmap) {
    std::map<int, QString> map;
    static const QRegularExpression block(QStringLiteral(R"(beginbf(char|range)(.*?)endbf)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression item(QStringLiteral(R"(<([0-9A-Fa-f]*)>|\[|\])"));
    for (auto b = block.globalMatch(cmap); b.hasNext();) {
        const auto m = b.next();
        QStringList t;
        for (auto it = item.globalMatch(m.captured(2)); it.hasNext();) {
            const auto x = it.next();
            t << (x.captured(1).isNull() ? x.captured() : x.captured(1));
        }
        if (m.captured(1) == u"char") {
            for (qsizetype i = 0; i + 1 < t.size(); i += 2) map[t[i].toInt(nullptr, 16)] = hex_text(t[i + 1]);
            continue;
        }
        for (qsizetype i = 0; i + 2 < t.size();) {
            const int first = t[i].toInt(nullptr, 16), last = t[i + 1].toInt(nullptr, 16);
            if (t[i + 2] == u"[") {
                i += 3;
                // The bracketed form holds one text per glyph, counted up from first; the closing
                // bracket ends it, not last.
                for (int g = first; i < t.size() && t[i] != u"]"; ++i, ++g) map[g] = hex_text(t[i]);
                ++i;
            } else {
                // The range 0010 to 0012 with the text 0041 gives 16 A, 17 B and 18 C: the last
                // UTF-16 unit goes up by one per glyph. An empty text adds no entry, and testing
                // for it keeps back() off an empty string.
                QString v = hex_text(t[i + 2]);
                for (int g = first; g <= last && !v.isEmpty(); ++g, v.back() = QChar(v.back().unicode() + 1))
                    map[g] = v;
                i += 3;
            }
        }
    }
    return map;
}

// One such character is enough: the ligature U+FEFB counts, the letters U+0644 U+0627 do not.
bool presentation_form(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) {
        return (c.unicode() >= 0xFB50 && c.unicode() <= 0xFDFF) ||
               (c.unicode() >= 0xFE70 && c.unicode() <= 0xFEFF);
    });
}

// The words of a text, and the runs of pieces of each word between its marks: pdftotext sets a
// mark beside its word and may split the word where it stood.
void add_words(const QString& text, std::set<QString>& words) {
    static const QRegularExpression marks(QStringLiteral("[\u064B-\u065F\u0670]"));
    for (const QString& w : arabic_words(text)) words.insert(w);
    for (const QString& marked : text.split(QRegularExpression(QStringLiteral("\\s+")))) {
        // A word AB, mark, CD gives the pieces AB and CD, and from them the runs AB, ABCD and CD.
        const QStringList pieces = QString(marked).replace(marks, QStringLiteral(" ")).split(' ');
        for (qsizetype from = 0; from < pieces.size(); ++from)
            for (qsizetype to = from + 1; to <= pieces.size(); ++to)
                for (const QString& w : arabic_words(pieces.mid(from, to - from).join(QString())))
                    words.insert(w);
    }
}

// Nested objects are followed down to their strings; keys, numbers and arrays add nothing.
void add_json_words(const QJsonValue& v, std::set<QString>& words) {
    if (v.isString()) add_words(v.toString(), words);
    if (v.isObject())
        for (const QJsonValue& child : v.toObject()) add_json_words(child, words);
}

}  // namespace

QStringList glyphs_without_text(const QString& pdf) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("qdf.pdf"));
    QProcess qpdf;
    // Without object streams each object is written out as its own "N 0 obj" text, the form
    // objects_of looks for.
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, out});
    // A qpdf that does not start, takes over 60 seconds or exits with a code other than 0 (3 means
    // warnings) fails the test without stopping it.
    if (!qpdf.waitForFinished(60000) || qpdf.exitStatus() != QProcess::NormalExit || qpdf.exitCode() != 0) {
        ADD_FAILURE() << "qpdf cannot read " << pdf.toStdString() << ": "
                      << qpdf.readAllStandardError().toStdString();
        return {QStringLiteral("unreadable")};
    }
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("unreadable")};
    const std::map<int, QString> objects = objects_of(QString::fromLatin1(f.readAll()));
    // A missing reference reads as an empty text, so a font without a ToUnicode map has its listed
    // glyphs reported.
    const auto text_of = [&](int n) { return objects.count(n) ? objects.at(n) : QString(); };
    QStringList missing;
    static const QRegularExpression base(QStringLiteral(R"(/BaseFont\s*/(\S+))"));
    for (const auto& [n, dict] : objects) {
        if (!dict.contains(QLatin1String("/Subtype /Type0"))) continue;
        const QString name = base.match(dict).captured(1);
        const std::map<int, QString> map =
            unicode_map(text_of(reference(dict, QStringLiteral("/ToUnicode"))));
        for (int g : widths_glyphs(text_of(reference(dict, QStringLiteral("/DescendantFonts"))))) {
            const auto v = map.find(g);
            if (g != 0 && (v == map.end() || v->second.isEmpty() || presentation_form(v->second)))
                missing << QStringLiteral("%1 %2").arg(name).arg(g, 4, 16, QLatin1Char('0'));
        }
    }
    return missing;
}

// Marks are removed before matching, or a mark inside a word would cut it in two. Arabic digits
// and punctuation lie outside the letter ranges and end a word.
QStringList arabic_words(const QString& text) {
    static const QRegularExpression marks(QStringLiteral("[\u0640\u064B-\u065F\u0670]"));  // and kashida
    static const QRegularExpression word(QStringLiteral("[\u0621-\u064A\u0671-\u06D3\u06FA-\u06FF]+"));
    QStringList words;
    for (auto it = word.globalMatch(QString(text).remove(marks)); it.hasNext();)
        words << it.next().captured();
    return words;
}

std::set<QString> program_arabic_words(const QString& root) {
    std::set<QString> words;
    add_json_words(QJsonDocument::fromJson(read_text(root + "/resources/i18n/ar.json").toUtf8()).object(),
                   words);
    // These sources are scanned as plain text, comments included.
    for (const char* source : {"/src/darsova/i18n/arabic_count.cpp", "/src/darsova/database/seed.cpp"})
        add_words(read_text(root + source), words);
    return words;
}

}  // namespace darsova::testing
