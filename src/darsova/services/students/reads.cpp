/*
 * Gathers the rows that the student and parent screens and the cash desk display. Several readers
 * follow one path: read the main rows, collect the identifiers they refer to, load those records
 * in one batch into a map, then build the output by looking each identifier up, leaving a field
 * empty when nothing is found. Some searches come in two forms, one that starts afresh and one
 * that takes a StudentWalk or ParentSearch owned by the caller, which must pass the same object
 * from one keystroke to the next for the search to go on.
 */
#include "darsova/services/students/reads.h"

#include <map>
#include <set>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/collation.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/registrations/enrolments.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/students/parent_search.h"
#include "darsova/services/transport/groups.h"

namespace darsova::services::students::reads {

namespace {

QString district_name(const models::Quartier& q) {
    return i18n::label(q.nom_fr, q.nom_ar);
}

const QString kDash = QStringLiteral(" \u2014 ");

// As many parents as the list shows (students::search_parents's default).
constexpr int kParentsListed = 2000;

QString student_text(const models::Eleve& e) {
    return e.code + kDash + e.nom_complet();
}

// Without telephone the parentheses stay empty.
QString parent_text(const models::Parent& p) {
    return p.code + kDash + p.nom_complet() + QStringLiteral(" (") + p.telephone.value_or(QString()) + u')';
}

}  // namespace

// SQL can order only by the stored nom_fr, while the label shown depends on the interface
// language, so the list is sorted again once the labels exist.
std::vector<Choice> districts(db::Session& s, bool active_only) {
    std::vector<Choice> out;
    for (const auto& q : db::select<models::Quartier>(
             s, active_only ? "WHERE actif = 1 ORDER BY nom_fr, id" : "ORDER BY nom_fr, id"))
        out.push_back({q.id, district_name(q)});
    // In the order of the user's alphabet, by the name shown.
    i18n::sort_by_name(out, [](const Choice& c) { return c.label; });
    return out;
}

namespace {

// The listed students with their reference parent's CIN and their district.
// `cins` gives the reference parents' CINs of the students (students::main_parent_cins).
template <class Cins>
std::vector<StudentRow> with_parent_and_district(db::Session& s, std::vector<students::ListedStudent> found,
                                                 Cins&& cins_of) {
    std::vector<Id> ids;
    // A set, as several students may share a district and it needs loading only once.
    std::set<Id> district_ids;
    ids.reserve(found.size());
    for (const auto& e : found) {
        ids.push_back(e.id);
        if (e.quartier_id) district_ids.insert(*e.quartier_id);
    }
    // cins_of is called once with the identifiers of all the students. The two student_rows differ
    // only in where the students and these CINs come from.
    const auto cins = cins_of(ids);
    const auto places = db::select_by_ids<models::Quartier>(s, district_ids);
    std::vector<StudentRow> out;
    out.reserve(found.size());
    for (auto& e : found) {
        StudentRow row;
        // parent_cin stays without a value when the map has no entry for the student.
        if (const auto cin = cins.find(e.id); cin != cins.end()) row.parent_cin = cin->second;
        if (e.quartier_id)
            if (const auto q = places.find(*e.quartier_id); q != places.end())
                row.district = district_name(q->second);
        // Moved last, because the lookups above still read e.id and e.quartier_id.
        row.eleve = std::move(e);
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace

std::vector<StudentRow> student_rows(db::Session& s, const students::StudentSearch& search) {
    return with_parent_and_district(s, students::list_students(s, search), [&s](const std::vector<Id>& ids) {
        return students::main_parent_cins(s, ids);
    });
}

std::vector<StudentRow> student_rows(db::Session& s, const students::StudentSearch& search,
                                     students::StudentWalk& walk) {
    // walk.find runs while the arguments are evaluated, so walk.reference_cins is called only
    // after the walk has done this search.
    return with_parent_and_district(s, walk.find(s, search),
                                    [&](const std::vector<Id>& ids) { return walk.reference_cins(s, ids); });
}

std::optional<models::Eleve> find_student(db::Session& s, Id eleve_id) {
    return db::find<models::Eleve>(s, eleve_id);
}

std::optional<ArchiveToggle> archive_toggle(db::Session& s, Id eleve_id) {
    const auto e = db::find<models::Eleve>(s, eleve_id);
    if (!e) return std::nullopt;
    return ArchiveToggle{e->nom_complet(), e->statut == status::ACTIF};
}

std::optional<StudentRecord> student_record(db::Session& s, Id eleve_id) {
    auto e = db::find<models::Eleve>(s, eleve_id);
    if (!e) return std::nullopt;
    // The record is moved out of e first, so the queries from here on use eleve_id.
    StudentRecord out{std::move(*e), students::main_parent(s, eleve_id), std::nullopt};
    // Without a guardian there is no link to look for, and relation stays none. ORDER BY id keeps
    // the choice stable should the pair be linked more than once.
    if (out.guardian)
        if (auto link = db::select_one<models::EleveParent>(
                s, "WHERE eleve_id = ? AND parent_id = ? ORDER BY id", eleve_id, out.guardian->id))
            out.relation = link->type_relation;
    return out;
}

// ---- The student file ---------------------------------------------------------------------------

FileHead file_head(db::Session& s, Id eleve_id) {
    FileHead h;
    // get throws for a missing student, while find below lets a missing district pass and leaves
    // its name empty.
    h.eleve = db::get<models::Eleve>(s, eleve_id);
    if (h.eleve.quartier_id)
        if (const auto q = db::find<models::Quartier>(s, *h.eleve.quartier_id))
            h.district = district_name(*q);
    h.transport_enabled = settings::transport_enabled(s);
    return h;
}

std::vector<ParentLink> file_parents(db::Session& s, Id eleve_id) {
    const auto links = db::select<models::EleveParent>(s, "WHERE eleve_id = ? ORDER BY id", eleve_id);
    std::vector<Id> ids;
    for (const auto& l : links) ids.push_back(l.parent_id);
    const auto parents = db::select_by_ids<models::Parent>(s, ids);
    std::vector<ParentLink> out;
    // Goes through the links, not the map, to keep their order. A link whose parent was not loaded
    // still gives a row, with an empty name and no telephone.
    for (const auto& l : links) {
        const auto p = parents.find(l.parent_id);
        out.push_back({l.parent_id, p != parents.end() ? p->second.nom_complet() : QString(), l.type_relation,
                       p != parents.end() ? p->second.telephone : std::nullopt, l.responsable_financier,
                       l.contact_principal, l.autorisation_recuperation});
    }
    return out;
}

std::vector<AnnualRow> file_annual(db::Session& s, Id eleve_id) {
    const auto regs = registrations::annual_registrations(s, eleve_id);
    // Registrations may repeat a year or a level; the sets ask for each record once.
    std::set<Id> year_ids, level_ids;
    for (const auto& a : regs) {
        year_ids.insert(a.annee_id);
        level_ids.insert(a.niveau_id);
    }
    const auto years = db::select_by_ids<models::AnneeScolaire>(s, year_ids);
    const auto levels = db::select_by_ids<models::Niveau>(s, level_ids);
    std::vector<AnnualRow> out;
    for (const auto& a : regs) {
        const auto y = years.find(a.annee_id);
        const auto n = levels.find(a.niveau_id);
        // A year or level that was not loaded gives an empty text; the registration is still
        // listed.
        out.push_back(
            {a.id, y != years.end() ? y->second.libelle : QString(),
             n != levels.end() ? i18n::label(n->second.libelle_fr, n->second.libelle_ar) : QString(),
             a.date_inscription, a.statut});
    }
    return out;
}

std::vector<GroupRow> file_groups(db::Session& s, Id eleve_id) {
    const auto regs = registrations::student_enrollments(s, eleve_id);
    std::set<Id> group_ids;
    for (const auto& g : regs) group_ids.insert(g.groupe_id);
    const auto groups = db::select_by_ids<models::GroupeScolaire>(s, group_ids);
    // Subjects are reached through the groups, so their identifiers are known only once the groups
    // are loaded.
    std::set<Id> subject_ids;
    for (const auto& [id, g] : groups) subject_ids.insert(g.matiere_id);
    const auto subjects = db::select_by_ids<models::Matiere>(s, subject_ids);
    std::vector<GroupRow> out;
    for (const auto& g : regs) {
        QString subject;
        if (const auto group = groups.find(g.groupe_id); group != groups.end())
            if (const auto m = subjects.find(group->second.matiere_id); m != subjects.end())
                subject = i18n::label(m->second.libelle_fr, m->second.libelle_ar);
        // The group name is the one stored on the enrolment; the group record serves only to find
        // the subject.
        out.push_back(
            {g.id, g.nom_groupe_inscription, subject, g.date_debut, g.date_fin, g.tarif_mensuel, g.statut});
    }
    return out;
}

std::vector<PresenceRow> file_presence(db::Session& s, Id eleve_id) {
    std::vector<PresenceRow> out;
    s.each(
        "SELECT p.id, sr.date_seance, ig.nom_groupe_inscription, p.statut FROM \"PRESENCES\" p "
        "JOIN \"SEANCES_REALISEES\" sr ON sr.id = p.seance_realisee_id "
        "JOIN \"INSCRIPTIONS_GROUPES\" ig ON ig.id = p.inscription_groupe_id "
        "WHERE ig.eleve_id = ? ORDER BY sr.date_seance DESC",
        [&](const db::Statement& st) {
            // Keeps only the date part: "2024-09-15 08:00:00" is cut to "2024-09-15", which
            // Qt::ISODate reads. A text that is no date gives an invalid QDate.
            out.push_back({st.column_int64(0), QDate::fromString(st.column_text(1).left(10), Qt::ISODate),
                           st.column_text(2), st.column_text(3)});
        },
        eleve_id);
    return out;
}

std::vector<TransportRow> file_transport(db::Session& s, Id eleve_id) {
    const auto regs = db::select<models::InscriptionTransport>(s, "WHERE eleve_id = ?", eleve_id);
    std::set<Id> group_ids;
    for (const auto& t : regs) group_ids.insert(t.groupe_transport_id);
    const auto groups = db::select_by_ids<models::GroupeTransport>(s, group_ids);
    std::set<Id> district_ids;
    for (const auto& [id, g] : groups) district_ids.insert(g.quartier_id);
    const auto places = db::select_by_ids<models::Quartier>(s, district_ids);
    std::vector<TransportRow> out;
    for (const auto& t : regs) {
        QString group;
        // Three outcomes: group and district found give the full label, a group alone gives its
        // code, and no group leaves the text empty.
        if (const auto g = groups.find(t.groupe_transport_id); g != groups.end()) {
            const auto q = places.find(g->second.quartier_id);
            group = q != places.end() ? transport::group_label(g->second, q->second) : g->second.code;
        }
        out.push_back({t.id, group, t.date_debut, t.date_fin, t.tarif_mensuel, t.statut});
    }
    return out;
}

Billing file_billing(db::Session& s, Id eleve_id) {
    // Read once, so that the dues and the balance are judged against the same day, even around
    // midnight.
    const QDate today = clock::today();
    Billing out;
    for (const auto& due :
         db::select<models::Echeance>(s, "WHERE eleve_id = ? ORDER BY mois, categorie", eleve_id))
        out.dues.push_back(finance::reads::due_row(due, QString(), today));
    finance::BalanceFilter filter;
    filter.today = today;
    out.balance = finance::balance(s, {eleve_id}, filter);
    return out;
}

std::vector<models::Paiement> file_payments(db::Session& s, Id eleve_id) {
    // IN tests membership, so a family payment spread over three of the student's dues is listed
    // once, as is one matching both conditions. The id orders payments of the same date.
    return db::select<models::Paiement>(
        s,
        "WHERE eleve_id = ? OR id IN (SELECT a.paiement_id FROM \"AFFECTATIONS_PAIEMENTS\" a "
        "JOIN \"ECHEANCES\" e ON e.id = a.echeance_id WHERE e.eleve_id = ?) "
        "ORDER BY date_paiement DESC, id DESC",
        eleve_id, eleve_id);
}

// ---- Parents ------------------------------------------------------------------------------------

std::vector<ParentRow> parent_rows(db::Session& s, const QString& text, students::ParentSearch& search) {
    // The same limit goes in on every call; a different one would make the search start over.
    auto found = search.find(s, text, kParentsListed);
    std::vector<Id> ids;
    ids.reserve(found.size());
    for (const auto& p : found) ids.push_back(p.id);
    const auto counts = students::children_counts(s, ids);  // one grouped query for the list
    std::vector<ParentRow> out;
    out.reserve(found.size());
    for (auto& p : found) {
        const auto n = counts.find(p.id);
        // A parent absent from the counts is shown with 0 children.
        out.push_back({std::move(p), n != counts.end() ? n->second : 0});
    }
    return out;
}

std::optional<models::Parent> find_parent(db::Session& s, Id parent_id) {
    return db::find<models::Parent>(s, parent_id);
}

Family family(db::Session& s, Id parent_id) {
    // Stops here with NotFound when the parent does not exist, before the other queries run.
    Family f{db::get<models::Parent>(s, parent_id), {}, {}};
    auto links = students::children_of(s, parent_id);
    std::vector<Id> ids;
    for (const auto& c : links) ids.push_back(c.link.eleve_id);
    // Every child's balance from one read of the family's dues, summed as finance::balance
    // sums them: the dues that are not cancelled, late when due before today with something left.
    const QDate today = clock::today();
    std::map<Id, finance::BalanceSum> balances;
    // Gives every child an entry first. balances.at in the loop below then finds one for each due,
    // as the query is limited to the same identifiers, and a child without dues still gets a
    // balance.
    for (const Id id : ids) balances.emplace(id, finance::BalanceSum(today));
    // json_each turns the single bound text into rows, so the SQL stays the same for one child or
    // ten.
    for (const auto& due : db::select<models::Echeance>(
             s, "WHERE eleve_id IN (SELECT value FROM json_each(?)) AND annulee = 0", json_ids(ids)))
        balances.at(due.eleve_id).add(due);
    finance::BalanceSum total(today);
    for (auto& c : links) {
        const auto b = balances.at(c.link.eleve_id).balance();
        // The total is fed with the children's finished balances, so the dues are not gone through
        // again.
        total.add(b);
        f.children.push_back({std::move(c.eleve), c.link.type_relation, b});
    }
    f.total = total.balance();
    return f;
}

// ---- The cash desk's payers ----------------------------------------------------------------------

namespace {

// A parent as the payer list shows it; the list shows no more of a parent than the search reads.
std::vector<Choice> parent_choices(const std::vector<students::ParentFound>& found) {
    std::vector<Choice> out;
    out.reserve(found.size());
    for (const auto& f : found) {
        // A temporary Parent carrying just the fields the search read, so that parent_text does
        // the formatting here too.
        models::Parent p;
        p.code = f.code;
        p.nom = f.nom;
        p.prenom = f.prenom;
        p.telephone = f.telephone;
        out.push_back({f.id, parent_text(p)});
    }
    return out;
}

std::vector<Choice> student_choices(db::Session& s, const QString& text, int limit) {
    students::StudentSearch filter;
    filter.text = text;
    filter.limit = limit;
    std::vector<Choice> out;
    for (const auto& e : students::search_students(s, filter)) out.push_back({e.id, student_text(e)});
    return out;
}

}  // namespace

std::vector<Choice> payer_choices(db::Session& s, const QString& kind, const QString& text, int limit) {
    // Any kind but "E" is taken as a parent, here and in the two functions below.
    if (kind == u"E") return student_choices(s, text, limit);
    return parent_choices(students::parents_holding(s, text, limit));
}

std::vector<Choice> payer_choices(db::Session& s, const QString& kind, const QString& text, int limit,
                                  students::ParentSearch& parents) {
    // Only parents go on from the search before; students are searched afresh, and `parents` is
    // left as it was.
    if (kind == u"E") return student_choices(s, text, limit);
    return parent_choices(parents.find(s, text, limit));
}

// Students and parents are looked up in separate tables, so an identifier means nothing without
// its kind.
std::optional<QString> payer_text(db::Session& s, const QString& kind, Id id) {
    if (kind == u"E") {
        const auto e = db::find<models::Eleve>(s, id);
        return e ? std::optional<QString>(student_text(*e)) : std::nullopt;
    }
    const auto p = db::find<models::Parent>(s, id);
    return p ? std::optional<QString>(p->code + kDash + p->nom_complet()) : std::nullopt;
}

}  // namespace darsova::services::students::reads
