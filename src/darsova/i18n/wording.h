#pragma once
// How the program writes a few things the same way in every message, screen and document: a
// count, a list in a sentence, and French elision of "de" before a name or a month.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace darsova::i18n {

// A count as every message and screen writes it: its thousands grouped by three with no-break
// spaces (10 363), in both languages, as amounts are. tr() writes its whole-number parameters
// so, except a year or an identifier.
QString count_text(long long n);

// The separator of a list written into a sentence or a cell: "، " in Arabic, ", " in French.
QString list_separator();
QString list_join(const QStringList& items);

// French elision: "de" before a word that begins with a vowel or a mute h becomes "d’" ("d’Amrani",
// "d’avril"). tr() applies it wherever a template's "de" stands before a placeholder.
bool elides(QStringView word);

}  // namespace darsova::i18n
