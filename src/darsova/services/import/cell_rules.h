#pragma once
// The reading rules of a student import file's cells: text normalisation, column headers by
// alias, sex, birth date, transport and parent relation. Pure functions: no database, no file.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace darsova::services::import {

// Header form -> field. The fourteen fields: nom, prenom, sexe, naissance, telephone, adresse,
// transport, quartier, etablissement, cin_parent, nom_parent, prenom_parent, telephone_parent,
// relation. A French form is looked up as written (lower case); an Arabic form by its normalised
// form with "_" for each blank, so that it matches with or without hamza and vowel signs.
struct Alias {
    const char* header;
    const char* field;
};
const std::vector<Alias>& aliases();

// The header that the import dialog shows for each field, in French and in Arabic, in the order
// shown; each is one that canon() reads as its field.
struct ShownHeader {
    const char* field;
    const char* fr;
    const char* ar;
};
const std::vector<ShownHeader>& shown_headers();
// The shown headers in one language ("ar", else French), joined as that language lists words.
QString shown_header_list(const QString& lang);

// Trimmed, lower-cased, compatibility-decomposed (NFKD) and without combining marks: "Prénom"
// and "PRENOM" give "prenom", "أب" gives "اب"; blanks inside stay as they are.
QString norm(const QString& text);

// The field of a header cell: the header trimmed and lower-cased, else its normalised form with
// every blank turned into "_", looked up among the aliases; none when neither is one.
std::optional<QString> canon(const QString& header);

// A birth date: the value trimmed, none when empty; its first 10 characters (code points, so that
// a digit outside the Basic Multilingual Plane counts as one) read as d/m/Y, Y-m-d, d-m-Y or
// d.m.Y (day and month of one or two digits, a four-digit year, nothing left over; decimal
// digits of any script). std::invalid_argument when no form reads it or the date does not exist.
std::optional<QDate> parse_date(const QString& value);

// "F" for a normalised value beginning with "f" or the Arabic "أنثى", "M" for one beginning with
// "m" or "gar" or the Arabic "ذكر"; none otherwise (an empty value included).
std::optional<QString> sex_code(const QString& value);

// True for "oui", "yes", "o", "1" and "نعم" (normalised).
bool asks_transport(const QString& value);

// The relation words accepted, with their code, as shown to users.
struct RelationWord {
    const char* word;
    const char* code;  // "PERE", "MERE" or "TUTEUR"
};
const std::vector<RelationWord>& relation_words();
// The code of a relation cell: "PERE" for an empty cell, the code of a word of relation_words()
// (compared normalised), none for any other word.
std::optional<QString> relation_code(const QString& value);
// The accepted words, for the message that refuses another one: "père, mère, tuteur, أب, ...".
QString accepted_relations();

}  // namespace darsova::services::import
