#pragma once
// What the teachers' pay screen shows, read without opening anything: a teacher's month as it
// stands (its computation, percentage lines, settlements and advances, each with the names it
// shows read once per kind), the advances still to charge, the hours waiting for validation with
// their group and the groups a convention may give rates to.
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/teacher_pay/pay_months.h"

namespace darsova::services::teacher_pay::reads {

using Id = std::int64_t;

// The month's teachers with their summaries, as teacher_pay::ledger.month_overview lists them
// (which opens the missing months of teachers with a convention: write session only), and the
// totals line: the computed amounts and what was given to them.
struct MonthList {
    std::vector<std::pair<models::Enseignant, teacher_pay::TeacherPaySummary>> rows;
    pay_ledger::MonthTotals totals;
};
MonthList month_list(db::Session& s, const Actor& actor, const QString& mois);

// The teacher's pay month of `mois` when it was opened; none otherwise (nothing is opened).
std::optional<models::PeriodeRemunerationEnseignant> find_period(db::Session& s, Id teacher_id,
                                                                 const QString& mois);

struct PercentageRow {
    models::DetailPourcentageEnseignant line;
    QString student;  // full name; empty for a student no longer stored
    QString group;    // display name; empty for a group no longer stored
};
struct SettlementRow {
    models::ReglementEnseignant settlement;
    std::optional<models::ModePaiement> mode;
};
struct AdvanceRow {
    models::AvanceEnseignant advance;
    std::optional<QString> imputed_month;  // the month it is charged to; none when not charged yet
};

// A teacher's month as the pay screen shows it. Without an opened month: no computation, no
// lines, no settlements; the convention and the valid advances are read all the same.
struct MonthDetail {
    std::optional<models::PeriodeRemunerationEnseignant> period;
    std::optional<models::ConventionRemunerationEnseignant> convention;
    std::optional<models::CalculRemunerationEnseignant> calc;
    std::vector<PercentageRow> lines;
    std::vector<SettlementRow> settlements;
    std::vector<AdvanceRow> advances;  // every valid advance of the teacher
};

// A fixed number of statements whatever the rows.
MonthDetail month_detail(db::Session& s, Id teacher_id, const QString& mois);

// Whether the convention governing `mois` is hourly.
bool hourly_in(db::Session& s, Id teacher_id, const QString& mois);

// The teacher's valid advances not charged to a month yet, in stored order.
std::vector<models::AvanceEnseignant> open_advances(db::Session& s, Id teacher_id);

struct PendingHour {
    models::SeanceRealisee occurrence;
    QString group;  // display name; empty when its slot or group is no longer stored
};
// The held sessions of the month awaiting validation, as the pay services list them, with their
// group's name.
std::vector<PendingHour> pending_hours(db::Session& s, Id teacher_id, const QString& mois);

// The teacher's groups whose administrative status is "ACTIF".
std::vector<models::GroupeScolaire> active_groups(db::Session& s, Id teacher_id);

}  // namespace darsova::services::teacher_pay::reads
