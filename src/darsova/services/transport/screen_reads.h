#pragma once
// What the groups tab's forms and dialogs read that the transport services do not already offer,
// each list in one statement: the group form with its districts, the groups proposed to a student
// with their occupancy, and the drivers and vehicles a group may be given. A stored reference
// that the list no longer offers (a deactivated district, a suspended driver, a vehicle in
// maintenance) comes back beside the list, so that the form shows it and keeps it until the user
// picks another.
#include <QString>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/students.h"
#include "darsova/database/models/transport.h"
#include "darsova/services/choice.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/transport/common.h"

namespace darsova::services::transport::reads {

using Id = std::int64_t;

// The group to edit (none for a new group), the active districts by French name, and the group's
// own district when it is not among them. NotFound "GROUPES_TRANSPORT" for an unknown group.
struct GroupForm {
    std::optional<models::GroupeTransport> group;
    std::vector<Choice> districts;
    std::optional<Choice> stored;
};
GroupForm group_form(db::Session& s, std::optional<Id> group_id);

// What the bulk enrolment asks before it runs: the group's display name (group_label) and the full
// names of the students it would register for the year (pending_beneficiaries), in its order.
// NotFound "GROUPES_TRANSPORT".
struct BulkEnrolment {
    QString group;
    std::vector<QString> students;
};
BulkEnrolment bulk_enrolment(db::Session& s, Id group_id, Id annee_id);

// What unregistering names before it runs (cancel_transport with the end date `end`): the student,
// the group (group_label), and the months (keys, in order) of the registration's unpaid dues that
// stay due because their month has begun by `end`, the month the registration started in among
// them when it is unregistered that same month. NotFound "INSCRIPTIONS_TRANSPORT".
struct UnenrolPreview {
    QString student;
    QString group;
    std::vector<QString> kept_months;
};
UnenrolPreview unenrol_preview(db::Session& s, Id inscription_id, const QDate& end);

// One open group proposed to a student.
struct Proposal {
    Id id = 0;
    QString label;  // group_label
    int enrolled = 0;
    long long capacity = 0;
    bool other_district = false;  // serves another district than the student's (always without one)
};
// The student's district name (empty without one) and the open groups proposed to him, his
// district's first, then by code (suggest_groups), with their running registrations of the active
// year. NotFound "ELEVES".
struct Proposals {
    QString district;
    std::vector<Proposal> groups;
};
Proposals proposals(db::Session& s, Id eleve_id);

// The active drivers by name, the active vehicles by code as "<code> — <plate> (<seats> pl.)",
// and the group's current driver and vehicle, each with its text when the list does not offer it.
// NotFound "GROUPES_TRANSPORT".
struct AssignForm {
    std::optional<Id> driver_id;
    std::optional<Id> vehicle_id;
    std::vector<Choice> drivers;
    std::vector<Choice> vehicles;
    std::optional<Choice> stored_driver;
    std::optional<Choice> stored_vehicle;
};
AssignForm assign_form(db::Session& s, Id group_id);

// A student found by the groups tab's search (transport::find_student_transport), with
// what the search line tells of his group, read in batches.
struct FoundStudent {
    models::Eleve eleve;
    std::optional<Id> group_id;         // his registration's group, else his district's
    QString group;                      // group_label
    std::optional<QString> driver;      // the group's driver's full name
    std::optional<QString> plate;       // the group's vehicle's registration number
    bool enrolled = false;              // holds a running registration
    std::optional<Id> registration_id;  // that registration's
};
std::vector<FoundStudent> find_students(db::Session& s, const Actor& actor, const QString& text, int limit,
                                        std::optional<Id> annee_id);

}  // namespace darsova::services::transport::reads
