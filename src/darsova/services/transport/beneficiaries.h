#pragma once
// Who a transport group serves and where a student stands: the district's beneficiaries with the
// students registered by exception, the student search, the groups proposed to a student, the
// passenger registrations, and the bulk registration of a district's pending beneficiaries.
// Every count and list is taken in one school year (registration_year): a registration left
// running in a past year is not listed in another.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/students.h"
#include "darsova/database/models/transport.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/transport/common.h"

namespace darsova::services::transport {

// A student's transport situation.
struct StudentTransport {
    models::Eleve eleve;
    std::optional<models::GroupeTransport> group;  // his registration's, else his district's (not archived)
    std::optional<models::InscriptionTransport> inscription;  // his running registration
};

// One student as seen from one group.
struct Beneficiary {
    models::Eleve eleve;
    std::optional<models::InscriptionTransport> inscription;  // his running registration in this group
    std::optional<QString> other_group;                       // the code of the group holding it instead
};

// Current students registered for transport or marked as beneficiaries whose names, code or own
// telephone contain the trimmed text, letter case aside, or, for an actor holding "parents.voir",
// whose linked parent's CIN or telephone does; "%" and "_" match themselves. The transport filter
// comes before the limit: up to `limit` matching transport students, ordered by nom then prenom.
std::vector<StudentTransport> find_student_transport(db::Session& s, const Actor& actor, const QString& text,
                                                     int limit = 30,
                                                     std::optional<Id> annee_id = std::nullopt);

// The "ACTIF" groups, the student's district's first, then by code. NotFound "ELEVES".
std::vector<models::GroupeTransport> suggest_groups(db::Session& s, Id eleve_id);

// The district's current beneficiaries and the students registered in the group, those without a
// registration here first, then by nom and prenom. NotFound "GROUPES_TRANSPORT".
std::vector<Beneficiary> group_beneficiaries(db::Session& s, Id group_id,
                                             std::optional<Id> annee_id = std::nullopt);

// The students the bulk registration of the group for the year takes, in its order: the group's
// beneficiaries with neither a registration of the year nor another group, less two kinds of
// student. One whose registration of that year was cancelled has left (his beneficiary flag stays
// set): only a registration of his own brings him back. One registered for a later year only was
// prepared for that year, not for the rest of this one. A pupil still riding under a registration
// of an earlier year is a continuing pupil and is taken. NotFound "GROUPES_TRANSPORT".
std::vector<models::Eleve> pending_beneficiaries(db::Session& s, Id group_id, Id annee_id);

// Registers every pending beneficiary of the group (pending_beneficiaries), round trip, through
// enroll_transport; the first refusal stops it and the caller's rollback undoes the whole batch.
// Returns the number registered.
int enroll_beneficiaries(db::Session& s, const Actor& actor, Id group_id, Id annee_id,
                         std::optional<QDate> start = std::nullopt);

// The group's running registrations of the year, ordered by the student's nom then prenom; empty
// for an identifier that names no group.
std::vector<models::InscriptionTransport> group_passengers(db::Session& s, Id group_id,
                                                           std::optional<Id> annee_id = std::nullopt);

// group_passengers with their students, in the same order and one read (the passenger list).
struct PassengerRow {
    models::InscriptionTransport inscription;
    models::Eleve eleve;
};
std::vector<PassengerRow> group_passenger_rows(db::Session& s, Id group_id,
                                               std::optional<Id> annee_id = std::nullopt);

}  // namespace darsova::services::transport
