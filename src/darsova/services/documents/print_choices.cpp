/*
 * Turns database rows, fixed codes and calendar months into entries for choice lists, each pairing
 * a text to show with the value a parameter receives. The simple queries go through id_text,
 * labelled or coded, which differ only in the columns they expect: finished text, two labels, or a
 * code with two labels. Column order in a SELECT is therefore a contract with the helper that
 * reads it, and the identifier comes first in each. Trips and staff read their own rows, while the
 * staff types and due categories need no session. Nothing is kept between calls, so labels follow
 * the language in force at the call.
 */
#include "darsova/services/documents/print_choices.h"

#include <algorithm>

#include "darsova/database/engine.h"
#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/pedagogy/structure.h"

namespace darsova::services::documents {

namespace {

// The spaces are part of the separator, so callers add none. The students query spells out the
// same dash because its text is joined in SQL.
const QString kDash = QStringLiteral(" \u2014 ");

// Rows whose first column is the identifier and the second the finished text.
Entries id_text(db::Session& s, const std::string& sql) {
    Entries out;
    s.each(sql, [&](const db::Statement& st) {
        out.push_back({st.get<QString>(1), QVariant::fromValue(st.get<std::int64_t>(0))});
    });
    return out;
}

// Null becomes an empty string, which covers optional labels as well as columns left null by a
// LEFT JOIN that finds no row.
QString text_or_empty(const db::Statement& st, int col) {
    return st.is_null(col) ? QString() : st.get<QString>(col);
}

// Rows of (id, French, Arabic): the label in the display language.
Entries labelled(db::Session& s, const std::string& sql) {
    Entries out;
    s.each(sql, [&](const db::Statement& st) {
        out.push_back({i18n::label(text_or_empty(st, 1), text_or_empty(st, 2)),
                       QVariant::fromValue(st.get<std::int64_t>(0))});
    });
    return out;
}

// Rows of (id, code, French, Arabic): "code — label".
Entries coded(db::Session& s, const std::string& sql) {
    Entries out;
    s.each(sql, [&](const db::Statement& st) {
        // The code is read without the null guard, unlike the two labels, so a query passed here
        // must supply a code in its second column.
        out.push_back({st.get<QString>(1) + kDash + i18n::label(text_or_empty(st, 2), text_or_empty(st, 3)),
                       QVariant::fromValue(st.get<std::int64_t>(0))});
    });
    return out;
}

}  // namespace

Entries years(db::Session& s) {
    return id_text(s, "SELECT id, libelle FROM ANNEES_SCOLAIRES ORDER BY date_debut DESC");
}

Entries levels(db::Session& s) {
    return coded(s, "SELECT id, code, libelle_fr, libelle_ar FROM NIVEAUX ORDER BY ordre");
}

Entries subjects(db::Session& s) {
    return labelled(s, "SELECT id, libelle_fr, libelle_ar FROM MATIERES ORDER BY libelle_fr");
}

Entries groups(db::Session& s) {
    // In SQL, joining text with NULL gives NULL, so without COALESCE a group with no matching
    // level would lose its whole text. With it, such a group reads "name ()".
    return id_text(
        s,
        "SELECT g.id, g.nom_affiche || ' (' || COALESCE(n.code, '') || ')' FROM GROUPES_SCOLAIRES g "
        "LEFT JOIN NIVEAUX n ON n.id = g.niveau_id WHERE g.statut_admin <> 'ARCHIVE' "
        "ORDER BY g.nom_affiche");
}

Entries districts(db::Session& s) {
    return labelled(s, "SELECT id, nom_fr, nom_ar FROM QUARTIERS ORDER BY nom_fr");
}

Entries teachers(db::Session& s) {
    return id_text(s,
                   "SELECT id, nom || ' ' || prenom FROM ENSEIGNANTS WHERE statut <> 'ARCHIVE' ORDER BY nom");
}

Entries rooms(db::Session& s) {
    return id_text(s, "SELECT id, nom FROM SALLES ORDER BY nom");
}

Entries students(db::Session& s) {
    return id_text(s,
                   "SELECT id, code || ' \u2014 ' || nom || ' ' || prenom FROM ELEVES WHERE statut = 'ACTIF' "
                   "ORDER BY nom, prenom");
}

Entries drivers(db::Session& s) {
    return id_text(s,
                   "SELECT id, nom || ' ' || prenom FROM CHAUFFEURS WHERE statut <> 'ARCHIVE' ORDER BY nom");
}

Entries tgroups(db::Session& s) {
    // The LEFT JOIN keeps a transport group that has no district; its two label columns then
    // arrive null and are read as empty.
    return coded(
        s,
        "SELECT g.id, g.code, q.nom_fr, q.nom_ar FROM GROUPES_TRANSPORT g LEFT JOIN QUARTIERS q ON q.id = "
        "g.quartier_id WHERE g.statut <> 'ARCHIVE' ORDER BY g.code");
}

Entries trips(db::Session& s) {
    Entries out;
    s.each(
        "SELECT t.id, c.nom, t.sens, t.heure_depart FROM TRAJETS_PLANIFIES t JOIN CIRCUITS_TRANSPORT c ON "
        "c.id = "
        "t.circuit_id WHERE t.actif = 1",
        [&](const db::Statement& st) {
            // The stored direction completes a translation key, so a new direction code needs its
            // own "circuits." text. Only the first five characters of the time are kept:
            // "07:30:00" shows as "07:30", and a null time leaves nothing after the space.
            out.push_back({st.get<QString>(1) + kDash +
                               i18n::tr(QStringLiteral("circuits.") + st.get<QString>(2)) + QLatin1Char(' ') +
                               text_or_empty(st, 3).left(5),
                           QVariant::fromValue(st.get<std::int64_t>(0))});
        });
    return out;
}

Entries staff(db::Session& s, const std::optional<QString>& categorie) {
    Entries out;
    const auto add = [&](const db::Statement& st) {
        out.push_back({st.get<QString>(1), QVariant::fromValue(st.get<std::int64_t>(0))});
    };
    // The text ends with a space so that either ending below can be appended directly.
    const std::string base =
        "SELECT id, nom || ' ' || prenom || ' (' || code || ')' FROM PERSONNEL_SALARIE WHERE statut <> "
        "'ARCHIVE' ";
    // An empty category counts as no filter; bound as a value, it would match only rows whose
    // category is empty. The category is bound rather than joined into the SQL text.
    if (categorie && !categorie->isEmpty())
        s.each(base + "AND categorie = ? ORDER BY nom", add, *categorie);
    else
        s.each(base + "ORDER BY nom", add);
    return out;
}

Entries staff_types() {
    return {{i18n::tr("staff.type_security"), expense_category::SAL_SECURITE},
            {i18n::tr("staff.type_cleaning"), expense_category::SAL_NETTOYAGE},
            {i18n::tr("staff.type_admin"), expense_category::SAL_ADMIN}};
}

Entries due_categories() {
    Entries out;
    for (const auto& c : finance::DUE_CATEGORIES)
        out.push_back({i18n::tr(c.label_key), QString::fromLatin1(c.code)});
    return out;
}

Entries months(db::Session& s, const QDate& today) {
    std::vector<QString> keys;
    // Without an active year the list starts empty and ends up holding just today's month.
    if (const auto year = pedagogy::active_year(s))
        keys = common::iter_months(year->date_debut, year->date_fin);
    const QString now = common::month_key(today);
    // The search keeps today's month from appearing twice when the school year already contains
    // it.
    if (std::find(keys.begin(), keys.end(), now) == keys.end()) keys.push_back(now);
    // "YYYY-MM" keys sort as text in calendar order, so descending text order puts the latest
    // first. For a year from 2024-09 to 2025-06 and a day in July 2025, "2025-07" is appended last
    // and moves to the front here.
    std::sort(keys.begin(), keys.end(), std::greater<>());
    Entries out;
    for (const QString& k : keys) out.push_back({k, k});
    return out;
}

}  // namespace darsova::services::documents
