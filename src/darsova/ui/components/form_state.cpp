/*
 * Decides on Save whether an edit is refused, closed without a write or sent, by comparing what
 * the fields show now with snapshots taken at load. Two snapshots serve different questions:
 * loaded_ answers for single fields and loses an entry when that field is touched, while pristine_
 * answers for the form as a whole. Both are filled by loaded() and compared through shown_value(),
 * so a value must be read the same way at both moments. The form fills its fields first, then
 * calls loaded(); before that call it counts as a new record.
 */
#include "darsova/ui/components/form_state.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVariantList>
#include <QWidget>
#include <algorithm>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/date_field.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/required_fields.h"

namespace darsova::ui::components {

namespace {

// The ticks and texts of every entry of a list or tree, depth first.
void item_values(const QAbstractItemModel* model, const QModelIndex& parent, QVariantList& out) {
    // Values are flattened by position, two for each cell, so moving a row counts as a change just
    // as a new tick does. Recursion follows column 0 alone, where item models conventionally hang
    // their children.
    for (int r = 0; r < model->rowCount(parent); ++r)
        for (int c = 0; c < model->columnCount(parent); ++c) {
            const QModelIndex index = model->index(r, c, parent);
            out << model->data(index, Qt::CheckStateRole) << model->data(index, Qt::EditRole);
            if (c == 0) item_values(model, index, out);
        }
}

// A widget whose value the user can change, as unchanged() watches it.
bool is_input(const QWidget* w) {
    // Push buttons that cannot be checked hold no value, so they are left out of the snapshots.
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->isCheckable();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const DateField*>(w);
}

void remember(std::vector<std::pair<const QWidget*, QVariant>>& into, const QWidget* field) {
    QVariant value = shown_value(field);
    // Replacing in place keeps one entry per widget, so the searches elsewhere can stop at the
    // first match.
    for (auto& [w, v] : into) {
        if (w == field) {
            v = std::move(value);
            return;
        }
    }
    into.emplace_back(field, std::move(value));
}

// Whether a required field shows no value: blank text, no entry of a list (or the entry without
// an identifier among entries that have one, which is how a list says "choose"), no date, no
// tick among ticks; a group of inputs when every one of them shows nothing. Numbers always show
// one.
bool shows_nothing(const QWidget* w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) return line->text().trimmed().isEmpty();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(w))
        return text->toPlainText().trimmed().isEmpty();
    if (const auto* date = qobject_cast<const DateField*>(w)) return !date->date().has_value();
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        if (combo->currentIndex() < 0 || combo->currentText().trimmed().isEmpty()) return true;
        if (combo->isEditable() || combo->currentData().isValid()) return false;
        // With entries "choose" (no data) and "A" (data 7), showing "choose" counts as nothing.
        // When no entry carries data, the text itself is the choice, and the field counts as
        // filled.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemData(i).isValid()) return true;
        return false;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->isCheckable() && !button->isChecked();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
        const QAbstractItemModel* model = view->model();
        bool ticks = false;
        // Looks at the first column of the top-level rows. A partial tick counts as ticked, and a
        // list without any tick boxes is never reported as empty.
        for (int r = 0; model && r < model->rowCount(view->rootIndex()); ++r) {
            const QVariant tick = model->index(r, 0, view->rootIndex()).data(Qt::CheckStateRole);
            if (!tick.isValid()) continue;
            ticks = true;
            if (tick.toInt() != Qt::Unchecked) return false;
        }
        return ticks;
    }
    // Inputs that get this far, such as spin boxes, count as filled; the code below is for
    // containers.
    if (is_input(w)) return false;
    bool any = false;
    for (const QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Skips decoration such as a plain label, which would otherwise make the group look
        // filled. A child that has widgets of its own is examined recursively.
        if (!is_input(child) && child->findChildren<QWidget*>().isEmpty()) continue;
        if (qobject_cast<const QAbstractButton*>(child) &&
            !qobject_cast<const QAbstractButton*>(child)->isCheckable())
            continue;
        any = true;
        if (!shows_nothing(child)) return false;
    }
    // Stays false when the group held nothing to examine, so such a group is not reported as
    // missing.
    return any;
}

// The widget that a form row's field item holds: the widget itself, or the first widget of a
// row of widgets.
QWidget* field_widget(QLayoutItem* item) {
    if (!item) return nullptr;
    if (item->widget()) return item->widget();
    if (QLayout* inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            if (QWidget* w = field_widget(inner->itemAt(i))) return w;
    return nullptr;
}

}  // namespace

QVariant shown_value(const QWidget* field) {
    if (!field) return {};
    if (const auto* amount = qobject_cast<const AmountField*>(field)) return amount->amount_text();
    // By identifier: two entries may be shown under the same text.
    if (const auto* combo = qobject_cast<const QComboBox*>(field)) {
        const QVariant data = combo->currentData();
        // An editable combo whose current entry has no data is compared by its text, so typing a
        // new text registers as a change. A fixed list without data gives an invalid value.
        return data.isValid() || !combo->isEditable() ? data : QVariant(combo->currentText());
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(field)) return text->toPlainText();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(field)) {
        QVariantList out;
        if (view->model()) item_values(view->model(), view->rootIndex(), out);
        return out;
    }
    const QMetaProperty user = field->metaObject()->userProperty();
    // A widget without a user property gives an invalid value both at load and later, so it never
    // appears changed.
    return user.isValid() ? user.read(field) : QVariant();
}

