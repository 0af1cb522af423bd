#pragma once
// What the printed registration form shows of a student's registration for a school year: the
// annual registration with its year and level, and the active group enrolments it holds, each
// with its subject and its fee, in a fixed number of statements whatever the number of groups.
// Readers only: nothing here writes.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"

namespace darsova::services::registrations::reads {

using Id = std::int64_t;

struct FormGroup {
    QString subject;  // in the interface language; empty when the group or its subject is gone
    QString group;    // the name the group had at enrolment
    QDate start;
    Money fee, reduction;  // monthly, as frozen at enrolment
};
struct RegistrationForm {
    // The student's annual registration of the year: its date, its year's label and registration
    // fee, its level in the interface language. All none or empty without one.
    std::optional<QDate> date;
    QString year, level;
    std::optional<Money> registration_fee;
    // The active enrolments of that registration, or every active one of the student without it,
    // in the order student_enrollments gives them.
    std::vector<FormGroup> groups;
    Total total;  // the monthly total of the net fees: a sum, which may pass one amount's width
};
// No year (or 0): no annual registration, every active enrolment.
RegistrationForm registration_form(db::Session& s, Id eleve_id, std::optional<Id> annee_id);

}  // namespace darsova::services::registrations::reads
