#include "darsova/i18n/translation.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>

#include "darsova/config.h"
#include "darsova/i18n/arabic_count.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/wording.h"

namespace darsova::i18n {

namespace {

using Catalog = QHash<QString, QString>;
using Json = nlohmann::ordered_json;

// Process-wide. The language and the folder are set on the user-interface thread before any
// other thread translates; catalogues are loaded on first use from any thread (documents are
// built off the window's thread), under the lock.
QString g_current = QStringLiteral("fr");
std::shared_mutex g_lock;
std::map<QString, Catalog> g_catalogs;
std::optional<QString> g_dir;

QString catalog_dir() {
    return g_dir ? *g_dir : config::resource_dir() + QStringLiteral("/i18n");
}

// Nested groups become dotted keys; a later member with the same flat key replaces an earlier one.
void flatten(const Json& obj, const std::string& prefix, Catalog& out) {
    for (const auto& [name, value] : obj.items()) {
        const std::string key = prefix + name;
        if (value.is_object())
            flatten(value, key + '.', out);
        else
            out.insert(QString::fromStdString(key),
                       QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump()));
    }
}

const Catalog& load(const QString& lang) {
    {
        const std::shared_lock read(g_lock);
        if (auto it = g_catalogs.find(lang); it != g_catalogs.end()) return it->second;
    }
    const std::unique_lock write(g_lock);
    if (auto it = g_catalogs.find(lang); it != g_catalogs.end()) return it->second;
    const QString path = catalog_dir() + u'/' + lang + QStringLiteral(".json");
    if (!QFileInfo::exists(path)) return g_catalogs[lang];  // no file: an empty catalogue
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("catalogue illisible : " + path.toStdString() + " (" +
                                 file.errorString().toStdString() + ")");
    const QByteArray bytes = file.readAll();
    Json doc;
    try {
        doc = Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& e) {
        throw std::runtime_error("catalogue invalide : " + path.toStdString() + " (" + e.what() + ")");
    }
    if (!doc.is_object())
        throw std::runtime_error("catalogue invalide : " + path.toStdString() + " (objet attendu)");
    Catalog flat;
    flatten(doc, {}, flat);
    return g_catalogs[lang] = std::move(flat);
}

bool is_all_digits(QStringView s) {
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

// "de " just written before `value`, as a word of its own, becomes "d’" when the value elides it.
void elide_before(QString& out, const QString& value) {
    if (!out.endsWith(QLatin1String("de ")) && !out.endsWith(QLatin1String("De "))) return;
    const qsizetype at = out.size() - 3;
    if (at > 0 && out.at(at - 1).isLetter()) return;  // "monde ", not the word "de"
    if (!elides(value)) return;
    out.replace(at + 1, 2, QStringLiteral("\u2019"));
}

// A year or an identifier is a name, not a quantity: written as its digits.
bool ungrouped(const QString& name) {
    return name == QLatin1String("year") || name == QLatin1String("id") || name == QLatin1String("schema");
}

Value shown(const QString& name, const Value& value) {
    if (!value.is_integer() || ungrouped(name)) return value;
    return Value(count_text(std::get<long long>(value.variant())));
}

// Fills {name} placeholders the way Python's str.format does with keyword arguments, and gives
// nullopt wherever that would fail: a name that is not given, an empty or positional field,
// unbalanced braces. Attribute or index access, conversions (!r) and format specifications are
// not supported and count as failures too, so such a template comes back unfilled.
std::optional<QString> fill(const QString& text, const std::vector<std::pair<QString, QString>>& values) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'}') {
            if (i + 1 < n && text.at(i + 1) == u'}') {
                out += u'}';
                ++i;
                continue;
            }
            return std::nullopt;  // single '}'
        }
        if (c != u'{') {
            out += c;
            continue;
        }
        if (i + 1 < n && text.at(i + 1) == u'{') {
            out += u'{';
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', i + 1);
        if (close < 0) return std::nullopt;
        QStringView field = QStringView(text).mid(i + 1, close - i - 1);
        if (field.contains(u'{')) return std::nullopt;  // nested fields only make sense in a spec
        if (const qsizetype colon = field.indexOf(u':'); colon >= 0) {
            if (colon + 1 < field.size()) return std::nullopt;  // a format code after the colon
            field = field.left(colon);                          // "{x:}" is "{x}"
        }
        if (field.isEmpty() || is_all_digits(field) || field.contains(u'.') || field.contains(u'[') ||
            field.contains(u'!'))
            return std::nullopt;
        const QString* value = nullptr;  // the first of equal names, as BusinessError::param reads it
        for (const auto& [name, v] : values)
            if (name == field) {
                value = &v;
                break;
            }
        if (value == nullptr) return std::nullopt;
        elide_before(out, *value);
        out += *value;
        i = close;
    }
    return out;
}

}  // namespace

const std::vector<std::pair<QString, QString>>& supported() {
    static const std::vector<std::pair<QString, QString>> langs = {
        {QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("ar"), QStringLiteral("العربية")},
    };
    return langs;
}

bool is_supported(const QString& lang) {
    for (const auto& [code, name] : supported())
        if (code == lang) return true;
    return false;
}

void set_language(const QString& lang) {
    g_current = is_supported(lang) ? lang : QStringLiteral("fr");
    load(g_current);
}

QString language() {
    return g_current;
}

bool is_rtl() {
    return g_current == QLatin1String("ar");
}

QString tr(const QString& key, const Params& params) {
    QString text = key;
    const Catalog& current = load(g_current);
    if (auto it = current.constFind(key); it != current.constEnd() && !it->isEmpty()) {
        text = *it;
    } else {
        const Catalog& fr = load(QStringLiteral("fr"));
        if (auto f = fr.constFind(key); f != fr.constEnd() && !f->isEmpty()) text = *f;
    }
    if (params.empty()) return text;

    std::vector<std::pair<QString, QString>> values;
    values.reserve(params.size());
    if (is_rtl()) {
        text = arabic_count::expand(text, params);
        for (const auto& [name, value] : params) values.emplace_back(name, isolate(shown(name, value)));
    } else {
        for (const auto& [name, value] : params) values.emplace_back(name, shown(name, value).text());
    }
    return fill(text, values).value_or(text);
}

QStringList tr_all(std::span<const char* const> keys) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(keys.size()));
    for (const char* key : keys) out << tr(key);
    return out;
}

QString label(const QString& fr, const QString& ar) {
    return language() == QLatin1String("ar") && !ar.isEmpty() ? ar : fr;
}

std::set<QString> all_keys(const QString& lang) {
    const Catalog& cat = load(lang);
    return {cat.keyBegin(), cat.keyEnd()};
}

void set_catalog_dir(const QString& dir) {
    const std::unique_lock write(g_lock);
    g_dir = dir;
    g_catalogs.clear();
}

}  // namespace darsova::i18n
