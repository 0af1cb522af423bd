#pragma once
// A search or look-up field inside a form: Enter there runs the field's own look-up (its
// returnPressed and editingFinished, as always) and goes no further. A line edit passes Enter on
// to its dialog, which presses its default button: Enter in the parent's CIN field saved and
// closed the whole student form, with the parent it had just found linked unseen.
class QLineEdit;

namespace darsova::ui::components {

// Keeps Enter inside `field` (owned by the field itself).
void lookup_field(QLineEdit* field);

}  // namespace darsova::ui::components
