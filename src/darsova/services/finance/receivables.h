#pragma once
// Receivables after billing: dues added by hand, reductions and cancellations of dues, the unpaid
// dues list with each student's financial guardian, the payments journal and the receipts
// statement. Writers take the session first and the actor second, demand their permission first,
// write one audit record and never commit; readers only read.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::finance {

using Id = std::int64_t;

// ---- Dues changed by hand ---------------------------------------------------------------------

// A due added by hand ("EXCEPTIONNEL", or "INSCRIPTION") to an open year, under the student's
// invoice of that month; "finances.tarifs". The new due.
models::Echeance add_exceptional_due(db::Session& s, const Actor& actor, Id eleve_id, Id annee_id,
                                     const QString& mois, const QString& libelle, const Money& amount,
                                     const QString& categorie = due_category::EXCEPTIONNEL);

// Replaces the due's reduction (never below what is paid on it); "finances.reductions", with a
// reason. The changed due.
models::Echeance apply_due_reduction(db::Session& s, const Actor& actor, Id echeance_id,
                                     const Money& reduction, const QString& reason);

// Cancels a due on which nothing is paid; "finances.annuler_paiement", with a reason.
void cancel_due(db::Session& s, const Actor& actor, Id echeance_id, const QString& reason);

// ---- Unpaid dues and financial guardian -------------------------------------------------------

// What an unpaid due shows of its student: made once per student and shared by their dues.
struct UnpaidStudent {
    QString code;
    QString nom;
    QString parent;     // the financial guardian's full name, or ""
    QString telephone;  // the guardian's, else the student's, else ""

    bool operator==(const UnpaidStudent&) const = default;
};

// One due still waiting for money.
struct UnpaidRow {
    Id echeance_id;
    Id eleve_id;
    // Never null. Shared rather than copied into each row: a whole centre's rows then stay small
    // enough to be served from memory the process already holds.
    std::shared_ptr<const UnpaidStudent> eleve;
    QString mois;
    QString categorie;
    QString libelle;
    Money net;
    Money paye;
    Money reste;
    QDate date_limite;
    QString statut;  // at the reference date

    // The students' texts are compared, not where they are kept.
    friend bool operator==(const UnpaidRow& a, const UnpaidRow& b);
};

// The parent who answers for the student's payments: a link marked financial guardian, else one
// marked main contact, else any link; none without links.
std::optional<models::Parent> financial_parent(db::Session& s, Id eleve_id);
// The name and telephone of a financial parent, as a list of students shows them.
struct ParentContact {
    QString nom, prenom;
    std::optional<QString> telephone;
    QString nom_complet() const { return nom + QLatin1Char(' ') + prenom; }
};
// The contact of financial_parent of each of these students that has one, by student, in two
// statements however many students there are.
std::map<Id, ParentContact> financial_parent_contacts(db::Session& s, const std::vector<Id>& eleve_ids);

// Filters of unpaid_list; none, 0 or "" filters nothing, except eleve_ids, where an empty list
// selects nothing.
struct UnpaidFilter {
    std::optional<Id> annee_id;
    std::optional<QString> categorie;
    std::optional<QString> mois;
    bool late_only = false;  // only dues whose due date is before the reference date
    std::optional<std::vector<Id>> eleve_ids;
    std::optional<QDate> today;  // the reference date; today when none
};

// The dues neither cancelled nor fully paid, by due date then student.
std::vector<UnpaidRow> unpaid_list(db::Session& s, const UnpaidFilter& filter = {});

// The unpaid dues as the unpaid tab and its document show them: the rows of unpaid_list, what
// remains on them in all (a sum, which may pass one amount's width), and how many students they
// concern.
struct UnpaidDues {
    std::vector<UnpaidRow> rows;
    Total total;
    long long students = 0;
};
UnpaidDues unpaid_dues(db::Session& s, const UnpaidFilter& filter = {});

// ---- Payments journal and receipts statement --------------------------------------------------

// The money received over a period. Only "VALIDE" payments count; the others are only counted.
struct ReceiptsReport {
    QDate start;
    QDate end;
    Total total;
    long long count = 0;
    long long cancelled_count = 0;
    std::map<QString, Total> by_mode;      // by payment mode code: whole payment amounts
    std::map<QString, Total> by_category;  // by due category: allocated amounts
    std::map<QString, Total> by_subject;   // by subject label: amounts allocated to group dues
    std::map<QDate, Total> by_day;         // by payment date: whole payment amounts

    bool operator==(const ReceiptsReport&) const = default;
};

// The payments dated from start to end (both included), of one status when given (none or ""
// means every status), whose receipt number, reference, student's name, first name or code, or
// parent's name contains the text, letter case aside in every script; newest first.
std::vector<models::Paiement> list_payments(db::Session& s, const QDate& start, const QDate& end,
                                            const std::optional<QString>& status = std::nullopt,
                                            const QString& text = {});

// Gives the text under which a subject's amounts are gathered (its French label when none).
using SubjectLabel = std::function<QString(const models::Matiere&)>;

ReceiptsReport receipts_report(db::Session& s, const QDate& start, const QDate& end,
                               const SubjectLabel& lang_label = {});

}  // namespace darsova::services::finance
