/*
 * Turns the raw text of import cells into field names, dates and codes. norm() is the common
 * ground: header aliases, sex, transport and relation words are compared in its form, so accents
 * and case do not count. canon() reads headers through an index built from aliases(), and
 * relation_code() does the same from relation_words(). The tables and indexes are built at first
 * use and then only read, so the functions may be called in any order. An unknown header, sex or
 * relation word comes back as nullopt, whereas an unreadable date throws.
 */
#include "darsova/services/import/cell_rules.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <map>
#include <stdexcept>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/text.h"

namespace darsova::services::import {
namespace {

// One character in U+0600 to U+06FF is enough, so an alias mixing scripts would be indexed in its
// normalised form too.
bool has_arabic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

// The key canon() finds a header under: its normalised form with "_" for blanks (what the second
// try of canon() gives).
QString joined(const QString& header) {
    // Only U+0020 is replaced: norm() has already decomposed a no-break space to it, while a tab
    // inside the header stays.
    return norm(header).replace(QLatin1Char(' '), QLatin1Char('_'));
}

// Standard maps rather than QHash here and in every step of the checks: QHash inserts are
// noexcept in Qt 6, so memory running out while one grows would end the program (std::terminate)
// instead of reaching the import's refusal.
const std::map<QString, QString>& alias_index() {
    // If building the map throws, the static stays uninitialised and the next call builds it
    // again.
    static const std::map<QString, QString> index = [] {
        std::map<QString, QString> out;
        for (const auto& a : aliases()) {
            const QString header = QString::fromUtf8(a.header);
            // "الاسم العائلي" is stored as "الاسم_العائلي", but "date de naissance" keeps its
            // blanks. When two aliases give the same key, the later one in the table wins.
            out.insert_or_assign(has_arabic(header) ? joined(header) : header, QString::fromUtf8(a.field));
        }
        return out;
    }();
    return index;
}

// The first n code points of text (a digit beyond the Basic Multilingual Plane is two UTF-16
// units, one code point), each decimal digit of any script turned into its ASCII digit, so that
// the date forms below read one digit per digit.
QString ascii_digits(QStringView text, int n) {
    QString out;
    int taken = 0;
    for (const char32_t c : text.toUcs4()) {
        // Tested before appending, so the character after the n-th ends the loop: with n = 10,
        // "2012-05-04 00:00" gives "2012-05-04".
        if (taken++ == n) break;
        if (QChar::category(c) == QChar::Number_DecimalDigit)
            out += QChar(u'0' + QChar::digitValue(c));
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

}  // namespace

// A French entry with a capital letter would never match, because canon() lower-cases both keys it
// tries. The field must be spelled as the row checks ask for it, such as v["nom"].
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
        {"النسب", "nom"},
        {"الاسم العائلي", "nom"},
        {"الاسم", "prenom"},
        {"الاسم الشخصي", "prenom"},
        {"الجنس", "sexe"},
        {"تاريخ الازدياد", "naissance"},
        {"تاريخ الميلاد", "naissance"},
        {"الهاتف", "telephone"},
        {"العنوان", "adresse"},
        {"النقل", "transport"},
        {"الحي", "quartier"},
        {"المؤسسة", "etablissement"},
        {"المدرسة", "etablissement"},
        {"بطاقة ولي الأمر", "cin_parent"},
        {"رقم بطاقة ولي الأمر", "cin_parent"},
        {"نسب ولي الأمر", "nom_parent"},
        {"اسم ولي الأمر", "prenom_parent"},
        {"هاتف ولي الأمر", "telephone_parent"},
        {"صلة القرابة", "relation"},
    };
    return table;
}

// The row checks also walk this table to look for control characters, so a field left out here
// would escape that check.
const std::vector<ShownHeader>& shown_headers() {
    static const std::vector<ShownHeader> table = {
        {"nom", "nom", "النسب"},
        {"prenom", "prénom", "الاسم"},
        {"sexe", "sexe", "الجنس"},
        {"naissance", "date de naissance", "تاريخ الازدياد"},
        {"telephone", "téléphone", "الهاتف"},
        {"adresse", "adresse", "العنوان"},
        {"quartier", "quartier", "الحي"},
        {"transport", "transport", "النقل"},
        {"etablissement", "école", "المؤسسة"},
        {"cin_parent", "CIN parent", "بطاقة ولي الأمر"},
        {"nom_parent", "nom parent", "نسب ولي الأمر"},
        {"prenom_parent", "prénom parent", "اسم ولي الأمر"},
        {"telephone_parent", "téléphone parent", "هاتف ولي الأمر"},
        {"relation", "lien", "صلة القرابة"},
    };
    return table;
}

QString shown_header_list(const QString& lang) {
    const bool arabic = lang == QLatin1String("ar");
    QStringList words;
    for (const auto& h : shown_headers()) words << QString::fromUtf8(arabic ? h.ar : h.fr);
    return words.join(arabic ? QStringLiteral("، ") : QStringLiteral(", "));
}

QString norm(const QString& text) {
    // Decomposition splits "é" into "e" and a combining accent, and "أ" into "ا" and a combining
    // hamza, which lets the loop below drop the marks and keep the letters.
    const QString decomposed = text::strip(text).toLower().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const char32_t c : decomposed.toUcs4()) {
        if (QChar::combiningClass(c) != 0) continue;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

std::optional<QString> canon(const QString& header) {
    const auto& index = alias_index();
    const QString plain = text::strip(header).toLower();
    // This try is needed for aliases holding blanks: "Date de naissance" is found here, while its
    // joined form "date_de_naissance" is not in the index. "CIN parent" fails here and is found
    // below as "cin_parent".
    if (const auto it = index.find(plain); it != index.end()) return it->second;
    if (const auto it = index.find(joined(header)); it != index.end()) return it->second;
    return std::nullopt;
}

// The caller accepts nullopt as a birth date not given, but turns the exception into an error on
// the line.
std::optional<QDate> parse_date(const QString& value) {
    const QString trimmed = text::strip(value);
    if (trimmed.isEmpty()) return std::nullopt;
    const QString piece = ascii_digits(trimmed, 10);
    // The last alternative reads a day padded with a blank, as in "2012-05- 4".
    static const QString day = QStringLiteral(R"((?<d>3[01]|[12][0-9]|0[1-9]|[1-9]| [1-9]))");
    static const QString month = QStringLiteral(R"((?<m>1[0-2]|0[1-9]|[1-9]))");
    static const QString year = QStringLiteral(R"((?<y>[0-9]{4}))");
    // Both separators must be the same, and the place of the four-digit year keeps the two dashed
    // forms apart. The day comes before the month in the other forms, so "05/04/2012" is 5 April.
    static const QRegularExpression forms[] = {
        QRegularExpression(QStringLiteral("^") + day + "/" + month + "/" + year + "$"),
        QRegularExpression(QStringLiteral("^") + year + "-" + month + "-" + day + "$"),
        QRegularExpression(QStringLiteral("^") + day + "-" + month + "-" + year + "$"),
        QRegularExpression(QStringLiteral("^") + day + "\\." + month + "\\." + year + "$")};
    for (const auto& form : forms) {
        const auto m = form.match(piece);
        if (!m.hasMatch()) continue;
        const QDate date(m.capturedView(u"y").toInt(), m.capturedView(u"m").toInt(),
                         text::strip(m.captured(u"d")).toInt());
        // "31/04/2012" fits the first pattern but is no real day; no other form matches it, so the
        // loop ends at the throw.
        if (!date.isValid()) continue;
        return date;
    }
    throw std::invalid_argument("unreadable date: " + value.toStdString());
}

// Prefixes cover whole families of words: "Féminin" and "Fille" give "F", "Garçon" becomes
// "garcon" and gives "M". The Arabic words must match whole.
std::optional<QString> sex_code(const QString& value) {
    const QString n = norm(value);
    // Arabic words normalised: "أنثى" gives "انثى".
    if (n.startsWith(u'f') || n == QStringLiteral("انثى")) return QStringLiteral("F");
    if (n.startsWith(u'm') || n.startsWith(QLatin1String("gar")) || n == QStringLiteral("ذكر"))
        return QStringLiteral("M");
    return std::nullopt;
}

bool asks_transport(const QString& value) {
    // Entries must be written in the form norm() gives, since only the cell is normalised before
    // the comparison.
    static const QStringList yes = {QStringLiteral("oui"), QStringLiteral("yes"), QStringLiteral("o"),
                                    QStringLiteral("1"), QStringLiteral("نعم")};
    return yes.contains(norm(value));
}

// The order here is the order in which accepted_relations() lists the words.
const std::vector<RelationWord>& relation_words() {
    static const std::vector<RelationWord> table = {
        {"père", relation::PERE},  {"mère", relation::MERE},  {"tuteur", relation::TUTEUR},
        {"أب", relation::PERE},    {"والد", relation::PERE},  {"أم", relation::MERE},
        {"والدة", relation::MERE}, {"ولي", relation::TUTEUR}, {"ولي الأمر", relation::TUTEUR}};
    return table;
}

std::optional<QString> relation_code(const QString& value) {
    // Words are indexed normalised, "père" as "pere" and "أم" as "ام"; if two became equal, the
    // later one's code would win.
    static const std::map<QString, QString> index = [] {
        std::map<QString, QString> out;
        for (const auto& w : relation_words())
            out.insert_or_assign(norm(QString::fromUtf8(w.word)), QString::fromUtf8(w.code));
        return out;
    }();
    const QString n = norm(value);
    // Must come before the lookup, as no word has an empty key and a blank cell would otherwise be
    // reported as unknown.
    if (n.isEmpty()) return relation::PERE;
    if (const auto it = index.find(n); it != index.end()) return it->second;
    return std::nullopt;
}

QString accepted_relations() {
    QStringList words;
    // The words are listed as the table spells them, with accents and hamza, not in the normalised
    // form used for matching.
    for (const auto& w : relation_words()) words << QString::fromUtf8(w.word);
    return words.join(QStringLiteral(", "));
}

}  // namespace darsova::services::import
