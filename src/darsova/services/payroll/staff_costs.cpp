#include "darsova/services/payroll/staff_costs.h"

#include <algorithm>
#include <map>

#include "darsova/database/base.h"
#include "darsova/database/models.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/teacher_pay/pay_months.h"

namespace darsova::services::payroll {

namespace {

// "?, ?, ..." for n values (at least one, so that an empty list selects nothing).
std::string placeholders(std::size_t n) {
    std::string out = "?";
    for (std::size_t i = 1; i < n; ++i) out += ", ?";
    return out;
}

template <class Period>
std::vector<Period> periods_of(db::Session& s, const std::vector<QString>& months) {
    if (months.empty()) return {};
    std::vector<db::SqlValue> args;
    for (const auto& m : months) args.push_back(db::to_sql(m));
    return db::select_bound<Period>(
        s, "WHERE mois IN (" + placeholders(months.size()) + ") ORDER BY mois, id", args);
}

// Names by code point (UTF-8 bytes compare in code-point order), no locale collation.
void sort_lines(std::vector<StaffLine>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const StaffLine& a, const StaffLine& b) {
        if (a.mois != b.mois) return a.mois < b.mois;
        return a.person.toUtf8() < b.person.toUtf8();
    });
}

template <class Person>
QString name_of(db::Session& s, std::map<std::int64_t, QString>& names, std::int64_t id) {
    auto it = names.find(id);
    if (it == names.end()) it = names.emplace(id, db::get<Person>(s, id).nom_complet()).first;
    return it->second;
}

Total cents(db::Session& s, const char* sql) {
    return Total::of(Decimal::from_mantissa(s.scalar<long long>(sql).value_or(0), 2));
}

}  // namespace

Total StaffLine::rest() const {
    return Total(due) - advances - paid;
}

void Totals::add(const StaffLine& line) {
    due += line.due;
    advances += line.advances;
    paid += line.paid;
    rest += line.rest();
}

Totals StaffCostReport::combined() const {
    Totals t;
    t.due = teachers_total.due + drivers_total.due;
    t.advances = teachers_total.advances + drivers_total.advances;
    t.paid = teachers_total.paid + drivers_total.paid;
    t.rest = teachers_total.rest + drivers_total.rest;
    t.open_advances = teachers_total.open_advances + drivers_total.open_advances;
    return t;
}

StaffCostReport staff_cost(db::Session& s, const Actor& actor, const std::vector<QString>& months) {
    StaffCostReport r;
    r.months = months;
    r.show_teachers = actor.can(perm::PAIE_ENSEIGNANTS_VOIR);
    r.show_drivers = actor.can(perm::PAIE_CHAUFFEURS_VOIR);
    // Every existing month makes a line, one not computed yet too (0 owed so far, its state
    // "NON_CALCULEE"): the view shows who is still to compute, not only what is owed.
    if (r.show_teachers) {
        std::map<std::int64_t, QString> names;
        for (const auto& p : periods_of<models::PeriodeRemunerationEnseignant>(s, months)) {
            const auto sum = teacher_pay::ledger.summary(s, p.id);
            StaffLine line{name_of<models::Enseignant>(s, names, p.enseignant_id),
                           QStringLiteral("ENSEIGNANT"),
                           p.mois,
                           sum.mode.value_or(QString()),
                           sum.calcule.value_or(Money()),
                           sum.avances,
                           sum.paye,
                           sum.statut};
            r.teachers_total.add(line);
            r.teachers.push_back(std::move(line));
        }
        // A teacher's advance is charged whole to one month: open exactly while it has none.
        r.teachers_total.open_advances =
            cents(s,
                  "SELECT SUM(CAST(ROUND(montant * 100) AS INTEGER)) FROM \"AVANCES_ENSEIGNANTS\" "
                  "WHERE statut = 'VALIDE' AND periode_imputation_id IS NULL");
    }
    if (r.show_drivers) {
        std::map<std::int64_t, QString> names;
        for (const auto& p : periods_of<models::PeriodePaieChauffeur>(s, months)) {
            const auto sum = driver_pay::ledger.summary(s, p.id);
            StaffLine line{name_of<models::Chauffeur>(s, names, p.chauffeur_id),
                           QStringLiteral("CHAUFFEUR"),
                           p.mois,
                           QStringLiteral("FIXE"),
                           sum.net_du.value_or(Money()),
                           sum.avances,
                           sum.paye,
                           sum.statut};
            r.drivers_total.add(line);
            r.drivers.push_back(std::move(line));
        }
        // A driver's advance is charged in parts: what stays open is each valid advance's balance,
        // summed in cents in one statement.
        r.drivers_total.open_advances = cents(
            s,
            "SELECT SUM(CAST(ROUND(a.montant * 100) AS INTEGER) - COALESCE((SELECT SUM(CAST(ROUND(i.montant "
            "* 100) AS INTEGER)) FROM \"IMPUTATIONS_AVANCES_CHAUFFEURS\" i WHERE i.avance_id = a.id), 0)) "
            "FROM \"AVANCES_CHAUFFEURS\" a WHERE a.statut = 'VALIDE'");
    }
    sort_lines(r.teachers);
    sort_lines(r.drivers);
    return r;
}

}  // namespace darsova::services::payroll
