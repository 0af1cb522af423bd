#pragma once
// The centre's own expenses and their categories. An expense is never deleted, only cancelled
// with a reason; pay is never entered as an expense (the pay categories are refused here), since
// the money-out journal (money_out_journal.h, same namespace) reads pay from the pay tables and
// would otherwise count it twice. For the same reason the categories that pay lines use keep
// their code and stay active.
//
// Writers take the session first and the actor second, demand their permission before anything
// else, raise BusinessError (NotFound, PermissionDenied) before any change, write one audit record
// and never commit. A receipt is copied under <data>/attachments/depenses/<year of the copy>/ as
// "<yyyyMMdd_HHmmss>_<file name>" (a counter before the file name when that is taken), PDF, PNG
// and JPEG only, and reaches its name only when the caller's transaction commits.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/attachment_files.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/finance.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/money.h"
#include "darsova/foundation/value.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::expenses {

using Id = std::int64_t;

// The category codes that pay lines are filed under: no expense may use them.
inline constexpr const char* PAYROLL_CATEGORIES[] = {
    expense_category::REM_ENSEIGNANTS, expense_category::SAL_CHAUFFEURS, expense_category::SAL_SECURITE,
    expense_category::SAL_NETTOYAGE, expense_category::SAL_ADMIN};
// The earliest expense date: the first day the program's date fields offer.
inline const QDate EARLIEST_DATE{1900, 1, 1};

// True for a code of PAYROLL_CATEGORIES, compared exactly.
bool is_payroll_category(const QString& code);
// A category whose code may not change and which stays active: a system category, a pay
// category, or "COTISATIONS". Renaming or deactivating one would free its code for ordinary
// expenses and let pay be counted twice.
bool is_locked_category(const models::CategorieDepense& c);

// A code as stored: trimmed, upper-cased, in composed form, keeping only letters and digits (of
// any script) and "_". " eau-élec 2 " -> "EAUÉLEC2". "errors.field_required" (`field` "code")
// when nothing is left.
QString normalized_code(const QString& code);

// Always raises NotFound(entity, id).
[[noreturn]] void not_found(const QString& entity, const i18n::Value& id);

// The categories in ascending order of their French label (code points), for the forms and lists:
// active_only leaves out the inactive ones, manual_only the pay categories (which take no expense).
std::vector<models::CategorieDepense> list_categories(db::Session& s, bool manual_only = false,
                                                      bool active_only = true);

// Creates (no category_id) or updates a category. Refusals in order: PermissionDenied
// "depenses.gerer"; "errors.field_required" (`field` "code"); "errors.duplicate" (`value`, the
// normalised code) for a code another category holds; NotFound for an unknown category_id;
// "errors.system_category_locked" for a locked category whose code would change or which would
// be deactivated; "errors.field_required" (`field` "libelle_fr"). An empty Arabic label takes the
// French one. Audited "CATEGORIE_DEPENSE" {"code", "actif"}. Returns the flushed row.
models::CategorieDepense save_category(db::Session& s, const Actor& actor, const QString& code,
                                       const QString& libelle_fr, const QString& libelle_ar,
                                       bool active = true, std::optional<Id> category_id = std::nullopt);

// What save_expense takes (the expense form sends every field). Texts are trimmed; an empty text
// is none.
struct ExpenseData {
    std::optional<Id> categorie_id;
    std::optional<QDate> date_depense;  // none: today
    Money montant;
    std::optional<Id> mode_paiement_id;
    std::optional<QString> reference;
    std::optional<QString> beneficiaire;
    std::optional<QString> description;
    // A file to attach; none, empty or the stored path itself keeps the stored receipt.
    std::optional<QString> justificatif;
};

// Creates (no expense_id) or updates an expense. Refusals in order: PermissionDenied
// "depenses.gerer"; NotFound "CATEGORIES_DEPENSES"; "errors.payroll_category_reserved";
// "errors.category_inactive"; "errors.invalid_date" for an invalid date or one before
// EARLIEST_DATE; "errors.expense_future"; "errors.invalid_amount" /
// "errors.amount_must_be_positive"; NotFound "MODES_PAIEMENT"; "errors.reference_required";
// NotFound "DEPENSES"; "errors.already_cancelled"; then the receipt's "errors.file_missing" /
// "errors.file_type" (`path`). Audited "CREATION" or "MODIFICATION" on "DEPENSES" with
// {"avant", "montant", "categorie", "date"}. Returns the flushed row.
models::Depense save_expense(db::Session& s, const Actor& actor, const ExpenseData& data,
                             std::optional<Id> expense_id = std::nullopt);

// The change of a stored expense as the form sends it: only what the user changed. A field left
// out keeps its stored value; a mode of 0 clears the stored one, an empty text clears its column.
struct ExpenseChanges {
    std::optional<Id> categorie_id;
    std::optional<QDate> date_depense;
    std::optional<Money> montant;
    std::optional<Id> mode_paiement_id;
    std::optional<QString> reference;
    std::optional<QString> beneficiaire;
    std::optional<QString> description;
    std::optional<QString> justificatif;  // a file to attach
};

// NotFound "DEPENSES", then save_expense over the stored values with the changes applied (same
// refusals, same audit).
models::Depense update_expense(db::Session& s, const Actor& actor, Id expense_id,
                               const ExpenseChanges& changed);

// The expense, else NotFound "DEPENSES" (the form reads what it edits).
models::Depense get_expense(db::Session& s, Id expense_id);

// PermissionDenied "depenses.annuler"; "errors.reason_required" for a blank reason (before the
// expense is looked up); NotFound "DEPENSES"; "errors.already_cancelled". Sets "ANNULE" with the
// trimmed reason; audited "ANNULATION_DEPENSE" {"montant", "motif"}.
void cancel_expense(db::Session& s, const Actor& actor, Id expense_id, const QString& reason);

// The expense's receipt as the screens may open it: PermissionDenied "depenses.voir", NotFound
// "DEPENSES", "errors.file_missing" when none is attached, else db::openable_attachment's answer.
db::OpenableFile receipt_to_open(db::Session& s, const Actor& actor, Id expense_id);

}  // namespace darsova::services::expenses
