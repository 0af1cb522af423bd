#include "darsova/reports/receipt_data.h"

#include <map>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/finance_reports.h"

namespace darsova::reports::receipt_data {

namespace {

namespace m = models;

template <class Person>
QString person_text(const Person& p) {
    return i18n::is_rtl() ? p.code + QLatin1Char(' ') + p.nom_complet()
                          : p.nom_complet() + QLatin1Char(' ') + p.code;
}

}  // namespace

Receipt load(db::Session& s, std::int64_t payment_id) {
    Receipt r;
    r.payment = db::get<m::Paiement>(s, payment_id);
    const auto& p = r.payment;

    if (p.eleve_id) r.payer = person_text(db::get<m::Eleve>(s, *p.eleve_id));
    if (p.parent_id) {
        const QString extra = person_text(db::get<m::Parent>(s, *p.parent_id));
        r.payer = r.payer.isEmpty() ? extra : r.payer + QStringLiteral(" \u2014 ") + extra;
    }
    const auto mode = db::get<m::ModePaiement>(s, p.mode_paiement_id);
    r.mode = i18n::label(mode.libelle_fr, mode.libelle_ar);
    if (const auto cashier = db::find<m::Utilisateur>(s, p.utilisateur_id)) r.cashier = cashier->nom_complet;

    // A receipt has a handful of allocations, often for the same child: each student is read once.
    std::map<std::int64_t, QString> students;
    for (const auto& a : db::select<m::AffectationPaiement>(s, " WHERE paiement_id = ? ORDER BY id", p.id)) {
        const auto due = db::get<m::Echeance>(s, a.echeance_id);
        auto it = students.find(due.eleve_id);
        if (it == students.end())
            it = students.emplace(due.eleve_id, db::get<m::Eleve>(s, due.eleve_id).nom_complet()).first;
        r.lines.push_back(
            {it->second, due.mois, due.categorie, finance_reports::echeance_label(s, due), a.montant});
    }
    return r;
}

}  // namespace darsova::reports::receipt_data
