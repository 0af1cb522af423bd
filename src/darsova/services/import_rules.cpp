/*
 * Turns the raw cell text of an import file into values the checks can use: header names into
 * field names, and cells into dates, sex codes, a transport flag and parent relation codes. Words
 * are compared after norm() has removed case and accents, so "Mère" and "mere" are the same word.
 * An unrecognised header, sex or relation comes back as nullopt and leaves the refusal to the
 * caller, while an unreadable date throws. The lookup tables are built on first use and then only
 * read.
 */
#include "darsova/services/import_rules.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

#include "darsova/foundation/text.h"

namespace darsova::services::import_rules {
namespace {

// Keys are stored as the table writes them, without norm(), and if a header were listed twice the
// later entry would win.
const QHash<QString, QString>& alias_index() {
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> out;
        for (const auto& a : aliases()) out.insert(QString::fromUtf8(a.header), QString::fromUtf8(a.field));
        return out;
    }();
    return index;
}

// The number written with decimal digits of any script.
int digits_value(QStringView digits) {
    // Precondition: digits only, since digitValue() gives -1 for any other character. parse_date
    // passes captures of its patterns, with the padding space of a day already stripped.
    int value = 0;
    for (const QChar c : digits) value = value * 10 + c.digitValue();
    return value;
}

}  // namespace

// Write a new header in lower case, without accents and with underscores for spaces, so that the
// second lookup of canon() can reach it. An entry with spaces, like "date de naissance", is found
// only by the first lookup, when typed with the same spaces.
const std::vector<Alias>& aliases() {
    static const std::vector<Alias> table = {
        {"nom", "nom"},
        {"name", "nom"},
        {"nom_eleve", "nom"},
        {"prenom", "prenom"},
        {"sexe", "sexe"},
        {"genre", "sexe"},
        {"naissance", "naissance"},
        {"date_naissance", "naissance"},
        {"date de naissance", "naissance"},
        {"telephone", "telephone"},
        {"tel", "telephone"},
        {"adresse", "adresse"},
        {"transport", "transport"},
        {"quartier", "quartier"},
        {"quartier_residence", "quartier"},
        {"hay", "quartier"},
        {"etablissement", "etablissement"},
        {"ecole", "etablissement"},
        {"cin_parent", "cin_parent"},
        {"cin", "cin_parent"},
        {"cin_tuteur", "cin_parent"},
        {"nom_parent", "nom_parent"},
        {"prenom_parent", "prenom_parent"},
        {"telephone_parent", "telephone_parent"},
        {"tel_parent", "telephone_parent"},
        {"relation", "relation"},
        {"lien", "relation"},
    };
    return table;
}

QString norm(const QString& text) {
    // Compatibility decomposition splits an accented letter into its base letter and combining
    // marks, which the loop then drops: "é" becomes "e", and "أ" becomes a bare alef.
    const QString decomposed = text::strip(text).toLower().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    // Walks whole code points, so a character stored as a surrogate pair is tested and copied in
    // one piece.
    for (const char32_t c : decomposed.toUcs4()) {
        if (QChar::combiningClass(c) != 0) continue;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

std::optional<QString> canon(const QString& header) {
    const auto& index = alias_index();
    const QString plain = text::strip(header).toLower();
    if (const auto it = index.find(plain); it != index.end()) return *it;
    // "Téléphone parent" misses the first lookup, becomes "telephone_parent" here and is found.
    const QString joined = norm(header).replace(QLatin1Char(' '), QLatin1Char('_'));
    if (const auto it = index.find(joined); it != index.end()) return *it;
    return std::nullopt;
}

std::optional<QDate> parse_date(const QString& value) {
    const QString trimmed = text::strip(value);
    if (trimmed.isEmpty()) return std::nullopt;
    // Ten characters hold a full date, so a time after it is cut off: "2024-03-05 00:00:00" is
    // read as "2024-03-05".
    const QString piece = trimmed.left(10);
    // The last alternative takes a day padded with a space, as in "2024-03- 5"; the space is
    // stripped before the digits are converted.
    static const QString day = QStringLiteral(R"((?<d>3[01]|[12]\d|0[1-9]|[1-9]| [1-9]))");
    static const QString month = QStringLiteral(R"((?<m>1[0-2]|0[1-9]|[1-9]))");
    static const QString year = QStringLiteral(R"((?<y>\d\d\d\d))");
    static const auto options = QRegularExpression::UseUnicodePropertiesOption;
    // The anchors and the four-digit year keep the forms apart: "05-03-2024" fits only the third
    // one and gives 5 March, never 3 May.
    static const QRegularExpression forms[] = {
        QRegularExpression(QStringLiteral("^") + day + "/" + month + "/" + year + "$", options),
        QRegularExpression(QStringLiteral("^") + year + "-" + month + "-" + day + "$", options),
        QRegularExpression(QStringLiteral("^") + day + "-" + month + "-" + year + "$", options),
        QRegularExpression(QStringLiteral("^") + day + "\\." + month + "\\." + year + "$", options)};
    for (const auto& form : forms) {
        const auto m = form.match(piece);
        if (!m.hasMatch()) continue;
        const QDate date(digits_value(m.capturedView(u"y")), digits_value(m.capturedView(u"m")),
                         digits_value(text::strip(m.captured(u"d"))));
        // The patterns do not know month lengths: "31/02/2024" fits the first form, is no real
        // date, and ends in the exception below.
        if (!date.isValid()) continue;
        return date;
    }
    throw std::invalid_argument("unreadable date: " + value.toStdString());
}

std::optional<QString> sex_code(const QString& value) {
    const QString n = norm(value);
    if (n.startsWith(u'f')) return QStringLiteral("F");
    // "Garçon" normalises to "garcon", hence the third prefix. An empty cell matches no prefix and
    // gives nullopt.
    if (n.startsWith(u'm') || n.startsWith(QLatin1String("gar"))) return QStringLiteral("M");
    return std::nullopt;
}

bool asks_transport(const QString& value) {
    static const QStringList yes = {QStringLiteral("oui"), QStringLiteral("yes"), QStringLiteral("o"),
                                    QStringLiteral("1"), QStringLiteral("نعم")};
    // The whole word must match. An empty cell or any other word means no transport and is not
    // reported as an error.
    return yes.contains(norm(value));
}

const std::vector<RelationWord>& relation_words() {
    static const std::vector<RelationWord> table = {
        {"père", "PERE"}, {"mère", "MERE"},  {"tuteur", "TUTEUR"}, {"أب", "PERE"},         {"والد", "PERE"},
        {"أم", "MERE"},   {"والدة", "MERE"}, {"ولي", "TUTEUR"},    {"ولي الأمر", "TUTEUR"}};
    return table;
}

std::optional<QString> relation_code(const QString& value) {
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> out;
        // The words go through the same norm() as the typed value; without it "père" would never
        // match, because the value arrives as "pere".
        for (const auto& w : relation_words())
            out.insert(norm(QString::fromUtf8(w.word)), QString::fromUtf8(w.code));
        return out;
    }();
    const QString n = norm(value);
    // A missing relation defaults to the father; only a word that is present but unknown gives
    // nullopt.
    if (n.isEmpty()) return QStringLiteral("PERE");
    if (const auto it = index.find(n); it != index.end()) return *it;
    return std::nullopt;
}

QString accepted_relations() {
    QStringList words;
    // Lists the words in table order with their accents, as the user may type them, for the
    // message that refuses an unknown relation.
    for (const auto& w : relation_words()) words << QString::fromUtf8(w.word);
    return words.join(QStringLiteral(", "));
}

}  // namespace darsova::services::import_rules
