#pragma once
// The lists from which the print centre's document parameters are chosen, each read afresh in
// the caller's session, in the order they are shown. Reads only: no permission, no record. Texts
// are plain (no direction marks) in the display language of the moment.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace darsova::db {
class Session;
}

namespace darsova::services::documents {

// One entry: what the list shows and what the parameter receives (an identifier, a code or a
// "YYYY-MM" month key).
struct Entry {
    QString text;
    QVariant data;
};
using Entries = std::vector<Entry>;

Entries years(db::Session& s);      // every school year, latest start first
Entries levels(db::Session& s);     // "code — label", by their order
Entries subjects(db::Session& s);   // by French label, shown in the display language
Entries groups(db::Session& s);     // groups of every year not archived: "name (level code)"
Entries districts(db::Session& s);  // by French name
Entries teachers(db::Session& s);   // not archived, by family name
Entries rooms(db::Session& s);      // by name
Entries students(db::Session& s);   // "ACTIF" only: "code — full name"
Entries drivers(db::Session& s);    // not archived, by family name
Entries tgroups(db::Session& s);    // transport groups not archived: "code — district"
Entries trips(db::Session& s);      // active planned trips: "circuit — direction HH:mm"
// Salaried staff not archived, "full name (code)", by family name; only those of `categorie`
// when it is given and not empty.
Entries staff(db::Session& s, const std::optional<QString>& categorie = std::nullopt);
Entries staff_types();     // the three staff category codes, fixed order
Entries due_categories();  // the four due category codes, fixed order
// The months of the active school year with `today`'s month added when missing, latest first;
// text and data are both the month key.
Entries months(db::Session& s, const QDate& today);

}  // namespace darsova::services::documents