QString not_offered_text(const QString& name) {
    return i18n::tr("common.not_offered", {{QStringLiteral("name"), name}});
}

std::vector<ComboItem> with_stored(std::vector<ComboItem> offered, const std::optional<ComboItem>& stored) {
    if (!stored) return offered;
    // Matches on data alone: a stored entry whose text differs from the offered one still counts
    // as offered and is not added twice.
    for (const auto& item : offered)
        if (item.data == stored->data) return offered;
    offered.push_back({not_offered_text(stored->text), stored->data});
    return offered;
}

void FormState::read_failed() {
    readable_ = false;
    // The bar may not exist yet; save_bar() then applies the flag when it creates the button.
    if (save_) save_->setEnabled(false);
}

// Adds to both snapshots or updates them, and leaves touched_ and the other remembered fields as
// they are, unlike the overload taking a root.
void FormState::loaded(std::initializer_list<QWidget*> fields) {
    editing_ = true;
    for (QWidget* field : fields) {
        remember(pristine_, field);
        remember(loaded_, field);
    }
}

void FormState::loaded(QWidget* root) {
    editing_ = true;
    touched_ = false;
    // Starting afresh limits the whole-form comparison to inputs that exist under root at this
    // moment.
    pristine_.clear();
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!is_input(w)) continue;
        remember(pristine_, w);
        remember(loaded_, w);
    }
}

void FormState::touched(const QWidget* field) {
    touched_ = true;
    // Without its entry, changed() falls through to true for this field even if its value equals
    // the loaded one. The flag above does the same for the whole form in unchanged().
    std::erase_if(loaded_, [field](const auto& entry) { return entry.first == field; });
}

bool FormState::changed(const QWidget* field) const {
    for (const auto& [w, v] : loaded_)
        if (w == field) return shown_value(field) != v;
    return true;
}

bool FormState::unchanged() const {
    // An edit that remembered no input cannot prove that nothing changed, so it goes on to be
    // sent.
    if (!editing_ || touched_ || pristine_.empty()) return false;
    for (const auto& [w, v] : pristine_)
        if (shown_value(w) != v) return false;
    return true;
}

std::optional<QString> FormState::missing_required(const QWidget* root) const {
    const auto missing = first_missing(root);
    if (!missing) return std::nullopt;
    return missing->first;
}

std::optional<std::pair<QString, QWidget*>> FormState::first_missing(const QWidget* root) const {
    if (!editing_) return std::nullopt;  // a new record sends every field to its service
    for (const QFormLayout* form : root->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem* label_item = form->itemAt(row, QFormLayout::LabelRole);
            const auto* label = label_item ? qobject_cast<const QLabel*>(label_item->widget()) : nullptr;
            if (!label) continue;
            const auto name = required_field_name(label->text());
            QWidget* field = field_widget(form->itemAt(row, QFormLayout::FieldRole));
            // Visibility is asked relative to root, so the answer does not depend on root itself
            // being on screen.
            if (!name || !field || !field->isVisibleTo(root) || !field->isEnabled()) continue;
            if (std::find(not_required_.begin(), not_required_.end(), field) != not_required_.end()) continue;
            // Both tests are needed: a field the user emptied is sent and judged by the service,
            // and a filled one left alone needs no warning.
            if (left_alone(field) && shows_nothing(field)) return std::pair{*name, field};
        }
    }
    return std::nullopt;
}

void FormState::not_required(std::initializer_list<const QWidget*> fields) {
    not_required_.insert(not_required_.end(), fields.begin(), fields.end());
}

bool FormState::left_alone(const QWidget* field) const {
    // A group of inputs (a pair of answers, a field with its button) is left alone when each of
    // its remembered inputs is.
    bool remembered = false;
    for (const auto& [w, v] : loaded_) {
        // Takes in the field itself and remembered inputs nested in it, so one edited half of a
        // pair makes the whole pair count as changed.
        if (w != field && !field->isAncestorOf(w)) continue;
        remembered = true;
        if (shown_value(w) != v) return false;
    }
    return remembered;
}

bool FormState::refuses_missing(QWidget* root) const {
    const auto missing = first_missing(root);
    if (!missing) return false;
    prompts().warn(root, i18n::tr("errors.field_required", {{QStringLiteral("field"), missing->first}}));
    focus_field(missing->second);
    return true;
}

// commit() is a template in the header, where QDialog is only forward-declared; this function
// makes the call where the full type is known.
void FormState::accept(QDialog* dialog) {
    dialog->accept();
}

QPushButton* FormState::save_bar(QDialog* dialog, QBoxLayout* layout, std::function<void()> send) {
    // The handler captures this, so the FormState must stay at the same address for as long as the
    // button can be clicked.
    save_ = save_cancel_bar(dialog, layout, [this, dialog, send = std::move(send)] {
        // The required check precedes the unchanged test; in the other order, an untouched record
        // lacking a required value would close as if saved.
        if (!readable_ || refuses_missing(dialog)) return;
        if (unchanged()) {
            dialog->accept();
            return;
        }
        send();
    });
    // Covers a read that failed before the button existed.
    if (!readable_) save_->setEnabled(false);
    return save_;
}

}  // namespace darsova::ui::components
