#pragma once
// What the driver and salaried-staff pay tabs show, in one shape for both payrolls: the month's
// people with their figures, one person's month in detail (its lines, settlements and advances,
// the salary it is computed from) and the figures an action's form proposes. Every reader here
// opens nothing: a month not opened yet reads as empty, and only the write of an action opens it.
// The month's list is the exception the payrolls impose (their overview opens the missing months),
// so it demands a write session like the overview it wraps. Each reader demands the payroll's
// viewing right: what may not be seen is not read.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/decimal.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/staff_pay/pay_months.h"

namespace darsova::services::payroll::reads {

using Id = std::int64_t;

// One pay month's figures, as both payrolls' summaries give them.
using PayFigures = pay_ledger::LineMonth;
PayFigures figures(const driver_pay::DriverPaySummary& s);
PayFigures figures(const staff_pay::StaffPaySummary& s);

// One person of the month's list.
struct PayLine {
    Id person_id = 0;
    QString name;  // nom_complet
    PayFigures figures;
};

struct ElementLine {
    Id id = 0;
    QString type;
    QString libelle;
    Money montant;
};
struct PaymentLine {
    Id id = 0;
    QDate date;
    Money montant;
    QString mode;  // the payment mode's label in the interface language
    std::optional<QString> reference;
    bool exceptionnel = false;
    QString statut;
};
struct AdvanceLine {
    Id id = 0;
    QDate date;
    Money montant;
    Total imputed;
    Total balance;  // 0.00 for an advance that is not "VALIDE"
    std::optional<QString> motif;
    QString statut;
};

// One person's month as the detail panel shows it. Without an opened month: no figures, no lines
// and no settlements; the advances (of every month) and the salary are read all the same.
struct PayMonth {
    std::optional<PayFigures> figures;
    std::vector<ElementLine> elements;  // in the order recorded
    std::vector<PaymentLine> payments;  // whatever their status, in the order recorded
    std::vector<AdvanceLine> advances;  // every advance of the person, newest first
    // The salary the month is computed from: a driver's salary in force that month (none when
    // there is none, `since` its start), a staff member's monthly salary (no start).
    std::optional<Money> salary;
    std::optional<QDate> since;
};

// The month's list with its totals line.
struct MonthLines {
    std::vector<PayLine> rows;
    pay_ledger::MonthTotals totals;
    // Appends the row and counts it in the totals.
    void add(PayLine line);
};

// ---- Either payroll (Book: driver_pay::Book or staff_pay::Book) ---------------

// The person's month's figures when it was opened; none otherwise.
template <class Book>
std::optional<PayFigures> month_figures(db::Session& s, const Actor& actor, Id person_id,
                                        const QString& mois);
// The person's advances that still have something to charge, newest first.
template <class Book>
std::vector<AdvanceLine> advances_to_charge(db::Session& s, const Actor& actor, Id person_id);

// ---- Drivers ("paie_chauffeurs.voir") ------------------------------------------------------------

// The month's drivers as driver_pay::ledger.month_overview lists them (which opens the
// missing months of drivers paid that month: write session only).
MonthLines driver_lines(db::Session& s, const Actor& actor, const QString& mois);
PayMonth driver_month(db::Session& s, const Actor& actor, Id driver_id, const QString& mois);
inline constexpr auto driver_figures = &month_figures<driver_pay::Book>;
inline constexpr auto driver_open_advances = &advances_to_charge<driver_pay::Book>;

// ---- Salaried staff ("paie_personnel.voir") ------------------------------------------------------

// The month's people of one category, by surname, from staff_pay::ledger.month_overview (which
// opens the missing months of every category: write session only).
MonthLines staff_lines(db::Session& s, const Actor& actor, const QString& categorie, const QString& mois);
PayMonth staff_month(db::Session& s, const Actor& actor, Id staff_id, const QString& mois);
inline constexpr auto staff_figures = &month_figures<staff_pay::Book>;
inline constexpr auto staff_open_advances = &advances_to_charge<staff_pay::Book>;

}  // namespace darsova::services::payroll::reads
