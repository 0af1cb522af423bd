#include "darsova/services/teacher_pay/computation.h"

#include <map>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "darsova/services/teacher_pay/pay_months.h"

namespace darsova::services::teacher_pay {

using models::CalculRemunerationEnseignant;
using models::PeriodeRemunerationEnseignant;

namespace {

const QString kPeriods = QStringLiteral("PERIODES_REMUNERATION_ENSEIGNANTS");

// The due's columns, qualified by the alias e, in the order read_row expects.
std::string due_columns() {
    std::string out;
    db::detail::for_each_column<models::Echeance>([&](const auto& c) {
        if (!out.empty()) out += ", ";
        out += "e.\"";
        out += c.name;
        out += '"';
    });
    return out;
}

}  // namespace

std::optional<Id> teacher_of_group_on(db::Session& s, Id group_id, const QDate& day) {
    return pedagogy::teacher_on(s, group_id, day);
}

namespace {

// The month's tuition dues ("SCOLARITE", not cancelled) of the groups the teacher held on the
// first day, read in one query, each with the rate that applies to it. No order.
std::vector<PercentageLine> _percentage_lines(db::Session& s, Id teacher_id,
                                              const models::ConventionRemunerationEnseignant& conv,
                                              const QString& mois) {
    const QDate first = common::month_bounds(mois).first;
    std::map<Id, Decimal> group_rates;
    for (const auto& g : group_rates_of(s, conv.id)) group_rates[g.groupe_id] = g.taux_pourcentage;
    const Decimal general = conv.taux_pourcentage.value_or(Decimal(0));

    // One query for the whole base: the groups the teacher held on the first day are decided
    // inside it, once per group, and their dues are then reached through their registrations;
    // never a query per group, student or due. MATERIALIZED and CROSS JOIN keep that order: left
    // to itself the planner starts from the month's dues and decides the teacher once per due. The
    // unary plus keeps the (month, category) index off the dues: each registration's few dues are
    // reached through their registration, not by walking the whole month's dues for each one.
    static const std::string sql =
        "WITH held(groupe_id) AS MATERIALIZED (SELECT g0.id FROM GROUPES_SCOLAIRES g0 WHERE " +
        pedagogy::teacher_on_sql("g0.id", "?1") + " = ?2) SELECT " + due_columns() +
        ", ig.eleve_id, ig.groupe_id FROM held CROSS JOIN INSCRIPTIONS_GROUPES ig ON ig.groupe_id = "
        "held.groupe_id "
        "CROSS JOIN ECHEANCES e ON e.inscription_groupe_id = ig.id WHERE +e.categorie = 'SCOLARITE' AND "
        "+e.mois = ?3 "
        "AND e.annulee = 0";
    std::vector<PercentageLine> lines;
    s.each(
        sql,
        [&](const db::Statement& st) {
            PercentageLine line;
            line.due = db::read_row<models::Echeance>(st);
            const int n = st.column_count();
            line.eleve_id = st.column_int64(n - 2);
            line.groupe_id = st.column_int64(n - 1);
            line.amount = line.due.montant_net;
            const auto own = group_rates.find(line.groupe_id);
            line.rate = own != group_rates.end() ? own->second : general;
            lines.push_back(std::move(line));
        },
        first, teacher_id, mois);
    return lines;
}

}  // namespace

TeacherPayDraft Book::draft(db::Session& s, const PeriodeRemunerationEnseignant& p) {
    const auto conv = convention_for_month(s, p.enseignant_id, p.mois);
    if (!conv) throw BusinessError(QStringLiteral("errors.no_convention_for_month"), {{"month", p.mois}});

    TeacherPayDraft out;
    auto& calc = out.calc;
    calc.periode_id = p.id;
    calc.mode = conv->mode;
    models::SnapshotCalculEnseignant snap;
    snap.mode = conv->mode;
    snap.convention_id = conv->id;
    Total mode_amount;

    if (conv->mode == pay_mode::POURCENTAGE) {
        Total base;
        for (const auto& line : _percentage_lines(s, p.enseignant_id, *conv, p.mois)) {
            // Each share rounded to the cent, halves away from zero, before it is added.
            const Money share = Money::of(line.amount.decimal() * line.rate / Decimal(100));
            base += line.amount;
            mode_amount += share;
            models::DetailPourcentageEnseignant d;
            d.echeance_id = line.due.id;
            d.eleve_id = line.eleve_id;
            d.groupe_id = line.groupe_id;
            d.montant_encaisse = line.amount;
            d.taux = line.rate;
            d.montant_remuneration = share;
            d.regularisation = line.regularisation;
            out.details.push_back(d);
        }
        calc.assiette = Money::of(base);
        calc.taux_ou_tarif = conv->taux_pourcentage;
        snap.taux = conv->taux_pourcentage;
    } else if (conv->mode == pay_mode::HEURE) {
        const long long minutes =
            s.scalar<long long>(
                 "SELECT SUM(minutes) FROM HEURES_ENSEIGNEES_VALIDEES WHERE enseignant_id = ? AND "
                 "mois = ?",
                 p.enseignant_id, p.mois)
                .value_or(0);
        const Decimal hours = Decimal(minutes) / Decimal(60);  // 28 significant digits, unrounded
        const Money rate = conv->tarif_horaire.value_or(Money());
        calc.heures = hours.quantize(2);
        // Kept whole in the rate column even beyond its declared width (hourly rates in XOF).
        calc.taux_ou_tarif = rate.decimal();
        mode_amount = Total::of(hours * rate.decimal());
        snap.tarif_horaire = rate;
        snap.minutes = minutes;
    } else {
        const auto salary = salary_for_month(s, p.enseignant_id, p.mois);
        if (!salary) throw BusinessError(QStringLiteral("errors.no_salary_for_month"), {{"month", p.mois}});
        mode_amount = salary->salaire_mensuel;
        snap.salaire_id = salary->id;
        snap.salaire = salary->salaire_mensuel;
        snap.nature = salary->nature;
    }

    out.net = mode_amount + p.primes + p.indemnites - p.retenues;
    // The mode's amount and the net are stored as amounts: refused as too large, as any amount,
    // when their column would not hold them.
    snap.montant_mode = Money::of(mode_amount);
    snap.primes = p.primes;
    snap.indemnites = p.indemnites;
    snap.retenues = p.retenues;
    calc.montant_calcule = Money::of(out.net);
    calc.snapshot_json = snap.to_json();
    return out;
}

CalculRemunerationEnseignant Book::freeze(db::Session& s, const Actor& actor,
                                          PeriodeRemunerationEnseignant& p, TeacherPayDraft&& d) {
    invalidate_computation(s, p);
    auto& calc = d.calc;
    calc.courant = true;
    calc.utilisateur_id = actor.id;
    db::insert(s, calc);
    for (auto& line : d.details) {
        line.calcul_id = calc.id;
        db::insert(s, line);
    }
    p.statut = status::CALCULEE;
    db::update(s, p);

    Json audit_details = Json::object();
    audit_details["mois"] = p.mois;
    audit_details["mode"] = calc.mode;
    audit_details["montant"] = calc.montant_calcule;
    security::audit(s, actor, QStringLiteral("CALCUL_REMUNERATION"), kPeriods, p.id, audit_details);
    return calc;
}

std::vector<models::DetailPourcentageEnseignant> percentage_details(db::Session& s, Id period_id) {
    const auto calc = current_calc(s, period_id);
    if (!calc) return {};
    return db::select<models::DetailPourcentageEnseignant>(s, "WHERE calcul_id = ? ORDER BY id", calc->id);
}

}  // namespace darsova::services::teacher_pay
