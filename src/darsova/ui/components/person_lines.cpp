/*
 * Adds the shared opening and closing rows to a person's form, whose own rows go between the two
 * calls. Both functions append at the end of the layout, so the order of calls is the order on
 * screen. The opening lines are handed back through the caller's map, the closing widgets through
 * a struct of pointers.
 */
#include "darsova/ui/components/person_lines.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/driver_fields.h"

namespace darsova::ui::components {

QLabel* add_person_lines(QFormLayout* form, std::map<QString, QLineEdit*>& fields, const PersonLines& shown) {
    // Uses one string both as object name and as map key, so the two cannot drift apart. A key
    // already in the map is pointed at the new field.
    const auto line = [&](const char* name, const QString& value) {
        auto* field = named(new QLineEdit(value), name);
        fields[QString::fromLatin1(name)] = field;
        return field;
    };
    form->addRow(required_label(i18n::tr("students.last_name")), line("nom", shown.nom));
    form->addRow(required_label(i18n::tr("students.first_name")), line("prenom", shown.prenom));
    // Made as a widget of its own because addRow with a plain text creates the label itself,
    // leaving no pointer to return.
    auto* cin_label = named(new QLabel(required_label(i18n::tr("parents.cin"))), "cin_label");
    form->addRow(cin_label, line("cin", shown.cin));
    form->addRow(required_label(i18n::tr("students.phone")), line("telephone", shown.telephone));
    form->addRow(i18n::tr("parents.phone2"), line("telephone2", shown.telephone2));
    form->addRow(i18n::tr("students.address"), line("adresse", shown.adresse));
    form->addRow(i18n::tr("drivers.emergency_contact"), line("contact_urgence", shown.contact_urgence));
    return cin_label;
}

PersonClosing add_person_closing(QWidget* dialog, QFormLayout* form, const std::vector<ComboItem>& statuses,
                                 const QString& current, const QString& photo, const QString& notes) {
    PersonClosing out{};
    out.status = named(new QComboBox, "statut");
    fill_combo(out.status, statuses, std::nullopt, current);
    form->addRow(i18n::tr("common.status"), out.status);

    out.photo = named(new QLineEdit(photo), "photo");
    form->addRow(i18n::tr("students.photo"), file_row(dialog, out.photo));

    out.notes = named(new QPlainTextEdit(notes), "observations");
    // The height is fixed, so longer notes scroll inside the box instead of stretching the form.
    out.notes->setFixedHeight(60);
    form->addRow(i18n::tr("drivers.observations"), out.notes);
    return out;
}

}  // namespace darsova::ui::components
