/*
 * Builds the expense dialog from one database read, turns its widgets back into service data and
 * saves the result. The constructor fills every field from what was read, and save() later
 * collects them through input() for a new expense or changes() for a stored one, expense_id
 * deciding which is written. The form state is shared by all steps: it records whether the read
 * succeeded, which fields were changed, and runs the commit. Fields are therefore filled before
 * the state is told that the record is loaded.
 */
#include "darsova/ui/modules/expenses/expense_form.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "darsova/i18n/translation.h"
#include "darsova/services/expenses/reads.h"
#include "darsova/services/finance/reads.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/finance_fields.h"

namespace darsova::ui::expenses {

namespace {

using components::named;
using Id = std::int64_t;
namespace es_reads = services::expenses::reads;

// What the constructor's single read brings back. An empty record has two meanings, told apart by
// expense_id: a new expense when there is no identifier, a vanished one when there is.
struct Loaded {
    std::optional<es_reads::ExpenseRecord> record;
    std::vector<services::Choice> categories;
    std::vector<services::Choice> modes;
    std::optional<Id> preset;  // the category of the code asked for, when one has it
};

// Scans the whole list and moves the first match out of it. The comparison is exact, so a code
// that differs only in case finds nothing.
std::optional<models::CategorieDepense> category_with_code(db::Session& s, const QString& code) {
    for (auto& c : es_reads::categories_by_code(s))
        if (c.code == code) return std::move(c);
    return std::nullopt;
}

// The offered entries, then the stored one when they do not hold it: shown and kept unless the
// user picks another.
std::vector<components::ComboItem> with_stored(const std::vector<services::Choice>& offered,
                                               const std::optional<services::Choice>& stored) {
    // Identifiers are stored as qlonglong, the same type id_data() produces for the entry to
    // select and input() reads back.
    std::vector<components::ComboItem> items;
    for (const auto& c : offered) items.push_back({c.label, QVariant::fromValue<qlonglong>(c.id)});
    return components::with_stored(std::move(items),
                                   stored ? std::optional<components::ComboItem>(
                                                {stored->label, QVariant::fromValue<qlonglong>(stored->id)})
                                          : std::nullopt);
}

// No choice becomes an invalid QVariant, the same mark that input() and changes() test for with
// isValid().
QVariant id_data(const std::optional<services::Choice>& c) {
    return c ? QVariant::fromValue<qlonglong>(c->id) : QVariant();
}

}  // namespace

// Each call does its own category lookup, so labelling many rows this way repeats the read for
// each row.
QString cat_label(db::Session& s, const QString& code) {
    const auto c = category_with_code(s, code);
    return c ? i18n::label(c->libelle_fr, c->libelle_ar) : code;
}

// Every widget is created even when the read failed, with empty lists and blank values, so input()
// and changes() can use the field pointers without null checks.
ExpenseForm::ExpenseForm(components::AppContext& context, std::optional<std::int64_t> id, QWidget* parent,
                         const std::optional<QString>& category_code)
    : QDialog(parent), ctx(context), expense_id(id) {
    setWindowTitle(i18n::tr(expense_id ? "expenses.edit" : "expenses.new"));
    components::fit_dialog(this, 480);

    const std::optional<Id> wanted = expense_id;
    // One read for the expense, both lists and the preset; a failure is shown, and Save then stays
    // disabled (a locked category that could not be looked up must not be saved as another).
    const auto loaded = state.read(this, [&](db::Session& s) {
        Loaded out;
        if (wanted) out.record = es_reads::expense_record(s, *wanted);
        // Both flags are true here, while the journal's filter passes false for both. An expense
        // can thus carry a category missing from this list, which is why the stored one is added
        // back below.
        out.categories = es_reads::category_choices(s, /*manual_only=*/true, /*active_only=*/true);
        out.modes = services::finance::reads::active_modes(s);
        if (category_code)
            if (const auto c = category_with_code(s, *category_code)) out.preset = c->id;
        return out;
    });
    // Points into the local read result, so it is valid only inside this constructor; the widgets
    // take their own values from it.
    const es_reads::ExpenseRecord* rec = loaded && loaded->record ? &*loaded->record : nullptr;
    // Nothing trustworthy to write back: the expense is gone.
    if (expense_id && loaded && !rec) state.read_failed();
    const models::Depense* d = rec ? &rec->expense : nullptr;

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);

    day = named(finance::date_edit(d ? std::optional<QDate>(d->date_depense) : std::nullopt), "date_depense");
    form->addRow(components::required_label(i18n::tr("common.date")), day);

    amount = named(components::money_spin(), "montant");
    if (d) {
        // A stored amount beyond the usual range is reached, not cut down to it.
        const Money& stored = d->montant;
        // The range is widened before the value is set. With a maximum of 1000, a stored 1200
        // raises it to 1200, while a stored 300 leaves it at 1000.
        amount->setMaximum(std::max(amount->maximum(), stored));
        amount->set_amount(stored);
    }
    form->addRow(components::required_label(i18n::tr("finance.amount")), amount);

