#pragma once
// What the student and parent screens show, read in batches: the student list with each student's
// reference parent's CIN and district, the districts offered in lists, one student with its
// guardian for the form, each tab of the student file, the parents list and one family with its
// balances, and the payers the cash desk searches. Names are joined once per list, never with a query per
// row. Readers only: nothing here writes.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/finance.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"
#include "darsova/services/choice.h"
#include "darsova/services/finance/payments.h"
#include "darsova/services/finance/reads.h"
#include "darsova/services/students/parent_search.h"
#include "darsova/services/students/student_search.h"
#include "darsova/services/students/students.h"

namespace darsova::services::students::reads {

using Id = std::int64_t;
using services::Choice;

// The districts by French name, named in the interface language (active_only: the active ones
// only).
std::vector<Choice> districts(db::Session& s, bool active_only = false);

// One row of the students list.
struct StudentRow {
    students::ListedStudent eleve;
    std::optional<QString> parent_cin;  // the reference parent's, "" when it has none
    std::optional<QString> district;
};
// The students of the search (students::list_students) with their reference parent's CIN
// and their district, in three queries whatever the number of rows.
std::vector<StudentRow> student_rows(db::Session& s, const students::StudentSearch& search);
// The same for a search run again and again (a search field typed in): the students through that
// search's own walk (students::StudentWalk), which goes on from the search before where it may.
std::vector<StudentRow> student_rows(db::Session& s, const students::StudentSearch& search,
                                     students::StudentWalk& walk);

// The student, or none.
std::optional<models::Eleve> find_student(db::Session& s, Id eleve_id);

// What the students page's archive button does to a student: archive an active one ("ACTIF"),
// bring back any other; with the name its question shows.
struct ArchiveToggle {
    QString name;
    bool archive = false;
};
// None when the student is gone.
std::optional<ArchiveToggle> archive_toggle(db::Session& s, Id eleve_id);

// A student as the form loads it: the record, its reference parent and the relation of that link.
struct StudentRecord {
    models::Eleve eleve;
    std::optional<models::Parent> guardian;
    std::optional<QString> relation;
};
// None when the student is gone.
std::optional<StudentRecord> student_record(db::Session& s, Id eleve_id);

// ---- The student file, one reader per tab ----------------------------------------------------------

// The heading and the information tab: the student, its district's name, and whether the centre
// runs transport. Throws NotFound when the student is gone.
struct FileHead {
    models::Eleve eleve;
    QString district;
    bool transport_enabled = false;
};
FileHead file_head(db::Session& s, Id eleve_id);

struct ParentLink {
    Id parent_id = 0;
    QString name;
    QString relation;  // PERE, MERE, TUTEUR or AUTRE
    std::optional<QString> phone;
    bool financial = false, main_contact = false, pickup = false;
};
// The student's parents in the order they were linked.
std::vector<ParentLink> file_parents(db::Session& s, Id eleve_id);

struct AnnualRow {
    Id id = 0;
    QString year, level;
    QDate date;
    QString status;
};
std::vector<AnnualRow> file_annual(db::Session& s, Id eleve_id);

struct GroupRow {
    Id id = 0;
    QString group, subject;
    QDate start;
    std::optional<QDate> end;
    Money fee;
    QString status;
};
std::vector<GroupRow> file_groups(db::Session& s, Id eleve_id);

struct PresenceRow {
    Id id = 0;
    QDate date;
    QString group;
    QString status;  // PRESENT, ABSENT, RETARD or JUSTIFIE
};
// Newest session first.
std::vector<PresenceRow> file_presence(db::Session& s, Id eleve_id);

struct TransportRow {
    Id id = 0;
    QString group;  // the transport group's code and its district
    QDate start;
    std::optional<QDate> end;
    Money fee;
    QString status;
};
std::vector<TransportRow> file_transport(db::Session& s, Id eleve_id);

// The dues in month and category order (the cancelled ones too), and the balance over them.
struct Billing {
    std::vector<finance::reads::DueRow> dues;
    finance::Balance balance;
};
Billing file_billing(db::Session& s, Id eleve_id);

// The student's own payments and the family payments (made in a parent's name) that settled any
// of the student's dues, newest first.
std::vector<models::Paiement> file_payments(db::Session& s, Id eleve_id);

// ---- Parents --------------------------------------------------------------------------------------

// What the parents list shows of a parent.
struct ParentRow {
    students::ParentFound parent;
    int children = 0;
};
// The active parents of the search (students::search_parents) with their number of linked
// students, in two queries; the parents through that search's own walk (students::ParentSearch),
// which goes on from the search before where it may.
std::vector<ParentRow> parent_rows(db::Session& s, const QString& text, students::ParentSearch& search);

// The parent, or none.
std::optional<models::Parent> find_parent(db::Session& s, Id parent_id);

struct Child {
    models::Eleve eleve;
    QString relation;
    finance::Balance balance;
};
// One family: the parent, its linked students with their balances (finance::balance of
// each, read in one query for the family), and the balance of all of them. Throws NotFound when the
// parent is gone.
struct Family {
    models::Parent parent;
    std::vector<Child> children;
    finance::Balance total;
};
Family family(db::Session& s, Id parent_id);

// ---- The cash desk's payers ------------------------------------------------------------------------

// The payers a cash desk search offers: students ("E") or active parents ("P") matching the text
// (every word typed matching a family or given name, or the whole text as the search of students
// or parents takes it), by name, at most `limit`. A student reads "code — name", a parent
// "code — name (telephone)".
std::vector<Choice> payer_choices(db::Session& s, const QString& kind, const QString& text, int limit);
// The same for a search typed letter by letter: the parents through that search's own walk
// (students::ParentSearch), which reads no row again that the text before turned down.
std::vector<Choice> payer_choices(db::Session& s, const QString& kind, const QString& text, int limit,
                                  students::ParentSearch& parents);

// One payer's text as the search lists it, whatever its status; none when it does not exist.
std::optional<QString> payer_text(db::Session& s, const QString& kind, Id id);

}  // namespace darsova::services::students::reads
