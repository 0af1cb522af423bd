/*
 * Builds a modal form from a list of rows and reads it back as keyed values. The constructor picks
 * a widget by each row's kind and files widget and kind under the row's key; values() later uses
 * that kind to decide how to read the widget. The form state is loaded once the rows are filled,
 * and values() asks it which rows to mark as changed. ask() reaches the form through the process's
 * prompts, and ask_changes() builds on ask() to drop a confirmation that changed nothing.
 */
#include "darsova/ui/components/quick_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"

namespace darsova::ui::components {

namespace {

// Sets the value under a key and keeps keys unique. A repeated key overwrites in place: rows "a",
// "b", "a" leave two entries, "a" first with the third row's value, then "b".
template <class T>
void put(std::vector<std::pair<QString, T>>& list, const QString& key, T value) {
    for (auto& [k, v] : list) {
        if (k == key) {
            v = value;
            return;
        }
    }
    list.emplace_back(key, value);
}

// Serves both "money" and "number" rows, so a plain number has the same bounds as an amount and
// cannot go below Money(); only the suffix differs.
AmountField* amount_box(const QVariant& option, bool with_symbol) {
    auto* box = new AmountField;
    box->setRange(Money(), Money(10'000'000));
    if (!with_symbol) box->setSuffix(QString());
    // Set after the range, so that an out-of-range default is brought inside it.
    box->set_amount_from(option);
    return box;
}

}  // namespace

QuickForm::QuickForm(QWidget* parent, const QString& title, const std::vector<FormRow>& fields,
                     const QString& ok_text)
    : QDialog(parent) {
    setWindowTitle(title);
    fit_dialog(this, 420);
    auto* form = new QFormLayout(this);
    for (const auto& row : fields) {
        QWidget* w = nullptr;
        if (row.kind == u"money" || row.kind == u"number") {
            w = amount_box(row.option, row.kind == u"money");
        } else if (row.kind == u"date") {
            auto* date = new QDateEdit;
            date->setCalendarPopup(true);
            ltr_date(date);
            // Only a variant that really holds a QDate counts as a default. A date given as a
            // string is treated as no date, although toDate() could convert it.
            const bool is_date = row.option.typeId() == QMetaType::QDate;
            date->setDate(qdate(is_date ? std::optional<QDate>(row.option.toDate()) : std::nullopt));
            w = date;
        } else if (row.kind == u"combo") {
            auto* combo = new QComboBox;
            fill_combo(combo, row.items, std::nullopt, row.option);
            w = combo;
        } else if (row.kind == u"check") {
            auto* check = new QCheckBox;
            check->setChecked(row.option.toBool());
            w = check;
        } else if (row.kind == u"info") {
            auto* label = new QLabel(row.option.toString());
            label->setWordWrap(true);
            label->setObjectName(QStringLiteral("Muted"));
            w = label;
        } else {
            w = new QLineEdit(row.option.toString());
        }
        // Widget and kind must be stored under the same key together, since values() casts the
        // widget by the stored kind. With a repeated key the earlier widget stays visible in the
        // form but is no longer read.
        put(widgets_, row.key, w);
        put(kinds_, row.key, row.kind);
        // The layout makes the widget a child of the dialog, which deletes it; widgets_ only
        // borrows the pointer.
        form->addRow(row.label, w);
    }
    auto* buttons = new QDialogButtonBox;
    ok_ = buttons->addButton(ok_text.isEmpty() ? i18n::tr("common.save") : ok_text,
                             QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("Primary"));
    cancel_ = buttons->addButton(i18n::tr("common.cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // What the rows show now is what values() tells changes from.
    state_.loaded(this);
}

// Gives nullptr for a key that no row has.
QWidget* QuickForm::widget(const QString& key) const {
    for (const auto& [k, w] : widgets_)
        if (k == key) return w;
    return nullptr;
}

QString QuickForm::kind(const QString& key) const {
    for (const auto& [k, kind] : kinds_)
        if (k == key) return kind;
    return {};
}

// The static casts hold only while these branches match the widget types created in the
// constructor; a new kind needs a branch in both places.
FieldValues QuickForm::values() const {
    FieldValues out;
    for (const auto& [key, w] : widgets_) {
        const QString k = kind(key);
        if (k == u"money" || k == u"number") {
            const auto* field = static_cast<AmountField*>(w);
            out.set(key, field->amount_text());
            if (k == u"money") out.set_amount(key, field->money());
        } else if (k == u"date") {
            out.set(key, static_cast<QDateEdit*>(w)->date());
        } else if (k == u"combo") {
            out.set(key, static_cast<QComboBox*>(w)->currentData());
        } else if (k == u"check") {
            out.set(key, static_cast<QCheckBox*>(w)->isChecked());
        } else if (k == u"text") {
            out.set(key, static_cast<QLineEdit*>(w)->text().trimmed());
        }
        // Rows that gave no value, such as "info", are skipped here, so a key marked as changed
        // has a value to go with it.
        if (out.contains(key) && state_.changed(w)) out.mark_changed(key);
    }
    return out;
}

std::optional<FieldValues> ask(QWidget* parent, const QString& title, const std::vector<FormRow>& fields,
                               const QString& ok_text) {
    return prompts().quick_form(parent, title, fields, ok_text);
}

std::optional<FieldValues> ask_changes(QWidget* parent, const QString& title,
                                       const std::vector<FormRow>& fields, const QString& ok_text) {
    auto values = ask(parent, title, fields, ok_text);
    // The caller gets the same empty result for a cancelled form and an unchanged one, and cannot
    // tell them apart.
    if (!values || values->unchanged()) return std::nullopt;
    return values;
}

}  // namespace darsova::ui::components
