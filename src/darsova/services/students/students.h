#pragma once
// Student and parent records: the student record with its sequential code, validation, change
// log, archiving, deletion without history, search and history; districts typed on a student;
// parents with their code and unique identity card number (CIN), their links with students and
// each student's reference parent; and the student saved together with its parents in one call.
// Writers take the session first and the actor second, demand their permission before anything
// else, write their audit records and never commit: the caller's transaction owns the changes.
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/admin.h"
#include "darsova/database/models/students.h"
#include "darsova/database/stored_codes.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::students {

using Id = std::int64_t;

// A field of a data map. Given<T>: nullopt when the caller leaves it out. GivenOrNone<T>: left
// out (nullopt), or given, possibly as none: assign an empty std::optional<T>() to give none, as
// plain std::nullopt leaves the field out. On an update a field left out keeps its stored value.
template <class T>
using Given = std::optional<T>;
template <class T>
using GivenOrNone = std::optional<std::optional<T>>;

// ---- Students ---------------------------------------------------------------------------------

// The fields of a student a caller may set, in the order in which they are copied, compared and
// logged.
inline constexpr std::array<const char*, 13> STUDENT_FIELDS = {"nom",
                                                               "prenom",
                                                               "photo",
                                                               "date_naissance",
                                                               "sexe",
                                                               "telephone",
                                                               "adresse",
                                                               "quartier_id",
                                                               "beneficie_transport",
                                                               "souffre_maladie",
                                                               "note_sante",
                                                               "etablissement_origine",
                                                               "informations"};

// What create_student and update_student receive. The code, the status and the identifier are
// never taken from the caller.
struct StudentData {
    Given<QString> nom;
    Given<QString> prenom;
    GivenOrNone<QString> photo;
    GivenOrNone<QDate> date_naissance;  // an invalid date counts as none
    Given<QString> sexe;                // exactly "M" or "F"
    GivenOrNone<QString> telephone;
    GivenOrNone<QString> adresse;
    GivenOrNone<Id> quartier_id;
    Given<bool> beneficie_transport;
    Given<bool> souffre_maladie;
    GivenOrNone<QString> note_sante;
    GivenOrNone<QString> etablissement_origine;
    GivenOrNone<QString> informations;
    // A district by its typed name. Given, it replaces quartier_id with the district found or
    // created for it (an empty name clears the district).
    GivenOrNone<QString> quartier_nom;
};

// "eleves.creer". The new student, stored with its code "EL-######" and the status "ACTIF".
models::Eleve create_student(db::Session& s, const Actor& actor, const StudentData& data);
// "eleves.modifier". Only the changed fields are written; the change record keeps each changed
// field's old and new value, except the health note, logged only as changed. nom, prenom and
// sexe must be in every update; a note_sante is cleared by an update without souffre_maladie.
models::Eleve update_student(db::Session& s, const Actor& actor, Id eleve_id, const StudentData& data);
// "eleves.archiver". Sets "ARCHIVE" (archived) or "ACTIF"; nothing else of the student changes.
void set_student_status(db::Session& s, const Actor& actor, Id eleve_id, bool archived,
                        const QString& reason = {});
// True when the student has an annual registration or a due.
bool has_history(db::Session& s, Id eleve_id);
// "eleves.archiver". Deletes a student without history and its parent links (the parents stay);
// a student with history is refused ("errors.student_has_history") and is archived instead.
void delete_student(db::Session& s, const Actor& actor, Id eleve_id);

// Options of search_students. status none or empty: every status; quartier_id none or 0: every
// district.
struct StudentSearch {
    QString text{};
    std::optional<QString> status = status::ACTIF;
    std::optional<Id> quartier_id{};
    int limit = 2000;
};
// Students whose name, first name, code or telephone contains the text, or whose linked parents'
// CIN or telephone does, letter case aside (full Unicode folding), or, for a text of several
// words, whose name or first name holds each word. The text is a LIKE pattern: "%" and "_" typed
// in it act as wildcards. Ordered by nom, then prenom, then the order they were saved. Compared
// by StudentWalk (student_search.h).
std::vector<models::Eleve> search_students(db::Session& s, const StudentSearch& search = {});
// A student as the lists show it: the columns of its row, read as the record reads them.
struct ListedStudent {
    Id id = 0;
    QString code;
    QString nom;
    QString prenom;
    QString sexe;
    std::optional<QDate> date_naissance;
    std::optional<QString> telephone;
    std::optional<Id> quartier_id;
    QString statut;
};
// The students of search_students, with only those columns: a list of every student reads
// nothing more than it shows.
std::vector<ListedStudent> list_students(db::Session& s, const StudentSearch& search = {});
// Every audit record filed under the student, newest first.
std::vector<models::JournalAudit> student_history(db::Session& s, Id eleve_id);

// The district of a name typed on a student record: white space collapsed, compared with the
// French and Arabic names letter case aside; created (active, no fee, audited) when none matches.
// None for an empty name; "errors.district_inactive" when the matching district is inactive.
std::optional<Id> district_from_name(db::Session& s, const Actor& actor, const std::optional<QString>& name);

