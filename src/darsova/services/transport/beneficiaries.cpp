/*
 * Works out which students a transport group serves and registers those still waiting. The lists
 * combine two sources: the student's own beneficiary flag and district, and his running
 * registrations, filtered by one year value where 0 lifts the filter. group_beneficiaries feeds
 * pending_beneficiaries, which drops the students who must not be taken, and enroll_beneficiaries
 * registers what remains. The search and the passenger rows load related records in bulk and join
 * them in memory, so the number of queries does not grow with the number of students.
 */
#include "darsova/services/transport/beneficiaries.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/common.h"
#include "darsova/services/transport/registrations.h"

namespace darsova::services::transport {

using models::Eleve;
using models::GroupeTransport;
using models::InscriptionTransport;

namespace {

// Returns a numbered placeholder for the value just added: the first call gives ?1, the second ?2.
// Because the number is the value's place in args, the same placeholder can be repeated in the SQL
// text while its value is bound once.
std::string next_param(std::vector<db::SqlValue>& args, db::SqlValue value) {
    args.push_back(std::move(value));
    std::string p = "?";
    p += std::to_string(args.size());
    return p;
}

// The column is folded here, so the bound pattern must be folded too, or letter case would matter
// again. The backslash declared as escape character has to agree with the escaping done in the
// pattern. The column name goes into the SQL as it is, so pass only fixed names.
std::string like(const char* column, const std::string& param) {
    return std::string("dv_fold(") + column + ") LIKE " + param + " ESCAPE '\\'";
}

// The year filter on a registration column list aliased `i`: 0 stands for every year.
long long year_value(const std::optional<Id>& year) {
    return year ? static_cast<long long>(*year) : 0LL;
}

}  // namespace

// Runs in two stages: one query picks the students, then their registrations and groups are read
// in bulk and attached. The first query is built piece by piece, and each value must go through
// next_param so that its number matches its place in args.
std::vector<StudentTransport> find_student_transport(db::Session& s, const Actor& actor, const QString& text,
                                                     int limit, std::optional<Id> annee_id) {
    const auto year = registration_year(s, annee_id);
    std::vector<db::SqlValue> args;
    const std::string y = next_param(args, year_value(year));
    // The transport filter is part of the query, so that the limit counts transport students only.
    std::string where =
        "WHERE statut = 'ACTIF' AND (beneficie_transport = 1 OR id IN (SELECT eleve_id FROM "
        "\"INSCRIPTIONS_TRANSPORT\" WHERE statut = 'ACTIVE' AND (" +
        y + " = 0 OR annee_id = " + y + ")))";
    const QString typed = text.trimmed();
    // Blank text adds no condition, so the search then lists transport students up to the limit.
    if (!typed.isEmpty()) {
        const std::string p = next_param(args, common::like_contains(darsova::text::fold_case(typed)));
        where += " AND (" + like("nom", p) + " OR " + like("prenom", p) + " OR " + like("code", p) + " OR " +
                 like("telephone", p);
        // A parent's identity card and telephone are searched only by whom may see parents.
        if (actor.can(perm::PARENTS_VOIR))
            where +=
                " OR id IN (SELECT ep.eleve_id FROM \"ELEVES_PARENTS\" ep JOIN \"PARENTS\" pa ON pa.id = "
                "ep.parent_id WHERE " +
                like("pa.cin", p) + " OR " + like("pa.telephone", p) + ")";
        // Handles a full name typed in one go: for "Sara Alami" neither nom nor prenom contains
        // the whole phrase, but each word is found in one of them. Every word must match, in any
        // order. With two words the parameters are ?1 the year, ?2 the phrase, ?3 and ?4 the
        // words, and ?5 the limit.
        const QStringList words = typed.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() > 1) {
            where += " OR (";
            for (qsizetype i = 0; i < words.size(); ++i) {
                const std::string w =
                    next_param(args, common::like_contains(darsova::text::fold_case(words[i])));
                if (i > 0) where += " AND ";
                where += "(" + like("nom", w) + " OR " + like("prenom", w) + ")";
            }
            where += ")";
        }
        where += ")";
    }
    where +=
        " ORDER BY nom, prenom, id LIMIT " + next_param(args, static_cast<long long>(std::max(limit, 0)));
    // The limit was raised to at least 0 because SQLite reads a negative LIMIT as no limit at all:
    // -5 becomes 0 and returns nobody.
    auto students = db::select_bound<Eleve>(s, where, args);

