#pragma once
// A save refused for a required field left empty names that field ("errors.field_required") and
// puts the cursor in it, on its tab: "fill in the required fields" left the user to search the
// form for the one meant.
#include <QString>
#include <initializer_list>

class QLineEdit;
class QWidget;

namespace darsova::ui::components {

struct RequiredField {
    QLineEdit* field;
    QString name;  // as its label reads, without the required mark
};

// Brings `field` in sight (the tabs that hold it in front) and gives it the focus.
void focus_field(QWidget* field);

// The first of `fields`, in the order given (the form's), that holds nothing but blanks: warns,
// naming it, to `parent`, puts the focus on it and returns true. False when every one is filled.
bool refuses_blank(QWidget* parent, std::initializer_list<RequiredField> fields);

}  // namespace darsova::ui::components
