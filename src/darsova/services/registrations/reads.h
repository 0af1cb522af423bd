#pragma once
// What the registration screens show, read in batches: the years and levels offered in lists, the
// registrations of a year with their active groups, and the steps of the registration wizard (the
// student's open year and level, the subjects with those the student already follows, the groups of
// a subject with their teacher, timetable and room, the recap with each group's net fee). Readers
// only: nothing here writes.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"

namespace darsova::services::registrations::reads {

using Id = std::int64_t;

struct Level {
    Id id = 0;
    QString code;
    QString label;  // in the interface language
};
// The levels in their order (active_only: the active ones only).
std::vector<Level> levels(db::Session& s, bool active_only = false);

// One annual registration of the registrations list.
struct RegistrationRow {
    Id eleve_id = 0;
    QString code, nom, prenom;
    QString level;  // the level's code
    QDate date;
    QStringList groups;  // the active enrolments' group names
    QString status;
};
// The year's annual registrations (of one level when given), newest first (then in the order they
// were made), in three queries whatever their number.
std::vector<RegistrationRow> registration_rows(db::Session& s, Id annee_id, std::optional<Id> niveau_id);

// The student's full name; NotFound when the student is gone.
QString student_name(db::Session& s, Id eleve_id);
// The level of the student's active annual registration of the year, if any.
std::optional<Id> held_level(db::Session& s, Id eleve_id, Id annee_id);

struct SubjectChoice {
    Id id = 0;
    QString name;
    Money fee;          // the level's monthly fee for the subject
    bool held = false;  // the student already follows the subject this year
    // The subject has groups this year at this level and none takes a registration (full or closed).
    bool all_full = false;
    // No group teaches the subject this year at this level.
    bool no_group = false;
};
// The subjects taught at the level, with those the student already follows in the year, and
// whether any of the year's groups at the level can take the student.
std::vector<SubjectChoice> subject_choices(db::Session& s, Id eleve_id, Id annee_id, Id niveau_id);

struct WeeklySession {
    int day = 0;  // 1 = Monday
    QTime start, end;
};
struct GroupOffer {
    Id id = 0;
    QString name, teacher;
    std::vector<WeeklySession> schedule;
    QString room;  // the group's room, else its sessions' rooms (distinct, in character-code order)
    long long capacity = 0, enrolled = 0, available = 0;
    QString status;  // OUVERT, COMPLET or FERME
    Money fee;
};
struct SubjectOffer {
    QString subject;
    std::vector<GroupOffer> groups;
    bool all_full = false;
};
// The groups of the subject for the year and level (registrations::available_groups) with
// their names joined in one query each.
SubjectOffer subject_offer(db::Session& s, Id annee_id, Id niveau_id, Id matiere_id);

struct RecapLine {
    Id group_id = 0;
    QString subject, group, teacher;
    Money fee, reduction, net;
};
struct Recap {
    std::vector<RecapLine> lines;
    Total total;  // the monthly total of the net fees: a sum, which may pass one amount's width
    QString student, year, level;
    Money registration_fee;
};
// The registration as the wizard's last step shows it, the groups in the order given, each with the
// reduction typed for it (none: no reduction).
Recap recap(db::Session& s, Id eleve_id, Id annee_id, Id niveau_id, const std::vector<Id>& group_ids,
            const std::map<Id, Money>& reductions);

}  // namespace darsova::services::registrations::reads