    // Their registrations of the year (the latest when several), then the groups involved.
    std::vector<Id> ids;
    // Students without a district are left out here; they can only get a group through a
    // registration.
    std::vector<Id> districts;
    for (const auto& e : students) {
        ids.push_back(e.id);
        if (e.quartier_id) districts.push_back(*e.quartier_id);
    }
    // Rows arrive by ascending id and each assignment replaces the one before, so registrations 12
    // and 20 of one student leave 20. Dropping the ORDER BY would make the choice arbitrary.
    std::map<Id, InscriptionTransport> running;
    if (!ids.empty())
        for (auto& it :
             db::select<InscriptionTransport>(s,
                                              "WHERE statut = 'ACTIVE' AND (?1 = 0 OR annee_id = ?1) AND "
                                              "eleve_id IN (SELECT value FROM "
                                              "json_each(?2)) ORDER BY id",
                                              year_value(year), darsova::json_ids(ids)))
            running[it.eleve_id] = std::move(it);
    std::vector<Id> group_ids;
    for (const auto& [_, it] : running) group_ids.push_back(it.groupe_transport_id);
    const auto groups = db::select_by_ids<GroupeTransport>(s, group_ids);
    // Here emplace keeps the first entry, the reverse of the map above: when a district has
    // several groups that are not archived, the one with the lowest id is used.
    std::map<Id, GroupeTransport> of_district;
    if (!districts.empty())
        for (auto& g : db::select<GroupeTransport>(s,
                                                   "WHERE statut <> 'ARCHIVE' AND quartier_id IN (SELECT "
                                                   "value FROM json_each(?)) ORDER BY id",
                                                   darsova::json_ids(districts)))
            of_district.emplace(g.quartier_id, std::move(g));

    std::vector<StudentTransport> out;
    out.reserve(students.size());
    for (auto& e : students) {
        StudentTransport st{e, std::nullopt, std::nullopt};
        // A running registration takes precedence over the district. If its group cannot be found,
        // the group stays empty and the district's group is not used in its place.
        if (auto r = running.find(e.id); r != running.end()) {
            st.inscription = r->second;
            if (auto g = groups.find(r->second.groupe_transport_id); g != groups.end()) st.group = g->second;
        } else if (e.beneficie_transport && e.quartier_id) {
            // Reached only by a flagged beneficiary with a district and no running registration in
            // the year, so the group shown is a proposal and inscription stays empty.
            if (auto g = of_district.find(*e.quartier_id); g != of_district.end()) st.group = g->second;
        }
        out.push_back(std::move(st));
    }
    return out;
}

std::vector<GroupeTransport> suggest_groups(db::Session& s, Id eleve_id) {
    const auto student = db::find<Eleve>(s, eleve_id);
    if (!student) not_found(QStringLiteral("ELEVES"), eleve_id);
    // The IS NOT test yields 0 for a group of the student's district and 1 for the others, so
    // ascending order puts his district first. A student without a district binds 0; if no group
    // carries that value, all groups tie and code alone decides.
    return db::select<GroupeTransport>(s, "WHERE statut = 'ACTIF' ORDER BY (quartier_id IS NOT ?) , code",
                                       static_cast<long long>(student->quartier_id.value_or(0)));
}

std::vector<Beneficiary> group_beneficiaries(db::Session& s, Id group_id, std::optional<Id> annee_id) {
    const auto group = db::find<GroupeTransport>(s, group_id);
    if (!group) not_found(QStringLiteral("GROUPES_TRANSPORT"), group_id);
    const long long y = year_value(registration_year(s, annee_id));

    // The district's beneficiaries and the students registered here, in one read each.
    static const char* const kServed =
        "(statut = 'ACTIF' AND beneficie_transport = 1 AND quartier_id = ?1) OR id IN (SELECT eleve_id "
        "FROM "
        "\"INSCRIPTIONS_TRANSPORT\" WHERE groupe_transport_id = ?2 AND statut = 'ACTIVE' AND (?3 = 0 OR "
        "annee_id "
        "= ?3))";
    // The same condition and the same three parameters serve both queries, so the registrations
    // read next belong to exactly these students. The ACTIF test covers only the district half: a
    // student registered in this group is listed whatever his own statut, flag or district.
    auto students = db::select<Eleve>(s, std::string("WHERE ") + kServed, group->quartier_id, group->id, y);
    // Split by group so that a registration here is not hidden by a newer one elsewhere. Viewing
    // group 3, registration 5 in group 3 goes to here and registration 8 in group 7 goes to
    // elsewhere, and the student is shown with 5. Within each map the highest id wins.
    std::map<Id, InscriptionTransport> here, elsewhere;
    for (auto& it : db::select<InscriptionTransport>(
             s,
             std::string(
                 "WHERE statut = 'ACTIVE' AND (?3 = 0 OR annee_id = ?3) AND eleve_id IN (SELECT id FROM "
                 "\"ELEVES\" WHERE ") +
                 kServed + ") ORDER BY id",
             group->quartier_id, group->id, y))
        (it.groupe_transport_id == group->id ? here : elsewhere)[it.eleve_id] = std::move(it);
    std::vector<Id> other_ids;
    for (const auto& [_, it] : elsewhere) other_ids.push_back(it.groupe_transport_id);
    const auto others = db::select_by_ids<GroupeTransport>(s, other_ids);

    std::vector<Beneficiary> out;
    out.reserve(students.size());
    for (auto& e : students) {
        Beneficiary b{e, std::nullopt, std::nullopt};
        // A student registered here (an exception beside another registration included) is shown
        // with this group's registration.
        if (auto h = here.find(e.id); h != here.end())
            b.inscription = h->second;
        else if (auto o = elsewhere.find(e.id); o != elsewhere.end())
            if (auto g = others.find(o->second.groupe_transport_id); g != others.end())
                b.other_group = g->second.code;
        out.push_back(std::move(b));
    }
    // false sorts before true, so students without a registration here come first: an unregistered
    // "B" precedes a registered "A". Equal names keep the order in which the query returned them.
    std::stable_sort(out.begin(), out.end(), [](const Beneficiary& a, const Beneficiary& b) {
        return std::tuple(a.inscription.has_value(), a.eleve.nom, a.eleve.prenom) <
               std::tuple(b.inscription.has_value(), b.eleve.nom, b.eleve.prenom);
    });
    return out;
}

