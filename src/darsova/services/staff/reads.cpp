/*
 * Builds the rows and records of the staff screens. The pay right acts in two ways: the readers of
 * the list and of one person still answer without it but leave out the CIN and the salary, while
 * those of settlements and advances refuse. The document readers take no actor, so they check no
 * right at all. Single persons come from staff::get_staff and advances from the pay ledger,
 * whereas the list and the settlements run their own SQL and read columns by position.
 */
#include "darsova/services/staff/reads.h"

#include <QStringList>

#include "darsova/database/base.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/staff/documents.h"
#include "darsova/services/staff/staff.h"
#include "darsova/services/staff_pay/pay_months.h"

namespace darsova::services::staff::reads {

namespace {

const QString kPay = perm::PAIE_PERSONNEL_VOIR;

// What a person's record holds that only pay managers see, left out for everyone else.
void hide_pay(models::PersonnelSalarie& p) {
    p.cin.reset();
    // The blank is a default amount, not an absent value, so the figure alone does not say that it
    // was hidden; staff_record passes with_pay along for that.
    p.salaire_mensuel = Money();
}

std::optional<QString> text_or_none(const db::Statement& st, int col) {
    // Keeps a NULL column (nullopt) apart from a stored empty text.
    if (st.is_null(col)) return std::nullopt;
    return st.column_text(col);
}

}  // namespace

bool sees_pay(const Actor& actor) {
    return actor.can(kPay);
}

std::vector<StaffRow> staff_rows(db::Session& s, const Actor& actor, const QString& categorie,
                                 const std::optional<QString>& status) {
    const bool pay = sees_pay(actor);
    // The two columns are not even read without the right: what is not read cannot be shown.
    std::string sql = std::string("SELECT id, code, nom, prenom, telephone, statut") +
                      (pay ? ", cin, salaire_mensuel" : "") +
                      " FROM \"PERSONNEL_SALARIE\" WHERE categorie = ?1";
    // An empty status means no filter, the same as none.
    const bool filtered = status && !status->isEmpty();
    if (filtered) sql += " AND statut = ?2";
    sql += " ORDER BY nom, prenom, id";
    std::vector<StaffRow> out;
    const auto row = [&](const db::Statement& st) {
        StaffRow r;
        r.id = st.column_int64(0);
        r.code = st.column_text(1);
        r.nom = st.column_text(2);
        r.prenom = st.column_text(3);
        r.nom_complet = r.nom + QLatin1Char(' ') + r.prenom;
        r.telephone = st.column_text(4);
        r.statut = st.column_text(5);
        // Columns 6 and 7 exist only when the same flag added them to the SELECT above; a column
        // inserted before them shifts these indexes.
        if (pay) {
            r.cin = text_or_none(st, 6);
            r.salaire = Money::of(st.get<Decimal>(7));
        }
        out.push_back(std::move(r));
    };
    // The values bound must match the placeholders: ?2 is in the text only when the status filter
    // was added.
    if (filtered)
        s.each(sql, row, categorie, *status);
    else
        s.each(sql, row, categorie);
    return out;
}

QString search_text(const StaffRow& row) {
    QStringList fields{row.nom, row.prenom, row.code, row.telephone};
    if (row.cin) fields << *row.cin;
    // The text typed must be case-folded too before it is looked for in this one.
    return fields.join(QChar('\n')).toCaseFolded();
}

StaffRecord staff_record(db::Session& s, const Actor& actor, Id staff_id) {
    StaffRecord out{staff::get_staff(s, staff_id), sees_pay(actor), std::nullopt};
    if (!out.with_pay) hide_pay(out.staff);
    // The district is looked up by identifier alone; when its row is gone the choice stays empty
    // and the person still loads.
    if (out.staff.quartier_id)
        if (const auto q = db::find<models::Quartier>(s, *out.staff.quartier_id))
            out.district = Choice{q->id, i18n::label(q->nom_fr, q->nom_ar)};
    return out;
}

models::PersonnelSalarie file_head(db::Session& s, const Actor& actor, Id staff_id) {
    auto p = staff::get_staff(s, staff_id);
    if (!sees_pay(actor)) hide_pay(p);
    return p;
}

std::vector<SettlementRow> file_settlements(db::Session& s, const Actor& actor, Id staff_id) {
    actor.require(kPay);
    std::vector<SettlementRow> out;
    // The month's row links a settlement to its person, hence the inner join; the left join keeps
    // a settlement that has no matching payment mode. The identifier settles the order within one
    // day.
    s.each(
        "SELECT r.id, r.date_reglement, p.mois, r.montant, m.libelle_fr, m.libelle_ar, r.reference "
        "FROM \"REGLEMENTS_PERSONNEL\" r JOIN \"PERIODES_PAIE_PERSONNEL\" p ON p.id = r.periode_id "
        "LEFT JOIN \"MODES_PAIEMENT\" m ON m.id = r.mode_paiement_id "
        "WHERE p.personnel_id = ? AND r.statut = 'VALIDE' ORDER BY r.date_reglement DESC, r.id DESC",
        [&](const db::Statement& st) {
            out.push_back({st.column_int64(0), st.get<QDate>(1), st.column_text(2),
                           Money::of(db::money_at(st, 3)), i18n::label(st.column_text(4), st.column_text(5)),
                           text_or_none(st, 6)});
        },
        staff_id);
    return out;
}

std::vector<AdvanceRow> file_advances(db::Session& s, const Actor& actor, Id staff_id) {
    actor.require(kPay);
    std::vector<AdvanceRow> out;
    // The rows keep the ledger's order; of its two computed figures only the balance is passed on.
    for (const auto& [a, imputed, balance] : staff_pay::ledger.advances(s, staff_id))
        out.push_back({a.id, a.date_avance, a.montant, balance, a.motif, a.statut});
    return out;
}

std::vector<DocumentRow> file_documents(db::Session& s, Id staff_id) {
    std::vector<DocumentRow> out;
    for (const auto& d : staff::list_documents(s, staff_id))
        out.push_back({d.id, d.type_document, d.description, d.created_at.date()});
    return out;
}

QString document_file(db::Session& s, Id staff_id, Id document_id) {
    const auto d = db::find<models::DocumentPersonnel>(s, document_id);
    // A document of person 7 asked for under person 9 gets the same refusal as one that does not
    // exist.
    if (!d || d->personnel_id != staff_id) throw NotFound(QStringLiteral("DOCUMENTS_PERSONNEL"), document_id);
    return d->chemin;
}

}  // namespace darsova::services::staff::reads
