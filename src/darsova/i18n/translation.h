#pragma once
// Interface text by translation key: the current language (French by default, Arabic right to
// left), the two catalogues read on first need from <resources>/i18n/<lang>.json and kept for the
// life of the process, lookup with fallback to French then to the key, and {name} placeholders.
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "darsova/foundation/value.h"

namespace darsova::i18n {

// Language code -> the language's own name, in the order offered to users.
const std::vector<std::pair<QString, QString>>& supported();
bool is_supported(const QString& lang);

// Makes lang current ("fr" when it is not supported) and loads its catalogue.
void set_language(const QString& lang);
QString language();
bool is_rtl();

// The text of key in the current language, else French, else the key; filled from params.
QString tr(const QString& key, const Params& params = {});
inline QString tr(const char* key, const Params& params = {}) {
    return tr(QString::fromUtf8(key), params);
}

// The texts of keys, in order (column titles and the like).
QStringList tr_all(std::span<const char* const> keys);
inline QStringList tr_all(std::initializer_list<const char*> keys) {
    return tr_all(std::span<const char* const>(keys.begin(), keys.size()));
}

// The label of a reference row in the current language: `ar` when Arabic is current and `ar` is
// not empty, else `fr` (callers pass the row's libelle_fr/libelle_ar or nom_fr/nom_ar).
QString label(const QString& fr, const QString& ar);

std::set<QString> all_keys(const QString& lang);

// Where the catalogues are read from (the i18n folder of the resource folder unless set).
// Drops every catalogue loaded so far, so that the next use reads the files of the new folder.
void set_catalog_dir(const QString& dir);

}  // namespace darsova::i18n