// The cleaned data, or the first refusal.
StudentData validate_student(const StudentData& data);

// ---- Parents and links ------------------------------------------------------------------------

inline constexpr std::array<const char*, 4> RELATIONS = {relation::PERE, relation::MERE, relation::TUTEUR,
                                                         relation::AUTRE};
inline constexpr std::array<const char*, 9> PARENT_FIELDS = {
    "nom", "prenom", "cin", "telephone", "telephone2", "email", "adresse", "profession", "informations"};

// The parent fields a caller gives; a field left out keeps its stored value on an update.
struct ParentData {
    GivenOrNone<QString> nom;
    GivenOrNone<QString> prenom;
    GivenOrNone<QString> cin;
    GivenOrNone<QString> telephone;
    GivenOrNone<QString> telephone2;
    GivenOrNone<QString> email;
    GivenOrNone<QString> adresse;
    GivenOrNone<QString> profession;
    GivenOrNone<QString> informations;
};

// A CIN as stored and looked up: upper case, without space characters.
QString normalize_cin(const QString& cin);

// "parents.creer". The new parent with its code "PA-######".
models::Parent create_parent(db::Session& s, const Actor& actor, const ParentData& data);
// "parents.modifier". nom, prenom and telephone are required in every update.
models::Parent update_parent(db::Session& s, const Actor& actor, Id parent_id, const ParentData& data);
// The parent holding this CIN (normalised first), active or not; none for an empty CIN.
std::optional<models::Parent> find_parent_by_cin(db::Session& s, const std::optional<QString>& cin);
// The parents holding these CINs (each normalised first), active or not, in one query: normalised
// CIN -> the parent's identifier (the earliest parent when an older database holds a CIN twice).
std::map<QString, Id> parents_by_cins(db::Session& s, const std::vector<QString>& cins);
// The active parents that parents_holding (parent_search.h) finds for the text, read whole: nom,
// prenom, telephone, CIN or code containing it, letter case aside ("%" and "_" stay wildcards);
// ordered by nom, prenom, then the order they were saved.
std::vector<models::Parent> search_parents(db::Session& s, const QString& text = {}, int limit = 2000);

// The flags of a link.
struct LinkFlags {
    bool financial = false;     // financial guardian
    bool main_contact = false;  // the one parent to contact first (cleared on the other links)
    bool pickup = true;         // may pick the student up
    std::optional<QString> info{};
};
// "parents.modifier". Creates or rewrites the link of the student and the parent with the
// relation (one of RELATIONS) and all the flags.
models::EleveParent link_parent(db::Session& s, const Actor& actor, Id eleve_id, Id parent_id,
                                const QString& relation, const LinkFlags& flags = {});
// "parents.modifier". Removes the link when there is one; the parent stays.
void unlink_parent(db::Session& s, const Actor& actor, Id eleve_id, Id parent_id);

// The student's reference parent: the main contact, else a financial guardian, else the
// earliest linked parent; none without links.
std::optional<models::Parent> main_parent(db::Session& s, Id eleve_id);
// The reference parent's CIN ("" when it has none) of every listed student that has a link, in
// one query.
std::map<Id, QString> main_parent_cins(db::Session& s, const std::vector<Id>& eleve_ids);
// The number of linked students of every listed parent that has at least one, in one query.
std::map<Id, int> children_counts(db::Session& s, const std::vector<Id>& parent_ids);

struct ChildLink {
    models::EleveParent link;
    models::Eleve eleve;
};
// The parent's links with their students, in no defined order.
std::vector<ChildLink> children_of(db::Session& s, Id parent_id);

// The cleaned data, or the first refusal.
ParentData validate_parent(const ParentData& data);

// ---- Student saved with its parents -----------------------------------------------------------

// One parent typed with a student (the student form's guardian panel, a line of an import file).
struct ParentRow {
    ParentData parent;
    std::optional<QString> relation;  // one of RELATIONS; empty or absent means "AUTRE"
    bool financial = false;
    bool main_contact = false;
    std::optional<Id> parent_id;  // an existing parent found by the caller
    // True: a parent already on file is linked as it stands, its record left unchanged (a file
    // line must not rewrite the details of a parent that the centre already knows).
    bool keep_existing = false;
};

// Creates (no eleve_id, or 0) or updates the student, then for each row that is not blank finds
// (by parent_id, else by CIN) or creates the parent, updates it with the row (unless the row keeps
// it as it is) and links it. A row
// with a name or a telephone needs a CIN ("errors.parent_cin_required"). Parents linked before
// stay linked. Demands what the operations it calls demand; the caller's transaction keeps all of
// it or none.
models::Eleve save_student_with_parents(db::Session& s, const Actor& actor, const StudentData& data,
                                        const std::vector<ParentRow>& parents,
                                        std::optional<Id> eleve_id = std::nullopt);

}  // namespace darsova::services::students