std::vector<Eleve> pending_beneficiaries(db::Session& s, Id group_id, Id annee_id) {
    std::vector<Eleve> candidates;
    for (auto& b : group_beneficiaries(s, group_id, annee_id))
        if (!b.inscription && !b.other_group) candidates.push_back(std::move(b.eleve));
    // With nobody to examine, the query on registrations is skipped.
    if (candidates.empty()) return candidates;

    // Left out: who left this year (a cancelled registration of it), and who is registered for a
    // later year only, prepared for it. A pupil riding in an earlier year continues into this one.
    std::vector<Id> ids;
    for (const auto& e : candidates) ids.push_back(e.id);
    std::set<Id> left_out;
    // The row called mine supplies the start date of the requested year. If that year starts on
    // 2024-09-01, an active registration for a year starting 2025-09-01 excludes the student,
    // while one for a year starting 2023-09-01 does not. A cancellation counts only when it
    // belongs to the requested year itself.
    s.each(
        "SELECT i.eleve_id FROM \"INSCRIPTIONS_TRANSPORT\" i "
        "JOIN \"ANNEES_SCOLAIRES\" a ON a.id = i.annee_id "
        "JOIN \"ANNEES_SCOLAIRES\" mine ON mine.id = ?2 "
        "WHERE i.eleve_id IN (SELECT value FROM json_each(?1)) "
        "AND ((i.statut = 'ANNULEE' AND i.annee_id = ?2) OR (i.statut = 'ACTIVE' AND a.date_debut > "
        "mine.date_debut))",
        [&](const db::Statement& st) { left_out.insert(st.column_int64(0)); }, darsova::json_ids(ids),
        static_cast<long long>(annee_id));
    // Removing in place keeps the order given by group_beneficiaries, which is also the order of
    // registration.
    std::erase_if(candidates, [&](const Eleve& e) { return left_out.count(e.id) > 0; });
    return candidates;
}

int enroll_beneficiaries(db::Session& s, const Actor& actor, Id group_id, Id annee_id,
                         std::optional<QDate> start) {
    actor.require(perm::TRANSPORT_GERER);
    // A year's end passed unnoticed is applied first: who rode only in the year that ended is not
    // registered any more, and is taken.
    end_past_registrations(s, &actor);
    EnrollOptions options;
    options.start = start;
    int made = 0;
    // The list is complete before the first registration is made, so the rows added in the loop do
    // not change who is visited. An exception from enroll_transport leaves the loop at once, and
    // no count is returned.
    for (const auto& e : pending_beneficiaries(s, group_id, annee_id)) {
        enroll_transport(s, actor, e.id, annee_id, group_id, trip_type::ALLER_RETOUR, options);
        ++made;
    }
    return made;
}

std::vector<InscriptionTransport> group_passengers(db::Session& s, Id group_id, std::optional<Id> annee_id) {
    // The names are fetched by subqueries used only for sorting, so the selected rows remain plain
    // registrations. The id settles equal names and keeps the order repeatable.
    return db::select<InscriptionTransport>(s,
                                            "WHERE groupe_transport_id = ?1 AND statut = 'ACTIVE' AND (?2 = "
                                            "0 OR annee_id = ?2) ORDER BY (SELECT e.nom "
                                            "FROM \"ELEVES\" e WHERE e.id = eleve_id), (SELECT e.prenom FROM "
                                            "\"ELEVES\" e WHERE e.id = eleve_id), id",
                                            group_id, year_value(registration_year(s, annee_id)));
}

// The output follows the registrations and not the student map, which keeps the order set by
// group_passengers. A registration whose student is not found is left out, so this list can be
// shorter than the other.
std::vector<PassengerRow> group_passenger_rows(db::Session& s, Id group_id, std::optional<Id> annee_id) {
    auto registrations = group_passengers(s, group_id, annee_id);
    std::vector<Id> ids;
    for (const auto& it : registrations) ids.push_back(it.eleve_id);
    auto students = db::select_by_ids<Eleve>(s, ids);
    std::vector<PassengerRow> out;
    out.reserve(registrations.size());
    // The student is looked up before the registration is moved from, since the lookup needs its
    // eleve_id.
    for (auto& it : registrations)
        if (auto e = students.find(it.eleve_id); e != students.end())
            out.push_back({std::move(it), e->second});
    return out;
}

}  // namespace darsova::services::transport
