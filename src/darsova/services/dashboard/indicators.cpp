/*
 * Computes the dashboard's indicators through read-only queries and returns them as a keyed list,
 * with the absence threshold, the centre name and the school year's label beside it. The day gives
 * the month's bounds for the monthly figures, while the year id narrows registrations, groups and
 * dues and sets the window for parent alerts. Sums made in SQL come back as whole cents and are
 * turned into decimal totals here. The month's receipts and expenses are the caller's and pass
 * through unchanged.
 */
#include "darsova/services/dashboard/indicators.h"

#include <string>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/services/attendance/history.h"
#include "darsova/services/common.h"
#include "darsova/services/pedagogy/timetable.h"
#include "darsova/services/settings/settings.h"

namespace darsova::services::dashboard {

namespace {

// Amounts are summed in whole cents, so no binary fraction of the stored numbers reaches a total.
std::string cents(const char* column) {
    // ROUND must come before CAST, which truncates: 0.29 * 100 is 28.999999999999996 in binary and
    // would become 28 instead of 29. The argument is pasted into the SQL text, so it has to be a
    // fixed column expression.
    return std::string("CAST(ROUND(") + column + " * 100) AS INTEGER)";
}

// The inverse of cents(): 12345 becomes 123.45.
Total from_cents(long long c) {
    return Total::of(Decimal::from_mantissa(c, 2));
}

struct Year {
    QString label;
    QDate start, end;
};

// Empty both when no year is given and when the id matches no row; read_indicators then falls back
// to a window of recent days and an empty label.
std::optional<Year> school_year(db::Session& s, std::optional<Id> year_id) {
    if (!year_id || *year_id == 0) return std::nullopt;
    std::optional<Year> out;
    s.each(
        "SELECT libelle, date_debut, date_fin FROM \"ANNEES_SCOLAIRES\" WHERE id = ?",
        [&](const db::Statement& st) {
            out = Year{st.column_text(0), st.get<QDate>(1), st.get<QDate>(2)};
        },
        *year_id);
    return out;
}

}  // namespace

// With 100 due, 100 settled is Paid, 40 is Partial and 0 is Unpaid. A net due of zero or less is
// never Paid: it is Partial once something has been settled, otherwise Unpaid.
PayClass pay_class(const Money& net_due, const Total& settled) {
    if (net_due.sign() > 0 && settled >= net_due) return PayClass::Paid;
    if (settled.sign() > 0) return PayClass::Partial;
    return PayClass::Unpaid;
}

Indicators read_indicators(db::Session& s, std::optional<Id> year_id, const QDate& today,
                           const Total& receipts_month, const Total& expenses_month) {
    // Without a year, registrations stay at 0, whereas groups and dues are counted over all years.
    const bool by_year = year_id && *year_id != 0;
    const Id year = by_year ? *year_id : 0;
    const QString mois = common::month_key(today);
    const auto [first, last] = common::month_bounds(mois);
    Indicators out;
    Kpis& k = out.kpis;

    long long registered = 0;
    if (by_year)
        registered = s.scalar<long long>(
                          "SELECT COUNT(DISTINCT eleve_id) FROM \"INSCRIPTIONS_ANNUELLES\" "
                          "WHERE annee_id = ? AND statut = 'ACTIVE'",
                          year)
                         .value_or(0);

    // The plain counts of the day and the month, in one statement.
    long long counts[10] = {};
    // The numbered parameters are shared between sub-selects: ?1 and ?2 bound the month, ?3 is
    // today, ?4 is thirty days later and ?5 is the month key. BETWEEN includes both ends, so a
    // permit is never counted twice: on 10 March, one that ended on 9 March is expired, while
    // those ending from 10 March to 9 April are expiring.
    s.each(
        "SELECT "
        "(SELECT COUNT(*) FROM \"INSCRIPTIONS_ANNUELLES\" WHERE date_inscription BETWEEN ?1 AND ?2), "
        "(SELECT COUNT(*) FROM \"ENSEIGNANTS\" WHERE statut = 'ACTIF'), "
        "(SELECT COUNT(DISTINCT eleve_id) FROM \"INSCRIPTIONS_TRANSPORT\" WHERE statut = 'ACTIVE'), "
        "(SELECT COUNT(*) FROM \"VEHICULES\" WHERE statut = 'ACTIF'), "
        "(SELECT COUNT(*) FROM \"GROUPES_TRANSPORT\" WHERE statut = 'ACTIF'), "
        "(SELECT COUNT(*) FROM \"CHAUFFEURS\" WHERE statut = 'ACTIF'), "
        "(SELECT COUNT(*) FROM \"PERMIS_CONDUIRE\" p JOIN \"CHAUFFEURS\" c ON c.id = p.chauffeur_id "
        " WHERE p.actif = 1 AND c.statut <> 'ARCHIVE' AND p.date_expiration < ?3), "
        "(SELECT COUNT(*) FROM \"PERMIS_CONDUIRE\" p JOIN \"CHAUFFEURS\" c ON c.id = p.chauffeur_id "
        " WHERE p.actif = 1 AND c.statut <> 'ARCHIVE' AND p.date_expiration BETWEEN ?3 AND ?4), "
        "(SELECT COUNT(*) FROM \"ABSENCES_ENSEIGNANTS\" WHERE date_absence BETWEEN ?1 AND ?2), "
        "(SELECT COALESCE(SUM(" +
            cents("montant_calcule") +
            "), 0) FROM \"CALCULS_REMUNERATION_ENSEIGNANTS\" WHERE courant = 1 AND periode_id IN "
            " (SELECT id FROM \"PERIODES_REMUNERATION_ENSEIGNANTS\" WHERE mois = ?5))",
        [&](const db::Statement& st) {
            // Columns are read by position, so a sub-select added or moved above also changes the
            // array size, this bound and the unpacking below. The tenth value is a sum in cents,
            // not a count.
            for (int i = 0; i < 10; ++i) counts[i] = st.column_int64(i);
        },
        first, last, today, today.addDays(30), mois);
    const long long new_registrations = counts[0], teachers = counts[1], transport_students = counts[2],
                    vehicles = counts[3], transport_groups = counts[4], drivers = counts[5],
                    expired = counts[6], expiring = counts[7], teacher_absences = counts[8];
    const Total payroll_teachers = from_cents(counts[9]);

    // Groups in force and those whose active enrolments reach their capacity, enrolments counted
    // once per group in a grouped sub-select.
    long long groups = 0, groups_full = 0;
    // The comparison yields 1 or 0, so its SUM counts full groups: 12 enrolments for a capacity of
    // 12 is full, 11 is not. The LEFT JOIN keeps groups with no enrolment, and the outer COALESCE
    // covers the case of no group at all, where SUM is null.
    const std::string groups_sql =
        "SELECT COUNT(*), COALESCE(SUM(COALESCE(n.c, 0) >= g.capacite_maximale), 0) "
        "FROM \"GROUPES_SCOLAIRES\" g LEFT JOIN (SELECT groupe_id, COUNT(*) AS c "
        "FROM \"INSCRIPTIONS_GROUPES\" WHERE statut = 'ACTIVE' GROUP BY groupe_id) n "
        "ON n.groupe_id = g.id WHERE g.statut_admin = 'ACTIF'";
    const auto take_groups = [&](const db::Statement& st) {
        groups = st.column_int64(0);
        groups_full = st.column_int64(1);
    };
    // The query ends inside its WHERE clause so that the year condition can be appended.
    if (by_year)
        s.each(groups_sql + " AND g.annee_id = ?", take_groups, year);
    else
        s.each(groups_sql, take_groups);

    // The month's driver pay periods with what was settled of each, in one statement.
    Total payroll_drivers;
    long long paid = 0, partial = 0, unpaid = 0;
    // Settlements are summed in a sub-select rather than joined, so a period settled in several
    // payments stays one row and its net due is added once.
    s.each(
        "SELECT p.net_du, (SELECT COALESCE(SUM(" + cents("r.montant") +
            "), 0) FROM \"REGLEMENTS_CHAUFFEURS\" r WHERE r.periode_id = p.id AND r.statut = 'VALIDE') "
            "FROM \"PERIODES_PAIE_CHAUFFEURS\" p WHERE p.mois = ? ORDER BY p.id",
        [&](const db::Statement& st) {
            // A null net due adds nothing to the payroll total, but the period is still
            // classified, so each period of the month lands in exactly one of the three counts.
            const bool computed = !st.is_null(0);
            const Money net = computed ? Money::of(db::money_at(st, 0)) : Money();
            if (computed) payroll_drivers += net;
            switch (pay_class(net, from_cents(st.column_int64(1)))) {
                case PayClass::Paid:
                    ++paid;
                    break;
                case PayClass::Partial:
                    ++partial;
                    break;
                case PayClass::Unpaid:
                    ++unpaid;
                    break;
            }
        },
        mois);

    long long present = 0, absent = 0;
    // These are attendance rows, not distinct people. RETARD counts as present and JUSTIFIE as
    // absent; a row with any other status enters neither figure.
    s.each(
        "SELECT p.statut, COUNT(*) FROM \"PRESENCES\" p JOIN \"SEANCES_REALISEES\" r "
        "ON r.id = p.seance_realisee_id WHERE r.date_seance = ? GROUP BY p.statut",
        [&](const db::Statement& st) {
            const QString status = st.column_text(0);
            if (status == status::PRESENT || status == status::RETARD)
                present += st.column_int64(1);
            else if (status == status::ABSENT || status == status::JUSTIFIE)
                absent += st.column_int64(1);
        },
        today);

    const long long absences_month = attendance::absence_total(s, first, last);

    // Returned as well as used for the count below, so the alert text quotes the same threshold
    // that selected the parents' alerts.
    out.threshold = settings::absence_threshold(s);
    const auto found = school_year(s, year_id);
    out.year_found = found.has_value();
    // A known year uses its own dates, even when its end is still ahead. Otherwise the window is
    // the 365 days up to today: 2024-06-30 gives 2023-07-01 to 2024-06-30.
    const QDate window_start = found ? found->start : today.addDays(-365);
    const QDate window_end = found ? found->end : today;
    const long long parent_alerts =
        attendance::parent_alert_count(s, out.threshold, window_start, window_end);
    out.centre_name = settings::get(s, QStringLiteral("centre.nom"));
    out.year_label = found ? found->label : QString();

    // What finance::total_outstanding gives, read from the narrow covering partial index
    // of the unpaid dues by year (migration 0013) rather than from the dues' rows: the first screen
    // of the day waits for it, often on a database not yet in memory.
    Total outstanding;
    long long late_count = 0;
    // INDEXED BY makes SQLite reject the statement if that index is missing or cannot serve it, so
    // the WHERE conditions must stay in step with the index's own. A due of 150.00 with 50.25 paid
    // adds 15000 - 5025 = 9975 cents. The CASE has no ELSE, so COUNT skips dues whose limit is
    // today or later.
    const std::string owed_sql =
        "SELECT COALESCE(SUM(" + cents("montant_net") + " - " + cents("montant_paye") +
        "), 0), COUNT(CASE WHEN date_limite < ? THEN 1 END) FROM \"ECHEANCES\" INDEXED BY "
        "ix_echeances_impayees_annee WHERE annulee = 0 AND montant_paye < montant_net";
    const auto take_owed = [&](const db::Statement& st) {
        outstanding = from_cents(st.column_int64(0));
        late_count = st.column_int64(1);
    };
    // Placeholders bind from left to right: today belongs to the CASE in the select list, and the
    // year to the condition appended at the end.
    if (by_year)
        s.each(owed_sql + " AND annee_id = ?", take_owed, today, year);
    else
        s.each(owed_sql, take_owed, today);
    const long long sessions_today = static_cast<long long>(pedagogy::sessions_on(s, today).size());

    // The keys are looked up as plain strings by dashboard_alerts and DashboardData::kpi, so
    // renaming one here without its readers raises no error and silently drops the figure or its
    // alert.
    k = {{QStringLiteral("students_registered"), registered},
         {QStringLiteral("new_registrations"), new_registrations},
         {QStringLiteral("groups"), groups},
         {QStringLiteral("groups_full"), groups_full},
         {QStringLiteral("teachers"), teachers},
         {QStringLiteral("transport_students"), transport_students},
         {QStringLiteral("vehicles"), vehicles},
         {QStringLiteral("transport_groups"), transport_groups},
         {QStringLiteral("drivers_active"), drivers},
         {QStringLiteral("permits_expired"), expired},
         {QStringLiteral("permits_expiring"), expiring},
         {QStringLiteral("payroll_teachers"), payroll_teachers},
         {QStringLiteral("payroll_drivers"), payroll_drivers},
         {QStringLiteral("drivers_paid"), paid},
         {QStringLiteral("drivers_partial"), partial},
         {QStringLiteral("drivers_unpaid"), unpaid},
         {QStringLiteral("sessions_today"), sessions_today},
         {QStringLiteral("present_today"), present},
         {QStringLiteral("absent_today"), absent},
         {QStringLiteral("absences_month"), absences_month},
         {QStringLiteral("teacher_absences_month"), teacher_absences},
         {QStringLiteral("parent_alerts"), parent_alerts},
         {QStringLiteral("receipts_month"), receipts_month},
         {QStringLiteral("expenses_month"), expenses_month},
         {QStringLiteral("outstanding"), outstanding},
         {QStringLiteral("late_count"), late_count}};
    return out;
}

}  // namespace darsova::services::dashboard
