/*
 * Creates, updates and cancels the centre's expenses and maintains the categories they are filed
 * under. The writing functions follow one path: demand the permission, check the input against
 * stored rows, fill a model, insert or update it, then record the audit entry in the same session.
 * An update of an expense loads the stored row, lays the changes over it and goes through the same
 * checks as a creation, so the rules live in one place. Pay categories are refused for expenses
 * and protected from renaming or deactivation.
 */
#include "darsova/services/expenses/expenses.h"

#include <QFileInfo>

#include "darsova/database/base.h"
#include "darsova/database/models/admin.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::expenses {

using models::CategorieDepense;
using models::Depense;

namespace {

// Table names that also serve as the entity in NotFound and in the audit records.
const QString kCategories = QStringLiteral("CATEGORIES_DEPENSES");
const QString kExpenses = QStringLiteral("DEPENSES");

// Text made only of spaces counts as none, so "  " neither fills an optional column nor satisfies
// a payment mode that demands a reference.
std::optional<QString> trimmed_or_none(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    QString t = text::strip(*value);
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Loads a row or raises NotFound under the given entity name. No return follows the last call
// because not_found is declared [[noreturn]].
template <class Entity>
Entity by_id(db::Session& s, const QString& entity, Id id) {
    if (auto row = db::find<Entity>(s, id)) return std::move(*row);
    not_found(entity, id);
}

}  // namespace

bool is_payroll_category(const QString& code) {
    for (const char* c : PAYROLL_CATEGORIES)
        if (code == QLatin1String(c)) return true;
    return false;
}

// "COTISATIONS" is locked without being a pay category: its code and active state are fixed, yet
// save_expense still accepts expenses under it.
bool is_locked_category(const CategorieDepense& c) {
    return c.systeme || is_payroll_category(c.code) || c.code == QLatin1String("COTISATIONS");
}

QString normalized_code(const QString& code) {
    // Composition must come before the filter below: "E" followed by a combining acute accent
    // becomes the single letter "É" and is kept, whereas a separate accent is neither letter nor
    // digit and would be dropped, leaving "E".
    const QString upper =
        common::require_text(code, QStringLiteral("code")).toUpper().normalized(QString::NormalizationForm_C);
    QString out;
    // Walks whole code points rather than UTF-16 units, so a letter stored as a surrogate pair is
    // tested and copied as one character.
    for (const uint u : upper.toUcs4()) {
        const char32_t c = u;
        if (c == U'_' || QChar::isLetterOrNumber(c)) out.append(QString::fromUcs4(&c, 1));
    }
    // Only removed characters: an empty code would be stored and then block every other one.
    if (out.isEmpty())
        throw BusinessError(QStringLiteral("errors.field_required"),
                            {{QStringLiteral("field"), QStringLiteral("code")}});
    return out;
}

void not_found(const QString& entity, const i18n::Value& id_) {
    throw NotFound(entity, id_);
}

std::vector<CategorieDepense> list_categories(db::Session& s, bool manual_only, bool active_only) {
    auto rows = db::select<CategorieDepense>(
        s, active_only ? "WHERE actif = 1 ORDER BY libelle_fr, id" : "ORDER BY libelle_fr, id");
    if (manual_only)
        std::erase_if(rows, [](const CategorieDepense& c) { return is_payroll_category(c.code); });
    return rows;
}

CategorieDepense save_category(db::Session& s, const Actor& actor, const QString& code,
                               const QString& libelle_fr, const QString& libelle_ar, bool active,
                               std::optional<Id> category_id) {
    actor.require(perm::DEPENSES_GERER);
    const QString normalized = normalized_code(code);
    const auto holder =
        s.scalar<long long>("SELECT id FROM \"CATEGORIES_DEPENSES\" WHERE code = ?", normalized);
    // The holder may be the category being saved, which lets an update keep its own code. The
    // lookup ignores `actif`, so an inactive category still reserves its code.
    if (holder && (!category_id || *holder != *category_id))
        throw BusinessError(QStringLiteral("errors.duplicate"), {{QStringLiteral("value"), normalized}});

    CategorieDepense c;
    if (category_id) c = by_id<CategorieDepense>(s, kCategories, *category_id);
    // Compares with the stored code, so this must run before `c` is overwritten below. A locked
    // category can still have its labels changed when it is sent with its own code and stays
    // active.
    if (category_id && is_locked_category(c) && (normalized != c.code || !active))
        throw BusinessError(QStringLiteral("errors.system_category_locked"));

    const QString fr = common::require_text(libelle_fr, QStringLiteral("libelle_fr"));
    const QString ar = text::strip(libelle_ar);
    c.code = normalized;
    c.libelle_fr = fr;
    c.libelle_ar = ar.isEmpty() ? fr : ar;
    c.actif = active;
    if (category_id)
        db::update(s, c);
    else
        db::insert(s, c);
    security::audit(s, actor, QStringLiteral("CATEGORIE_DEPENSE"), kCategories, c.id,
                    Json{{"code", normalized}, {"actif", active}});
    return c;
}

namespace {

// Stages the copy of a picked receipt (db::stage_attachment) and returns the path the row stores,
// where the file is once `s` commits.
QString _store_receipt(db::Session& s, const QString& source) {
    // The time is read once and used for both folder and name, so a copy made at the turn of a
    // year cannot get the folder of one year and the name of the other.
    const QDateTime at = clock::now();
    const QString file_name = QFileInfo(source).fileName();
    return db::stage_attachment(s, source, Depense::justificatif_folder(at), [&](int counter) {
        return Depense::justificatif_name(at, file_name, counter);
    });
}

}  // namespace

Depense save_expense(db::Session& s, const Actor& actor, const ExpenseData& data,
                     std::optional<Id> expense_id) {
    actor.require(perm::DEPENSES_GERER);
    if (!data.categorie_id) not_found(kCategories, i18n::Value());
    const auto category = by_id<CategorieDepense>(s, kCategories, *data.categorie_id);
    // These two checks apply to updates as well: an expense whose category was deactivated later
    // can be modified only if an active category is sent with the change.
    if (is_payroll_category(category.code))
        throw BusinessError(QStringLiteral("errors.payroll_category_reserved"));
    if (!category.actif) throw BusinessError(QStringLiteral("errors.category_inactive"));

    const QDate today = clock::today();
    // No date given is today; a date given must be one the date fields offer, never silently
    // replaced.
    const QDate day = data.date_depense ? *data.date_depense : today;
    if (!day.isValid() || day < EARLIEST_DATE) throw BusinessError(QStringLiteral("errors.invalid_date"));
    // Today itself is accepted; tomorrow is refused.
    if (day > today) throw BusinessError(QStringLiteral("errors.expense_future"));
    common::positive_money(data.montant);  // refused unless above zero
    const Money& montant = data.montant;

    const auto reference = trimmed_or_none(data.reference);
    if (data.mode_paiement_id) {
        const auto mode =
            by_id<models::ModePaiement>(s, QStringLiteral("MODES_PAIEMENT"), *data.mode_paiement_id);
        if (mode.exige_reference && !reference)
            throw BusinessError(QStringLiteral("errors.reference_required"));
    }

    Depense d;
    Json before;  // null for a creation
    if (expense_id) {
        // The loaded row keeps what is not reassigned below: its author, its status and, unless a
        // new file is given, its receipt. `before` has to be captured here, while the old amount,
        // category and date are still in place.
        d = by_id<Depense>(s, kExpenses, *expense_id);
        if (d.statut != status::VALIDE) throw BusinessError(QStringLiteral("errors.already_cancelled"));
        before = Json{{"montant", d.montant.to_qstring()},
                      {"categorie", d.categorie_id},
                      {"date", d.date_depense.toString(Qt::ISODate)}};
    } else {
        d.utilisateur_id = actor.id;
        d.statut = status::VALIDE;
    }

    d.date_depense = day;
    d.montant = montant;
    d.categorie_id = category.id;
    d.beneficiaire = trimmed_or_none(data.beneficiaire);
    d.description = trimmed_or_none(data.description);
    d.mode_paiement_id = data.mode_paiement_id;
    d.reference = reference;
    // Staged after the other refusals, so a rejected expense leaves no copy pending. On a creation
    // `d.justificatif` is none, so any non-empty path is copied.
    if (data.justificatif && !data.justificatif->isEmpty() && data.justificatif != d.justificatif)
        d.justificatif = _store_receipt(s, *data.justificatif);

    if (expense_id)
        db::update(s, d);
    else
        db::insert(s, d);
    security::audit(s, actor, expense_id ? QStringLiteral("MODIFICATION") : QStringLiteral("CREATION"),
                    kExpenses, d.id,
                    Json{{"avant", before},
                         {"montant", montant},
                         {"categorie", category.code},
                         {"date", day.toString(Qt::ISODate)}});
    return d;
}

// Merges the changes into a full ExpenseData and lets save_expense check the result as a whole.
// Changing only the mode to one that demands a reference is therefore refused when neither the
// change nor the stored row has one.
Depense update_expense(db::Session& s, const Actor& actor, Id expense_id, const ExpenseChanges& changed) {
    actor.require(perm::DEPENSES_GERER);
    const auto stored = by_id<Depense>(s, kExpenses, expense_id);
    ExpenseData d;
    d.categorie_id = changed.categorie_id.value_or(stored.categorie_id);
    d.date_depense = changed.date_depense.value_or(stored.date_depense);
    d.montant = changed.montant ? *changed.montant : stored.montant;
    d.mode_paiement_id = changed.mode_paiement_id ? changed.mode_paiement_id : stored.mode_paiement_id;
    // None already means "unchanged", so 0 stands for "no mode": with 3 stored, none keeps 3 and 0
    // clears it.
    if (d.mode_paiement_id == Id(0)) d.mode_paiement_id.reset();
    // An empty text counts as a change here and becomes none in save_expense; the same holds for
    // the two fields below.
    d.reference = changed.reference ? changed.reference : stored.reference;
    d.beneficiaire = changed.beneficiaire ? changed.beneficiaire : stored.beneficiaire;
    d.description = changed.description ? changed.description : stored.description;
    d.justificatif = changed.justificatif;  // none keeps the stored receipt
    return save_expense(s, actor, d, expense_id);
}

Depense get_expense(db::Session& s, Id expense_id) {
    return by_id<Depense>(s, kExpenses, expense_id);
}

void cancel_expense(db::Session& s, const Actor& actor, Id expense_id, const QString& reason) {
    actor.require(perm::DEPENSES_ANNULER);
    const QString motif = text::strip(reason);
    if (motif.isEmpty()) throw BusinessError(QStringLiteral("errors.reason_required"));
    auto d = by_id<Depense>(s, kExpenses, expense_id);
    // A second cancellation is refused, so the first reason is never overwritten.
    if (d.statut != status::VALIDE) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    // The row stays in the table, but outflows() selects only valid lines and save_expense refuses
    // to modify a cancelled one.
    d.statut = status::ANNULE;
    d.motif_annulation = motif;
    db::update(s, d);
    security::audit(s, actor, QStringLiteral("ANNULATION_DEPENSE"), kExpenses, d.id,
                    Json{{"montant", d.montant}, {"motif", motif}});
}

db::OpenableFile receipt_to_open(db::Session& s, const Actor& actor, Id expense_id) {
    actor.require(perm::DEPENSES_VOIR);
    const auto d = by_id<Depense>(s, kExpenses, expense_id);
    // A missing receipt is reported through `error_key` instead of an exception, unlike a missing
    // permission or expense, so callers must look at the returned value.
    if (!d.justificatif || d.justificatif->isEmpty()) {
        db::OpenableFile none;
        none.error_key = QStringLiteral("errors.file_missing");
        return none;
    }
    return db::openable_attachment(*d.justificatif);
}

}  // namespace darsova::services::expenses
