#pragma once
// What a form loaded into its fields, so that a save sends what the user changed and leaves out the
// rest: a field the user could not see (hidden by a permission or a feature switch), a stored
// reference the list no longer offers, a value beyond the field's range. None of those can differ
// from what was loaded unless the user acted on it, so "send only what changed" keeps the stored
// value for all of them by construction.
//
//   _load():  fill the fields from the record, then state.loaded({nom, prenom, quartier, ...});
//   _save():  d.nom = state.given(nom, nom->text().trimmed());
//
// A form for a new record never calls loaded(): every field is then sent. Combos are compared by
// the identifier of their entry (currentData), amount fields by their exact amount, other widgets
// by their user property (text, checked state, value, date).
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace darsova::ui::components {

// The value a field shows, as FormState compares it.
QVariant shown_value(const QWidget* field);

class FormState {
  public:
    // Remembers what each field shows now. Call it after the record is in the fields; calling it
    // again (after a reload) replaces what was remembered for those fields.
    void loaded(std::initializer_list<QWidget*> fields);
    // Whether a record was loaded (an edit), as opposed to a new record.
    bool editing() const { return editing_; }
    // The user acted on the field (picked an entry of a list, even the one shown): it counts as
    // changed from then on, so that choosing "choose" on purpose replaces a stored reference the
    // list does not offer.
    void touched(const QWidget* field);
    // True for a new record, and for a field whose value differs from the one loaded. A field that
    // was never remembered counts as changed.
    bool changed(const QWidget* field) const;
    // The value to send for a field: `value` when changed(field), else nothing (the service keeps
    // the stored value).
    template <class T>
    std::optional<T> given(const QWidget* field, T value) const {
        if (!changed(field)) return std::nullopt;
        return std::optional<T>(std::move(value));
    }

  private:
    std::vector<std::pair<const QWidget*, QVariant>> loaded_;
    bool editing_ = false;
};

}  // namespace darsova::ui::components
