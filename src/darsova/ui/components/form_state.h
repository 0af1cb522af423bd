#pragma once
// The edit frame of every dialog or tab that edits a record: it reads the record, remembers what
// the fields showed once it was loaded, owns the Save and Cancel bar, and lets a save send only
// what the user changed. A field the user could not see (hidden by a permission or a feature
// switch), a stored reference the list no longer offers, a value beyond the field's range: none
// of those can differ from what was loaded unless the user acted on it, so "send only what
// changed" keeps the stored value for all of them by construction.
//
//   ctor:   const auto read = state.read(this, [&](db::Session& s) { return reader(s, id); });
//           ...fill the fields from *read..., then state.loaded(this);
//           save_button = state.save_bar(this, layout, [this] { save(); });
//   save(): d.nom = state.given(nom, nom->text().trimmed());
//
// A form for a new record never calls loaded(): every field is then sent. A form opened on a
// record and saved with nothing changed writes nothing: Save closes it as a successful save would.
// Combos are compared by the identifier of their entry (currentData), amount fields by their exact
// amount, lists of ticked entries by their ticks, other widgets by their user property (text,
// checked state, value, date).
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"

class QBoxLayout;
class QDialog;
class QWidget;

namespace darsova::ui::components {

// The value a field shows, as FormState compares it.
QVariant shown_value(const QWidget* field);

// The text of a stored entry that a list no longer offers ("common.not_offered"): the same words on
// every form.
QString not_offered_text(const QString& name);
// The offered entries, then the stored one under not_offered_text() when they do not hold it, so
// that it is shown and kept until the user picks another.
std::vector<ComboItem> with_stored(std::vector<ComboItem> offered, const std::optional<ComboItem>& stored);

class FormState {
  public:
    // Runs the form's read (query(), failures shown to `parent`; a required one throws as query()
    // does). A failed read leaves the form unreadable until a read succeeds: its Save stays
    // disabled, so an empty form never overwrites a record.
    template <class Fn>
    auto read(QWidget* parent, Fn&& fn, bool required = false) {
        read_failed();
        auto out = query(std::forward<Fn>(fn), parent, required);
        readable_ = out.has_value();
        if (save_) save_->setEnabled(readable_);
        return out;
    }
    // Marks the form unreadable (a read of its own failed, or what it edits was not found).
    void read_failed();
    bool readable() const { return readable_; }

    // Remembers what each field shows now. Call it after the record is in the fields; calling it
    // again (after a reload) replaces what was remembered for those fields. A tab whose other
    // widgets are no part of the record (a list beside it) names its fields this way.
    void loaded(std::initializer_list<QWidget*> fields);
    // Remembers every input under `root` (the dialog or tab), which is what unchanged() compares,
    // and each of them as a field of its own for changed() and given().
    void loaded(QWidget* root);
    // Whether a record was loaded (an edit), as opposed to a new record.
    bool editing() const { return editing_; }
    // The user acted on the field (picked an entry of a list, even the one shown): it counts as
    // changed from then on, so that choosing "choose" on purpose replaces a stored reference the
    // list does not offer.
    void touched(const QWidget* field);
    // True for a new record, and for a field whose value differs from the one loaded. A field that
    // was never remembered counts as changed.
    bool changed(const QWidget* field) const;
    // An edit in which no input differs from what was loaded and none was touched.
    bool unchanged() const;

    // The name of the first required field under `root` (its label made by required_label) that
    // shows nothing although the user left it as loaded, or nothing. A save does not send such a
    // field, so no service sees it: a stored record that lacks a required value (an import, a
    // generated record) would be saved as it is and said to be saved. A field the user cannot
    // fill (hidden or disabled) is not asked for; one the user changed goes to the service,
    // which checks it in its own words. refuses_missing puts the focus on it.
    std::optional<QString> missing_required(const QWidget* root) const;
    // Every save of an edit asks it before anything else, changed or not: warns that the field is
    // required ("errors.field_required") and returns true when one is missing. The save bar does
    // so itself; a tab with a Save of its own calls it.
    bool refuses_missing(QWidget* root) const;
    // Fields shown with the required mark whose record accepts them empty (the staff member's
    // identity card and telephone, marked by the person lines the drivers share): never asked for.
    void not_required(std::initializer_list<const QWidget*> fields);
    // The value to send for a field: `value` when changed(field), else nothing (the service keeps
    // the stored value).
    template <class T>
    std::optional<T> given(const QWidget* field, T value) const {
        if (!changed(field)) return std::nullopt;
        return std::optional<T>(std::move(value));
    }

    // The form's write (run_service), returning the saved record's identifier: once it committed
    // the identifier goes into `saved_id` and the dialog is accepted; a refusal (shown) leaves the
    // dialog open with what was typed and returns false.
    template <class Fn>
    static bool commit(QDialog* dialog, Fn&& write, std::optional<std::int64_t>& saved_id) {
        const auto saved = run_service(dialog, std::forward<Fn>(write));
        if (!saved) return false;
        saved_id = static_cast<std::int64_t>(*saved);
        accept(dialog);
        return true;
    }

    // The Save and Cancel bar (save_cancel_bar), added last to `layout`. Save runs `send` when the
    // form is readable and something changed; an unchanged edit is accepted without a write.
    // Disabled while the form is unreadable. Returns Save.
    QPushButton* save_bar(QDialog* dialog, QBoxLayout* layout, std::function<void()> send);

  private:
    static void accept(QDialog* dialog);
    // The name and the field of the first required field missing (missing_required).
    std::optional<std::pair<QString, QWidget*>> first_missing(const QWidget* root) const;
    // Neither the field nor any input of it differs from what was loaded (a field never
    // remembered does not count as left alone).
    bool left_alone(const QWidget* field) const;

    std::vector<std::pair<const QWidget*, QVariant>> loaded_;
    std::vector<std::pair<const QWidget*, QVariant>> pristine_;
    std::vector<const QWidget*> not_required_;
    bool editing_ = false;
    bool readable_ = true;
    bool touched_ = false;
    QPushButton* save_ = nullptr;
};

}  // namespace darsova::ui::components