    cat = named(new QComboBox, "categorie");
    const std::optional<services::Choice> stored_cat =
        rec ? std::optional<services::Choice>(rec->category) : std::nullopt;
    // An edit keeps its stored category; a new expense takes the preset when one is offered.
    QVariant keep_cat = id_data(stored_cat);
    // Only a form without a record takes the preset. An edit opened with a category code still
    // shows its stored category, even if that has another code.
    if (!rec && loaded && loaded->preset) keep_cat = QVariant::fromValue<qlonglong>(*loaded->preset);
    components::fill_combo(
        cat, with_stored(loaded ? loaded->categories : std::vector<services::Choice>{}, stored_cat),
        std::nullopt, keep_cat);
    // Locked only on a category that is offered: a preset code no offered category has (a pay
    // category, a code gone) leaves the choice to the user instead of saving the first one shown.
    const bool preset_offered =
        loaded && (rec || (loaded->preset &&
                           std::any_of(loaded->categories.begin(), loaded->categories.end(),
                                       [&](const services::Choice& c) { return c.id == *loaded->preset; })));
    // An edit opened with a code is locked on its stored category. After a failed read the box is
    // locked too, although it has nothing to show.
    if (category_code && (preset_offered || !loaded)) cat->setEnabled(false);
    form->addRow(components::required_label(i18n::tr("finance.category")), cat);
    auto* hint = named(new QLabel(i18n::tr("expenses.payroll_hint")), "Muted");
    hint->setWordWrap(true);
    form->addRow(QString(), hint);

    beneficiary = named(new QLineEdit(d ? d->beneficiaire.value_or(QString()) : QString()), "beneficiaire");
    // Only the caption depends on the category code; the text goes to the same beneficiary field
    // either way.
    form->addRow(i18n::tr(category_code ? "expenses.employee" : "expenses.beneficiary"), beneficiary);

    mode = named(new QComboBox, "mode_paiement");
    const std::optional<services::Choice> stored_mode = rec ? rec->mode : std::nullopt;
    // Unlike the category, the mode is optional: the extra first entry carries no data and stands
    // for no mode.
    components::fill_combo(mode,
                           with_stored(loaded ? loaded->modes : std::vector<services::Choice>{}, stored_mode),
                           i18n::tr("common.none"), id_data(stored_mode));
    form->addRow(i18n::tr("finance.mode"), mode);

    reference = named(new QLineEdit(d ? d->reference.value_or(QString()) : QString()), "reference");
    form->addRow(i18n::tr("finance.reference"), reference);

    description =
        named(new QPlainTextEdit(d ? d->description.value_or(QString()) : QString()), "description");
    description->setFixedHeight(60);
    form->addRow(i18n::tr("expenses.description"), description);

    receipt = named(new QLineEdit(d ? d->justificatif.value_or(QString()) : QString()), "justificatif");
    form->addRow(i18n::tr("expenses.receipt"), components::file_row(this, receipt));

    // Comes after the last field is filled, because changes() asks this state about each of them.
    if (rec) state.loaded(this);
    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "save");
}

services::expenses::ExpenseData ExpenseForm::input() const {
    services::expenses::ExpenseData data;
    data.date_depense = day->date();
    data.montant = amount->money();
    // A box without a current entry gives an invalid value, and the identifier then keeps its
    // default.
    if (const QVariant c = cat->currentData(); c.isValid()) data.categorie_id = c.toLongLong();
    if (const QVariant m = mode->currentData(); m.isValid()) data.mode_paiement_id = m.toLongLong();
    data.beneficiaire = beneficiary->text();
    data.reference = reference->text();
    data.description = description->toPlainText();
    if (!receipt->text().isEmpty()) data.justificatif = receipt->text();
    return data;
}

// A field left unset here means unchanged, not emptied.
services::expenses::ExpenseChanges ExpenseForm::changes() const {
    services::expenses::ExpenseChanges c;
    c.date_depense = state.given(day, day->date());
    c.montant = state.given(amount, amount->money());
    if (const QVariant v = cat->currentData(); v.isValid()) c.categorie_id = state.given(cat, v.toLongLong());
    const QVariant m = mode->currentData();
    // Removing the mode must differ from not touching it, so no mode is passed as 0. If the stored
    // mode is 3 and the user picks the empty entry, 0 is sent; if 3 stays selected, nothing is.
    c.mode_paiement_id = state.given(mode, m.isValid() ? m.toLongLong() : Id(0));
    c.beneficiaire = state.given(beneficiary, beneficiary->text());
    c.reference = state.given(reference, reference->text());
    c.description = state.given(description, description->toPlainText());
    // An empty path is left out rather than sent as empty text.
    if (!receipt->text().isEmpty()) c.justificatif = state.given(receipt, receipt->text());
    return c;
}

void ExpenseForm::save() {
    // This is a public slot and can be called without the button, so the disabled button alone
    // would not stop a save after a failed read.
    if (!state.readable()) return;
    const std::optional<Id> target = expense_id;
    const auto sent = input();
    const auto changed = changes();
    namespace es = services::expenses;
    // Refused or failed: already shown, everything stays as typed.
    state.commit(
        this,
        [&](db::Session& s) {
            // Both calls yield the identifier of the written expense, so creating and updating
            // share one commit path.
            return (target ? es::update_expense(s, ctx.actor, *target, changed)
                           : es::save_expense(s, ctx.actor, sent))
                .id;
        },
        expense_id);
}

}  // namespace darsova::ui::expenses
