/*
 * Builds a receipt by loading the payment first, then following the identifiers it holds to its
 * payer, mode and cashier, and last its allocations through one joined query. Names and labels are
 * put in the current language as they are read, so the result has to be read again after a change
 * of language.
 */
#include "darsova/services/finance/receipt_reads.h"

#include "darsova/database/base.h"
#include "darsova/database/models/admin.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/i18n/translation.h"

namespace darsova::services::finance::reads {

namespace {

namespace m = models;

// Works for students and parents alike, since it needs only a code and nom_complet().
template <class Person>
QString person_text(const Person& p) {
    return i18n::is_rtl() ? p.code + QLatin1Char(' ') + p.nom_complet()
                          : p.nom_complet() + QLatin1Char(' ') + p.code;
}

// Each allocation with its due, the due's student and, for a due billed by an enrolment, the
// subject of the enrolment's group: one row per allocation, in allocation order.
std::vector<ReceiptLine> lines_of(db::Session& s, std::int64_t payment_id) {
    std::vector<ReceiptLine> out;
    m::Eleve student;  // for the one rule of a full name
    s.each(
        "SELECT a.montant, d.mois, d.categorie, d.libelle, e.nom, e.prenom, m.id, m.libelle_fr, m.libelle_ar "
        "FROM \"AFFECTATIONS_PAIEMENTS\" a "
        "JOIN \"ECHEANCES\" d ON d.id = a.echeance_id "
        "JOIN \"ELEVES\" e ON e.id = d.eleve_id "
        "LEFT JOIN \"INSCRIPTIONS_GROUPES\" ig ON ig.id = d.inscription_groupe_id "
        "LEFT JOIN \"GROUPES_SCOLAIRES\" g ON g.id = ig.groupe_id "
        "LEFT JOIN \"MATIERES\" m ON m.id = g.matiere_id "
        "WHERE a.paiement_id = ? ORDER BY a.id",
        [&](const db::Statement& st) {
            // The same student object serves every row, so both name parts must be overwritten
            // before nom_complet() is called below.
            student.nom = st.column_text(4);
            student.prenom = st.column_text(5);
            ReceiptLine line;
            line.amount = Money::of(db::money_at(st, 0));
            line.mois = st.column_text(1);
            line.categorie = st.column_text(2);
            // Column 6 is the subject's id, null as soon as one of the three left joins finds
            // nothing; the due's own libelle is then used.
            line.label =
                st.is_null(6) ? st.column_text(3) : i18n::label(st.column_text(7), st.column_text(8));
            line.student = student.nom_complet();
            out.push_back(std::move(line));
        },
        payment_id);
    return out;
}

}  // namespace

Receipt receipt(db::Session& s, std::int64_t payment_id) {
    Receipt r;
    r.payment = db::get<m::Paiement>(s, payment_id);
    const auto& p = r.payment;

    if (p.eleve_id) r.payer = person_text(db::get<m::Eleve>(s, *p.eleve_id));
    if (p.parent_id) {
        const QString extra = person_text(db::get<m::Parent>(s, *p.parent_id));
        // The dash appears only when both are set: a payment with a parent alone shows just the
        // parent's text.
        r.payer = r.payer.isEmpty() ? extra : r.payer + QStringLiteral(" \u2014 ") + extra;
    }
    // Unlike the cashier, a missing mode makes the whole receipt fail.
    const auto mode = db::get<m::ModePaiement>(s, p.mode_paiement_id);
    r.mode = i18n::label(mode.libelle_fr, mode.libelle_ar);
    if (const auto cashier = db::find<m::Utilisateur>(s, p.utilisateur_id)) r.cashier = cashier->nom_complet;
    r.lines = lines_of(s, p.id);
    return r;
}

}  // namespace darsova::services::finance::reads
