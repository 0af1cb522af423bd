#pragma once
// The read-only cost view of teacher and driver pay over a list of months: the periods that
// exist for those months, each through its payroll's own summary, the two populations side by
// side with their totals, then together. It opens no period, writes no row and no audit record.
// Which population an actor sees follows the right to see that payroll.
#include <QString>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/money.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::payroll {

// One pay period of one person.
struct StaffLine {
    QString person;      // nom_complet
    QString population;  // "ENSEIGNANT" or "CHAUFFEUR"
    QString mois;
    QString detail;  // teacher: the current computation's pay mode, or empty; driver: "FIXE"
    Money due;       // 0.00 while not computed
    Total advances;
    Total paid;
    QString status;

    Total rest() const;     // due - advances - paid
    Total settled() const;  // paid + advances: what the person has had of the month
};

// The sums of one population, or of both.
struct Totals {
    Total due;
    Total advances;
    Total paid;
    Total rest;
    Total open_advances;  // advances paid out and not yet charged, whatever their month

    // Adds the line's due, advances, paid and rest; open_advances stays.
    void add(const StaffLine& line);
};

struct StaffCostReport {
    std::vector<QString> months;
    std::vector<StaffLine> teachers;
    std::vector<StaffLine> drivers;
    Totals teachers_total;
    Totals drivers_total;
    bool show_teachers = true;
    bool show_drivers = true;

    Totals combined() const;
};

// Teachers with "paie_enseignants.voir", drivers with "paie_chauffeurs.voir" (asked through
// Actor::can); one line per existing period, one not computed yet owing 0 with its state; each
// list by month, then by name in code-point order. Reads only and raises nothing of its own.
StaffCostReport staff_cost(db::Session& s, const Actor& actor, const std::vector<QString>& months);

}  // namespace darsova::services::payroll
