#include "darsova/services/payroll/staff_costs.h"

#include <QByteArray>
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "darsova/database/base.h"
#include "darsova/database/models.h"
#include "darsova/foundation/errors.h"
#include "darsova/services/common.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/teacher_pay/pay_months.h"

namespace darsova::services::payroll {

namespace {

// The months asked, each once and in order; a text that is no month key holds no pay month.
std::set<QString> month_keys(const std::vector<QString>& months) {
    std::set<QString> out;
    for (const QString& m : months) {
        try {
            out.insert(common::require_month_key(m));
        } catch (const BusinessError&) {
            // listed by no pay month, as a month the database never stored
        }
    }
    return out;
}

// Names by code point (UTF-8 bytes compare in code-point order), no locale collation. Each name
// is encoded once: encoding both names in every comparison was most of the sort of a year's
// thousands of lines.
void sort_lines(std::vector<StaffLine>& lines) {
    std::vector<std::pair<QByteArray, std::size_t>> keys;
    keys.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) keys.emplace_back(lines[i].person.toUtf8(), i);
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        const QString& ma = lines[a.second].mois;
        const QString& mb = lines[b.second].mois;
        if (ma != mb) return ma < mb;
        return a.first < b.first;
    });
    std::vector<StaffLine> sorted;
    sorted.reserve(lines.size());
    for (const auto& key : keys) sorted.push_back(std::move(lines[key.second]));
    lines = std::move(sorted);
}

// Every person's full name, archived ones too (their past months stay listed), in one read.
template <class Person>
std::map<std::int64_t, QString> names_of(db::Session& s) {
    std::map<std::int64_t, QString> names;
    for (const auto& p : db::select<Person>(s, "")) names.emplace(p.id, p.nom_complet());
    return names;
}

Total cents(db::Session& s, const char* sql) {
    return Total::of(Decimal::from_mantissa(s.scalar<long long>(sql).value_or(0), 2));
}

}  // namespace

Total StaffLine::rest() const {
    return Total(due) - advances - paid;
}

Total StaffLine::settled() const {
    return paid + advances;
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
    // The pay months of each month asked, with their summaries, in a fixed number of statements, as
    // the pay tab reads its month: one summary read per pay month cost several statements each, for
    // the thousands of pay months a large centre's year holds.
    const std::set<QString> keys = month_keys(months);
    // Every existing month makes a line, one not computed yet too (0 owed so far, its state
    // "NON_CALCULEE"): the view shows who is still to compute, not only what is owed.
    if (r.show_teachers) {
        const auto names = names_of<models::Enseignant>(s);
        for (const QString& mois : keys)
            for (const auto& [p, sum] : teacher_pay::ledger.month_summaries(s, actor, mois)) {
                StaffLine line{names.at(p.enseignant_id),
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
        const auto names = names_of<models::Chauffeur>(s);
        for (const QString& mois : keys)
            for (const auto& [p, sum] : driver_pay::ledger.month_summaries(s, actor, mois)) {
                StaffLine line{names.at(p.chauffeur_id),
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
