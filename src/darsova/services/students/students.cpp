/*
 * Holds the write and read operations on students, parents and the links between them, on a
 * session the caller passes in. The main writes take one path: the actor's permission is required,
 * the data goes through validate_student or validate_parent, which return a cleaned copy or throw,
 * the row is stored, and an audit entry is journaled with its id. Nothing here commits or rolls
 * back, so what was written before an exception is left to the caller's handling of the session.
 * Text searches get their ids and order from student_search.h and parent_search.h, then load whole
 * rows. save_student_with_parents chains the single operations, so their checks and journal
 * entries apply there too.
 */
#include "darsova/services/students/students.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "darsova/database/sql_functions.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/common.h"
#include "darsova/services/naming.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/students/parent_search.h"
#include "darsova/services/students/student_search.h"

namespace darsova::services::students {

using common::require_text;
using models::Eleve;
using models::EleveParent;
using models::Parent;
using models::Quartier;
using security::audit;

namespace {

const QString kStudentsCreate = perm::ELEVES_CREER;
const QString kStudentsModify = perm::ELEVES_MODIFIER;
const QString kStudentsArchive = perm::ELEVES_ARCHIVER;
const QString kParentsCreate = perm::PARENTS_CREER;
const QString kParentsModify = perm::PARENTS_MODIFIER;
// Serves as the entity name in the journal, and student_history filters on the same literal
// 'ELEVES': changing one without the other would empty the histories.
const QString kStudents = QStringLiteral("ELEVES");
const QString kParents = QStringLiteral("PARENTS");

// The field goes out as its key, such as "sexe" or "type_relation", as a parameter of the message.
BusinessError field_required(const char* field) {
    return BusinessError(QStringLiteral("errors.field_required"), {{QStringLiteral("field"), field}});
}

// One settable student field: where the data map holds it and where the student stores it.
template <class V>
struct StudentField {
    // Becomes the key of the change in the modification journal, and update_student compares it
    // with "note_sante" to keep that text out.
    const char* name;
    // The outer optional says whether the field was given at all. Where V is itself an optional,
    // three cases stay distinct: absent leaves the stored value, given as none clears it, given
    // with a value replaces it.
    std::optional<V> StudentData::*data;
    V Eleve::*eleve;
};

// The fields of STUDENT_FIELDS, in its order.
auto student_fields() {
    // A tuple rather than an array because V differs from field to field. The index into
    // STUDENT_FIELDS must match the two members beside it: a slip between fields of one type would
    // still compile and journal a change under another field's name.
    return std::tuple{
        StudentField<QString>{STUDENT_FIELDS[0], &StudentData::nom, &Eleve::nom},
        StudentField<QString>{STUDENT_FIELDS[1], &StudentData::prenom, &Eleve::prenom},
        StudentField<std::optional<QString>>{STUDENT_FIELDS[2], &StudentData::photo, &Eleve::photo},
        StudentField<std::optional<QDate>>{STUDENT_FIELDS[3], &StudentData::date_naissance,
                                           &Eleve::date_naissance},
        StudentField<QString>{STUDENT_FIELDS[4], &StudentData::sexe, &Eleve::sexe},
        StudentField<std::optional<QString>>{STUDENT_FIELDS[5], &StudentData::telephone, &Eleve::telephone},
        StudentField<std::optional<QString>>{STUDENT_FIELDS[6], &StudentData::adresse, &Eleve::adresse},
        StudentField<std::optional<Id>>{STUDENT_FIELDS[7], &StudentData::quartier_id, &Eleve::quartier_id},
        StudentField<bool>{STUDENT_FIELDS[8], &StudentData::beneficie_transport, &Eleve::beneficie_transport},
        StudentField<bool>{STUDENT_FIELDS[9], &StudentData::souffre_maladie, &Eleve::souffre_maladie},
        StudentField<std::optional<QString>>{STUDENT_FIELDS[10], &StudentData::note_sante,
                                             &Eleve::note_sante},
        StudentField<std::optional<QString>>{STUDENT_FIELDS[11], &StudentData::etablissement_origine,
                                             &Eleve::etablissement_origine},
        StudentField<std::optional<QString>>{STUDENT_FIELDS[12], &StudentData::informations,
                                             &Eleve::informations}};
}

// The function is called once per field, in order, with a different StudentField type from call to
// call, so it has to be generic, such as a lambda taking const auto&.
template <class Fn>
void for_each_student_field(Fn&& fn) {
    std::apply([&](const auto&... f) { (fn(f), ...); }, student_fields());
}

// The optional text fields of a parent (nom and prenom are required and handled apart).
using ParentText = GivenOrNone<QString> ParentData::*;
// Pairs the given value with its stored column. create_parent and update_parent copy a pair when
// the outer optional is set, so a field given as none is written as none and an absent one is left
// alone.
const std::pair<ParentText, std::optional<QString> Parent::*> kParentOptional[] = {
    {&ParentData::cin, &Parent::cin},
    {&ParentData::telephone, &Parent::telephone},
    {&ParentData::telephone2, &Parent::telephone2},
    {&ParentData::email, &Parent::email},
    {&ParentData::adresse, &Parent::adresse},
    {&ParentData::profession, &Parent::profession},
    {&ParentData::informations, &Parent::informations}};
// Every field of PARENT_FIELDS, in its order.
const ParentText kParentFields[] = {
    &ParentData::nom,       &ParentData::prenom,     &ParentData::cin,
    &ParentData::telephone, &ParentData::telephone2, &ParentData::email,
    &ParentData::adresse,   &ParentData::profession, &ParentData::informations};

// Trimmed text, none when nothing is left.
std::optional<QString> trimmed_or_none(const std::optional<QString>& value) {
    // Both an absent value and one of white space come out as none, so "" is not stored where this
    // is used: "  Rabat " gives "Rabat", "   " gives none.
    if (!value) return std::nullopt;
    QString text = naming::strip(*value);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Absent, none, or nothing but white space.
bool blank(const GivenOrNone<QString>& field) {
    return !field || !trimmed_or_none(*field);
}

// The comparison is exact, case included; a code in another case is refused by link_parent.
bool is_relation(const QString& relation) {
    return std::any_of(RELATIONS.begin(), RELATIONS.end(),
                       [&](const char* code) { return relation == QLatin1String(code); });
}

using db::select_bound;

// A table name cannot be bound as a parameter, so it is joined into the SQL text: pass table
// constants, as link_parent does, and no text that comes from input.
bool exists(db::Session& s, const char* table, Id id) {
    return s.scalar<long long>(std::string("SELECT 1 FROM \"") + table + "\" WHERE id = ?", id).has_value();
}

std::optional<EleveParent> find_link(db::Session& s, Id eleve_id, Id parent_id) {
    return db::select_one<EleveParent>(s, "WHERE eleve_id = ? AND parent_id = ?", eleve_id, parent_id);
}

// Reference-parent order: main contact first, then financial guardian, then the earlier link.
bool ranks_before(bool main_a, bool financial_a, Id id_a, bool main_b, bool financial_b, Id id_b) {
    // The flags are negated because false sorts before true. A main contact with link 9 gives (0,
    // 1, 9) and a financial guardian with link 3 gives (1, 0, 3): link 9 ranks first despite its
    // later id. Link ids differ, so two links do not tie.
    return std::tuple(!main_a, !financial_a, id_a) < std::tuple(!main_b, !financial_b, id_b);
}

}  // namespace

// ---- Students ---------------------------------------------------------------------------------

std::optional<Id> district_from_name(db::Session& s, const Actor& actor, const std::optional<QString>& name) {
    // An absent name and one of white space both end as no district, without a search or an
    // insertion.
    const QString normalised = naming::collapse(name.value_or(QString()));
    if (normalised.isEmpty()) return std::nullopt;
    const QString key = darsova::text::fold_case(normalised);
    // Compared in memory so that case folding applies to the French and the Arabic name alike. The
    // first match in id order decides.
    for (const auto& q : db::select<Quartier>(s, "ORDER BY id")) {
        if (darsova::text::fold_case(q.nom_fr) != key && darsova::text::fold_case(q.nom_ar) != key) continue;
        // An inactive match is refused with an error instead of being used, and no second district
        // of the same name is created beside it.
        if (!q.actif)
            throw BusinessError(QStringLiteral("errors.district_inactive"),
                                {{QStringLiteral("name"), normalised}});
        return q.id;
    }
    // No district has this name, so one is created. The single text given fills both languages,
    // and a later call with the same name finds it through either.
    Quartier q;
    q.nom_fr = normalised;
    q.nom_ar = normalised;
    q.actif = true;
    db::insert(s, q);
    // Comes after the insertion because the entry carries the new district's id.
    audit(s, actor, QStringLiteral("CREATION"), QStringLiteral("QUARTIERS"), q.id,
          Json{{"nom", normalised}, {"origine", "fiche élève"}});
    return q.id;
}

namespace {

// The data with quartier_nom turned into quartier_id (the same data when quartier_nom is absent).
StudentData _resolve_district(db::Session& s, const Actor& actor, const StudentData& data) {
    // A given name takes precedence over a quartier_id given with it.
    if (!data.quartier_nom) return data;
    StudentData out = data;
    out.quartier_nom.reset();
    // The assignment sets the outer optional even when the name was blank: the district then
    // counts as given with none, and an update clears it.
    out.quartier_id = district_from_name(s, actor, *data.quartier_nom);
    return out;
}

}  // namespace

// Stops at the first refusal and changes nothing in the database. The rules look at the data
// alone, not at the stored student, so an update has to bring the names and the sex again.
StudentData validate_student(const StudentData& data) {
    StudentData out;
    // Copies the fields of STUDENT_FIELDS; quartier_nom is not among them, which is why callers
    // run _resolve_district first.
    for_each_student_field([&](const auto& f) { out.*f.data = data.*f.data; });

    // Transport first, so that it is the refusal reported even when the names are missing too.
    if (data.beneficie_transport.value_or(false)) {
        // Three ways of having no district are refused: not given, given as none, and given as 0.
        // An update that gives transport must bring the district along, even if the stored student
        // has one.
        const bool has_district = data.quartier_id && *data.quartier_id && **data.quartier_id != 0;
        if (!has_district) throw BusinessError(QStringLiteral("errors.transport_district_required"));
    }
    out.nom = require_text(data.nom, QStringLiteral("nom"));
    out.prenom = require_text(data.prenom, QStringLiteral("prenom"));
    // Exactly "M" or "F"; a lower-case letter is refused as if the field were missing.
    if (!data.sexe || (*data.sexe != QLatin1String("M") && *data.sexe != QLatin1String("F")))
        throw field_required("sexe");
    // An invalid date is turned into a given none rather than an error, so an update clears the
    // stored date. This runs before the comparison with today, which then sees valid dates only.
    if (out.date_naissance && *out.date_naissance && !(*out.date_naissance)->isValid())
        out.date_naissance = std::optional<QDate>();
    // Today's date itself is accepted.
    if (out.date_naissance && *out.date_naissance && **out.date_naissance > clock::today())
        throw BusinessError(QStringLiteral("errors.birthdate_future"));
    // The health note exists only for a student marked as having a condition.
    if (!data.souffre_maladie.value_or(false)) out.note_sante = std::optional<QString>();
    // Optional texts are trimmed, and a blank one becomes a given none, which clears the column.
    // An absent field stays absent. The photo is left as given.
    for (auto member : {&StudentData::telephone, &StudentData::adresse, &StudentData::etablissement_origine,
                        &StudentData::informations, &StudentData::note_sante}) {
        if (out.*member) out.*member = trimmed_or_none(*(out.*member));
    }
    return out;
}

Eleve create_student(db::Session& s, const Actor& actor, const StudentData& data) {
    // Required before the district is resolved, because that step may already insert a row.
    actor.require(kStudentsCreate);
    // The order matters: the transport rule reads quartier_id, which a district given by name has
    // only once it is resolved.
    const StudentData clean = validate_student(_resolve_district(s, actor, data));
    Eleve e;
    e.code = common::next_code(s, Eleve::table, QStringLiteral("EL"));
    e.statut = status::ACTIF;
    // A field that was not given keeps the default of a new Eleve.
    for_each_student_field([&](const auto& f) {
        if (clean.*f.data) e.*f.eleve = *(clean.*f.data);
    });
    db::insert(s, e);
    audit(s, actor, QStringLiteral("CREATION"), kStudents, e.id,
          Json{{"code", e.code}, {"nom", e.nom_complet()}});
    return e;
}

Eleve update_student(db::Session& s, const Actor& actor, Id eleve_id, const StudentData& data) {
    actor.require(kStudentsModify);
    Eleve e = db::get<Eleve>(s, eleve_id);
    const StudentData clean = validate_student(_resolve_district(s, actor, data));
    // Collects the fields that really differ, keyed by name, for example "nom": {"avant": "Alami",
    // "apres": "Alaoui"}.
    Json changes = Json::object();
    for_each_student_field([&](const auto& f) {
        if (!(clean.*f.data)) return;
        const auto& after = *(clean.*f.data);
        auto& stored = e.*f.eleve;
        // A value given again unchanged is neither journaled nor counted as a change.
        if (stored == after) return;
        if (std::string_view(f.name) == "note_sante") {
            // The health note itself stays out of the journal.
            changes[f.name] = "modifié";
        } else {
            Json change = Json::object();
            change["avant"] = stored;
            change["apres"] = after;
            changes[f.name] = std::move(change);
        }
        // Must follow the journaling above, which reads the old value through this same reference.
        stored = after;
    });
    // Without a difference the row is not written, but the journal still gets an entry, with an
    // empty object.
    if (!changes.empty()) db::update(s, e);
    audit(s, actor, QStringLiteral("MODIFICATION"), kStudents, e.id, changes);
    return e;
}

// The current status is not looked at: archiving an archived student writes the row and a journal
// entry again. The reason is journaled as given, even empty.
void set_student_status(db::Session& s, const Actor& actor, Id eleve_id, bool archived,
                        const QString& reason) {
    actor.require(kStudentsArchive);
    Eleve e = db::get<Eleve>(s, eleve_id);
    e.statut = archived ? status::ARCHIVE : status::ACTIF;
    db::update(s, e);
    audit(s, actor, archived ? QStringLiteral("ARCHIVAGE") : QStringLiteral("REACTIVATION"), kStudents,
          eleve_id, Json{{"motif", reason}});
}

// One row in either table is enough, and the second is queried only when the first has none.
// delete_student refuses on a true result.
bool has_history(db::Session& s, Id eleve_id) {
    if (s.scalar<long long>("SELECT 1 FROM \"INSCRIPTIONS_ANNUELLES\" WHERE eleve_id = ? LIMIT 1", eleve_id))
        return true;
    return s.scalar<long long>("SELECT 1 FROM \"ECHEANCES\" WHERE eleve_id = ? LIMIT 1", eleve_id)
        .has_value();
}

// Deletion asks for the archiving permission; a student with history can be archived but not
// deleted.
void delete_student(db::Session& s, const Actor& actor, Id eleve_id) {
    actor.require(kStudentsArchive);
    if (has_history(s, eleve_id)) throw BusinessError(QStringLiteral("errors.student_has_history"));
    // Read before the removal because the journal entry needs the code afterwards.
    const Eleve e = db::get<Eleve>(s, eleve_id);
    // The links go before the student, so that none is left pointing to a missing one. The parents
    // themselves stay.
    for (const auto& link : db::select<EleveParent>(s, "WHERE eleve_id = ?", eleve_id)) db::remove(s, link);
    db::remove(s, e);
    audit(s, actor, QStringLiteral("SUPPRESSION"), kStudents, eleve_id, Json{{"code", e.code}});
}

std::vector<Eleve> search_students(db::Session& s, const StudentSearch& search) {
    // The students of the one comparison of the students' searches (student_search.h), then read
    // whole, in its order.
    std::vector<Id> ids;
    for (const auto& e : list_students(s, search)) ids.push_back(e.id);
    auto rows = db::select_by_ids<Eleve>(s, ids);
    std::vector<Eleve> out;
    out.reserve(ids.size());
    // The rows come back keyed by id, without the search's order, so the id list drives the
    // result. An id with no row is skipped.
    for (const Id id : ids)
        if (auto row = rows.find(id); row != rows.end()) out.push_back(std::move(row->second));
    return out;
}

// The walk lasts for this one call, so nothing is carried over from an earlier search. A caller
// that searches as the user types gains from keeping a StudentWalk of its own.
std::vector<ListedStudent> list_students(db::Session& s, const StudentSearch& search) {
    return StudentWalk().find(s, search);
}

// entite_id is compared as text, hence the conversion. Newest entries come first, and the id
// settles those with the same time.
std::vector<models::JournalAudit> student_history(db::Session& s, Id eleve_id) {
    return db::select<models::JournalAudit>(
        s, "WHERE entite = 'ELEVES' AND entite_id = ? ORDER BY horodatage DESC, id DESC",
        QString::number(eleve_id));
}

// ---- Parents and links ------------------------------------------------------------------------

QString normalize_cin(const QString& cin) {
    return cin.toUpper().remove(QLatin1Char(' '));
}

// Works on the data alone, for creation and update alike: last name, first name and telephone are
// required in both.
ParentData validate_parent(const ParentData& data) {
    ParentData out;
    for (const auto member : kParentFields) {
        // An absent field stays absent; a blank one becomes a given none, which clears the column
        // on an update.
        if (data.*member) out.*member = trimmed_or_none(*(data.*member));
    }
    // Absent and none are passed on alike as none. The result is wrapped so that both optionals
    // are set, which lets create_parent and update_parent dereference the name twice.
    out.nom =
        std::optional<QString>(require_text(data.nom ? *data.nom : std::nullopt, QStringLiteral("nom")));
    out.prenom = std::optional<QString>(
        require_text(data.prenom ? *data.prenom : std::nullopt, QStringLiteral("prenom")));
    // Refuses a telephone that is absent, none or blank, the last already turned into none by the
    // loop above.
    if (!out.telephone || !*out.telephone) throw field_required("telephone");
    if (out.cin && *out.cin) out.cin = std::optional<QString>(normalize_cin(**out.cin));
    return out;
}

namespace {

void _check_cin_unique(db::Session& s, const std::optional<QString>& cin, std::optional<Id> own_id) {
    // Parents without a CIN do not conflict with one another.
    if (!cin || cin->isEmpty()) return;
    // Any other holder refuses, even if an older database already holds the CIN twice.
    const auto other = s.scalar<long long>(
        "SELECT id FROM \"PARENTS\" WHERE cin = ?1 AND (?2 IS NULL OR id <> ?2)", *cin, own_id);
    if (other)
        throw BusinessError(QStringLiteral("errors.parent_cin_exists"), {{QStringLiteral("cin"), *cin}});
}

}  // namespace

Parent create_parent(db::Session& s, const Actor& actor, const ParentData& data) {
    actor.require(kParentsCreate);
    const ParentData clean = validate_parent(data);
    // An absent CIN and one given as none both reach the check as none, and pass it.
    _check_cin_unique(s, clean.cin ? *clean.cin : std::nullopt, std::nullopt);
    Parent p;
    p.code = common::next_code(s, Parent::table, QStringLiteral("PA"));
    p.nom = **clean.nom;
    p.prenom = **clean.prenom;
    for (const auto& [given, stored] : kParentOptional) {
        if (clean.*given) p.*stored = *(clean.*given);
    }
    db::insert(s, p);
    audit(s, actor, QStringLiteral("CREATION"), kParents, p.id, Json{{"code", p.code}});
    return p;
}

// An absent optional field keeps its stored value, the CIN included. Unlike a student's, the
// journal entry does not say which fields changed.
Parent update_parent(db::Session& s, const Actor& actor, Id parent_id, const ParentData& data) {
    actor.require(kParentsModify);
    Parent p = db::get<Parent>(s, parent_id);
    const ParentData clean = validate_parent(data);
    _check_cin_unique(s, clean.cin ? *clean.cin : std::nullopt, parent_id);
    p.nom = **clean.nom;
    p.prenom = **clean.prenom;
    for (const auto& [given, stored] : kParentOptional) {
        if (clean.*given) p.*stored = *(clean.*given);
    }
    db::update(s, p);
    audit(s, actor, QStringLiteral("MODIFICATION"), kParents, p.id);
    return p;
}

// If several parents hold the CIN, the smallest id is returned, the same choice as in
// parents_by_cins.
std::optional<Parent> find_parent_by_cin(db::Session& s, const std::optional<QString>& cin) {
    const QString key = normalize_cin(cin.value_or(QString()));
    if (key.isEmpty()) return std::nullopt;
    return db::select_one<Parent>(s, "WHERE cin = ? ORDER BY id LIMIT 1", key);
}

// The keys of the result are normalised CINs, so a caller has to look up normalize_cin of its
// text. A CIN that no parent holds is missing from the map.
std::map<QString, Id> parents_by_cins(db::Session& s, const std::vector<QString>& cins) {
    std::map<QString, Id> out;
    // The JSON array text written item by item: a JSON array value allocates while it is destroyed
    // (in a noexcept destructor), which would end the program when memory runs out during an
    // import's preview instead of refusing the file.
    std::string keys = "[";
    for (const auto& cin : cins) {
        const QString key = normalize_cin(cin);
        if (key.isEmpty()) continue;
        // The text starts as "[", so a size above 1 means an item is already there. "ab 1", "" and
        // "CD2" give ["AB1","CD2"].
        if (keys.size() > 1) keys += ',';
        // dump adds the quotes and escapes what is inside, which keeps the array well formed
        // whatever the CIN holds.
        keys += Json(key.toStdString()).dump();
    }
    // Still just the bracket: no usable CIN, so no query.
    if (keys.size() == 1) return out;
    keys += ']';
    s.each(
        "SELECT cin, MIN(id) FROM \"PARENTS\" WHERE cin IN (SELECT value FROM json_each(?)) GROUP BY cin",
        [&](const db::Statement& st) { out.emplace(st.column_text(0), st.column_int64(1)); },
        QString::fromStdString(keys));
    return out;
}

std::vector<Parent> search_parents(db::Session& s, const QString& text, int limit) {
    // The rows found by the one comparison of the parents' searches (parent_search.h), then read
    // whole, in its order.
    const auto found = parents_holding(s, text, limit);
    std::vector<Id> ids;
    ids.reserve(found.size());
    for (const auto& p : found) ids.push_back(p.id);
    auto rows = db::select_by_ids<Parent>(s, ids);
    std::vector<Parent> out;
    out.reserve(ids.size());
    // As in search_students, the id list restores the order that the rows keyed by id have lost.
    for (const Id id : ids)
        if (auto row = rows.find(id); row != rows.end()) out.push_back(std::move(row->second));
    return out;
}

// Creates the link or overwrites the existing one of the same pair. The flags and the note are
// replaced as a whole: a caller that means to keep some of them has to read them first, as
// save_student_with_parents does.
EleveParent link_parent(db::Session& s, const Actor& actor, Id eleve_id, Id parent_id,
                        const QString& relation, const LinkFlags& flags) {
    actor.require(kParentsModify);
    if (!is_relation(relation)) throw field_required("type_relation");
    if (!exists(s, Eleve::table, eleve_id)) throw NotFound(kStudents, eleve_id);
    if (!exists(s, Parent::table, parent_id)) throw NotFound(kParents, parent_id);
    // An id of 0 marks a pair not linked yet, and chooses between insertion and update below.
    EleveParent link = find_link(s, eleve_id, parent_id).value_or(EleveParent{});
    link.eleve_id = eleve_id;
    link.parent_id = parent_id;
    link.type_relation = relation;
    link.responsable_financier = flags.financial;
    link.contact_principal = flags.main_contact;
    link.autorisation_recuperation = flags.pickup;
    link.informations = flags.info;
    if (link.id == 0)
        db::insert(s, link);
    else
        db::update(s, link);
    // A student has one main contact at most.
    if (flags.main_contact) {
        // Runs after the link is stored, because its id is what keeps it out of this selection.
        // When the flag is not asked for, the other links are left alone, so a student may have no
        // main contact.
        for (auto& other : db::select<EleveParent>(
                 s, "WHERE eleve_id = ? AND id <> ? AND contact_principal = 1", eleve_id, link.id)) {
            other.contact_principal = false;
            db::update(s, other);
        }
    }
    // Journaled under the student, so the link appears in student_history.
    audit(s, actor, QStringLiteral("LIEN_PARENT"), kStudents, eleve_id,
          Json{{"parent_id", parent_id}, {"relation", relation}});
    return link;
}

// A pair that is not linked is no error and leaves no journal entry. The parent's own row remains.
void unlink_parent(db::Session& s, const Actor& actor, Id eleve_id, Id parent_id) {
    actor.require(kParentsModify);
    const auto link = find_link(s, eleve_id, parent_id);
    if (!link) return;
    db::remove(s, *link);
    audit(s, actor, QStringLiteral("RETRAIT_PARENT"), kStudents, eleve_id, Json{{"parent_id", parent_id}});
}

std::optional<Parent> main_parent(db::Session& s, Id eleve_id) {
    const auto links = db::select<EleveParent>(s, "WHERE eleve_id = ?", eleve_id);
    if (links.empty()) return std::nullopt;
    // The list is not empty here, so the iterator can be dereferenced. The smallest link under
    // ranks_before is the reference parent.
    const auto best =
        std::min_element(links.begin(), links.end(), [](const EleveParent& a, const EleveParent& b) {
            return ranks_before(a.contact_principal, a.responsable_financier, a.id, b.contact_principal,
                                b.responsable_financier, b.id);
        });
    return db::find<Parent>(s, best->parent_id);
}

// Gives the CIN of the parent main_parent would choose, for many students in one query. A student
// without a linked parent is missing from the map.
std::map<Id, QString> main_parent_cins(db::Session& s, const std::vector<Id>& eleve_ids) {
    std::map<Id, QString> out;
    if (eleve_ids.empty()) return out;
    struct Held {
        bool main, financial;
        Id link_id;
        QString cin;
    };
    std::map<Id, Held> held;
    s.each(
        "SELECT ep.eleve_id, ep.contact_principal, ep.responsable_financier, ep.id, pa.cin"
        " FROM \"ELEVES_PARENTS\" ep JOIN \"PARENTS\" pa ON pa.id = ep.parent_id"
        " WHERE ep.eleve_id IN (SELECT value FROM json_each(?))",
        [&](const db::Statement& st) {
            const Held row{st.column_int64(1) != 0, st.column_int64(2) != 0, st.column_int64(3),
                           st.column_text(4)};
            const Id eleve_id = st.column_int64(0);
            // Rows arrive in no set order, so the best one seen so far is kept for each student.
            // With links 4 (no flag), 9 (main contact) and 12 (guardian), the row kept is 4, then
            // 9, and 12 does not replace it.
            auto it = held.find(eleve_id);
            if (it == held.end())
                held.emplace(eleve_id, row);
            else if (ranks_before(row.main, row.financial, row.link_id, it->second.main, it->second.financial,
                                  it->second.link_id))
                it->second = row;
        },
        json_ids(eleve_ids));
    for (const auto& [eleve_id, row] : held) out.emplace(eleve_id, row.cin);
    return out;
}

// A parent without a linked student is missing from the map rather than counted as 0. The
// student's status plays no part in the count.
std::map<Id, int> children_counts(db::Session& s, const std::vector<Id>& parent_ids) {
    std::map<Id, int> out;
    if (parent_ids.empty()) return out;
    s.each(
        "SELECT parent_id, COUNT(*) FROM \"ELEVES_PARENTS\""
        " WHERE parent_id IN (SELECT value FROM json_each(?)) GROUP BY parent_id",
        [&](const db::Statement& st) {
            out.emplace(st.column_int64(0), static_cast<int>(st.column_int64(1)));
        },
        json_ids(parent_ids));
    return out;
}

std::vector<ChildLink> children_of(db::Session& s, Id parent_id) {
    // The students are read in one query and matched to the links in memory, instead of one query
    // per link. Archived students are included, and the links come in no set order.
    std::map<Id, Eleve> students;
    for (auto& e : db::select<Eleve>(
             s, "WHERE id IN (SELECT eleve_id FROM \"ELEVES_PARENTS\" WHERE parent_id = ?)", parent_id))
        students.emplace(e.id, std::move(e));
    std::vector<ChildLink> out;
    for (auto& link : db::select<EleveParent>(s, "WHERE parent_id = ?", parent_id)) {
        auto it = students.find(link.eleve_id);
        if (it != students.end()) out.push_back(ChildLink{std::move(link), it->second});
    }
    return out;
}

// ---- Student saved with its parents -----------------------------------------------------------

Eleve save_student_with_parents(db::Session& s, const Actor& actor, const StudentData& data,
                                const std::vector<ParentRow>& parents, std::optional<Id> eleve_id) {
    // An id of none or 0 means a new student. The student is saved first because the links need
    // its id.
    const Eleve student = (eleve_id && *eleve_id != 0) ? update_student(s, actor, *eleve_id, data)
                                                       : create_student(s, actor, data);
    for (const auto& row : parents) {
        // Last name, CIN and telephone decide whether the row counts as blank: one holding just an
        // email is skipped without an error.
        const ParentData& fields = row.parent;
        // A guardian panel left blank or a file line without parent leaves no trace.
        if (blank(fields.nom) && blank(fields.cin) && blank(fields.telephone)) continue;
        // Stricter than create_parent, which accepts a parent without CIN: here the CIN is what
        // finds a parent already stored.
        if (blank(fields.cin)) throw BusinessError(QStringLiteral("errors.parent_cin_required"));

        std::optional<Parent> existing;
        // The given id comes first; if it finds no parent, the CIN is tried before a new one is
        // created.
        if (row.parent_id && *row.parent_id != 0) existing = db::find<Parent>(s, *row.parent_id);
        if (!existing) existing = find_parent_by_cin(s, trimmed_or_none(*fields.cin));
        // With keep_existing the stored parent is linked as it is, and the fields given serve only
        // when a parent has to be created.
        const Parent parent = !existing           ? create_parent(s, actor, fields)
                              : row.keep_existing ? *existing
                                                  : update_parent(s, actor, existing->id, fields);

        // A missing relation falls back to the default, but an unknown code still reaches
        // link_parent and is refused there.
        const QString relation = (row.relation && !row.relation->isEmpty()) ? *row.relation : relation::AUTRE;
        LinkFlags flags;
        flags.financial = row.financial;
        flags.main_contact = row.main_contact;
        // The pick-up authorisation and the note are set on the parents screen; a save keeps them.
        if (const auto link = find_link(s, student.id, parent.id)) {
            flags.pickup = link->autorisation_recuperation;
            flags.info = link->informations;
        }
        // Requires the permission to modify parents, even for a parent kept as it is. Rows are
        // handled in order, so if two ask to be main contact, the later one keeps the flag.
        // Parents already linked but not listed stay linked.
        link_parent(s, actor, student.id, parent.id, relation, flags);
    }
    return student;
}

}  // namespace darsova::services::students
