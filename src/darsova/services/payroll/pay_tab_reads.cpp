/*
 * Reshapes what the two payrolls' ledgers return into the plain lines the pay tabs show. The
 * templates take a Book, which supplies the period, element and settlement types, the person
 * column and the viewing right, so one body serves drivers and staff. Detail readers find the
 * period by person and month, then pass its id to the ledger and the line queries. The named
 * functions below bind a Book and add the salary, which each payroll looks up in its own way.
 */
#include "darsova/services/payroll/pay_tab_reads.h"

#include <map>
#include <string>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/pay_ledger/ledger.h"
#include "darsova/services/staff_pay/pay_months.h"

namespace darsova::services::payroll::reads {

namespace {

namespace dps = services::driver_pay;
namespace sps = services::staff_pay;

// The figures of a summary, its payroll's own extras left out.
PayFigures figures_of(const PayFigures& s) {
    // The copy is made through a PayFigures reference, so a payroll's summary passed here comes
    // back reduced to that type.
    return s;
}

// The person's period of the month, looked up only.
template <class Book>
std::optional<typename Book::Period> find_period(db::Session& s, Id person_id, const QString& mois) {
    // The column name differs between the payrolls and cannot be a bound parameter, so it is
    // joined from the Book's constant; the person and month are bound.
    return db::select_one<typename Book::Period>(
        s, std::string("WHERE ") + Book::person_column + " = ? AND mois = ?", person_id, mois);
}

// The row carries the charged amount before the balance. Both are Total, so swapping them would
// still compile and show the wrong figures.
template <class Advance>
AdvanceLine advance_line(const std::tuple<Advance, Total, Total>& row) {
    const auto& [a, imputed, balance] = row;
    return {a.id, a.date_avance, a.montant, imputed, balance, a.motif, a.statut};
}

// The month's figures, lines and settlements in the order they were recorded (the payment modes
// named once), and every advance.
template <class Book>
PayMonth month_of(db::Session& s, const Actor& actor, Id person_id, const QString& mois) {
    actor.require(QLatin1String(Book::view));
    const pay_ledger::PayLedger<Book> ledger;
    PayMonth out;
    if (const auto p = find_period<Book>(s, person_id, mois)) {
        out.figures = figures_of(ledger.summary(s, p->id));
        for (auto& e : db::select<typename Book::Element>(s, "WHERE periode_id = ? ORDER BY id", p->id))
            out.elements.push_back({e.id, e.type, e.libelle, e.montant});
        const auto settlements =
            db::select<typename Book::Settlement>(s, "WHERE periode_id = ? ORDER BY id", p->id);
        // The modes are fetched together instead of once per settlement. Ids may repeat here,
        // since several settlements can share a mode.
        std::vector<Id> modes;
        for (const auto& r : settlements) modes.push_back(r.mode_paiement_id);
        std::map<Id, QString> labels;
        for (const auto& [id, m] : db::select_by_ids<models::ModePaiement>(s, modes))
            labels.emplace(id, i18n::label(m.libelle_fr, m.libelle_ar));
        for (const auto& r : settlements) {
            // A settlement whose mode is not found stays in the list with an empty label, so the
            // lines still match the recorded settlements.
            const auto label = labels.find(r.mode_paiement_id);
            out.payments.push_back({r.id, r.date_reglement, r.montant,
                                    label == labels.end() ? QString() : label->second, r.reference,
                                    r.exceptionnel, r.statut});
        }
    }
    for (const auto& row : ledger.advances(s, person_id)) out.advances.push_back(advance_line(row));
    return out;
}

}  // namespace

// Each reader demands the payroll's viewing right first.
template <class Book>
std::optional<PayFigures> month_figures(db::Session& s, const Actor& actor, Id person_id,
                                        const QString& mois) {
    actor.require(QLatin1String(Book::view));
    const auto p = find_period<Book>(s, person_id, mois);
    // An empty result tells a month that was not opened from an opened one whose figures are zero.
    if (!p) return std::nullopt;
    return figures_of(pay_ledger::PayLedger<Book>{}.summary(s, p->id));
}

template <class Book>
std::vector<AdvanceLine> advances_to_charge(db::Session& s, const Actor& actor, Id person_id) {
    actor.require(QLatin1String(Book::view));
    std::vector<AdvanceLine> out;
    // Element 2 of the row is the balance: an advance with 3000 left is kept, one at 0.00 is
    // dropped.
    for (const auto& row : pay_ledger::PayLedger<Book>{}.advances(s, person_id))
        if (std::get<2>(row).sign() > 0) out.push_back(advance_line(row));
    return out;
}

// The template bodies live in this source file, so other units, and the function pointers in the
// header, link against these instantiations. Another Book would need its own pair.
template std::optional<PayFigures> month_figures<dps::Book>(db::Session&, const Actor&, Id, const QString&);
template std::optional<PayFigures> month_figures<sps::Book>(db::Session&, const Actor&, Id, const QString&);
template std::vector<AdvanceLine> advances_to_charge<dps::Book>(db::Session&, const Actor&, Id);
template std::vector<AdvanceLine> advances_to_charge<sps::Book>(db::Session&, const Actor&, Id);

PayFigures figures(const dps::DriverPaySummary& s) {
    return figures_of(s);
}

PayFigures figures(const sps::StaffPaySummary& s) {
    return figures_of(s);
}

// ---- Drivers ------------------------------------------------------------------------------------

MonthLines driver_lines(db::Session& s, const Actor& actor, const QString& mois) {
    MonthLines out;
    for (const auto& [driver, sum] : dps::ledger.month_overview(s, actor, mois))
        out.add({driver.id, driver.nom_complet(), figures_of(sum)});
    return out;
}

// month_of runs first because it demands the viewing right; the salary must not be read before
// that.
PayMonth driver_month(db::Session& s, const Actor& actor, Id driver_id, const QString& mois) {
    PayMonth out = month_of<dps::Book>(s, actor, driver_id, mois);
    if (const auto salary = dps::salary_for_month(s, driver_id, mois)) {
        out.salary = salary->salaire_base;
        out.since = salary->date_debut;
    }
    return out;
}

// ---- Salaried staff -----------------------------------------------------------------------------

MonthLines staff_lines(db::Session& s, const Actor& actor, const QString& categorie, const QString& mois) {
    // The overview spans the categories, so the filter comes before add: the totals then cover
    // just the rows listed.
    MonthLines out;
    for (const auto& [person, sum] : sps::ledger.month_overview(s, actor, mois))
        if (person.categorie == categorie) out.add({person.id, person.nom_complet(), figures_of(sum)});
    return out;
}

// The totals are taken before the move, because f refers into line and its figures must not be
// read once line has been moved from.
void MonthLines::add(PayLine line) {
    const auto& f = line.figures;
    totals.add(f.net_du, f.avances, f.paye);
    rows.push_back(std::move(line));
}

PayMonth staff_month(db::Session& s, const Actor& actor, Id staff_id, const QString& mois) {
    PayMonth out = month_of<sps::Book>(s, actor, staff_id, mois);
    // No month is passed, so the salary shown is the one on the person's record, the same for a
    // past month as for the current one.
    out.salary = sps::ledger.person_by_id(s, staff_id).salaire_mensuel;
    return out;
}

}  // namespace darsova::services::payroll::reads
