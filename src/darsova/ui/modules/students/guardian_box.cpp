/*
 * Builds the form for one guardian and turns it into a ParentRow. A CIN lookup fills the fields
 * from the parent on file and remembers the id in parent_id; a lookup that finds nobody clears
 * that id, and data() hands it over with whatever the fields then hold. The text fields live in f
 * in the order of FIELDS, and the labels, fill() and data() all rely on that order by position.
 */
#include "darsova/ui/modules/students/guardian_box.h"

#include <QFormLayout>
#include <QHBoxLayout>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/lookup_field.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::students {

namespace {

// `required` only chooses the marked form of the label; it does not check what is typed.
struct FieldLabel {
    const char* key;
    bool required;
};
// The label of each of GuardianBox::FIELDS.
constexpr FieldLabel FIELD_LABELS[] = {{"students.last_name", true},  {"students.first_name", true},
                                       {"parents.phone", true},       {"parents.phone2", false},
                                       {"parents.profession", false}, {"students.address", false}};

}  // namespace

GuardianBox::GuardianBox(QWidget* parent) : QWidget(parent) {
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setVerticalSpacing(10);

    kind = new QComboBox;
    kind->setObjectName(QStringLiteral("guardian_kind"));
    // The relation code is stored beside the translated text. fill() searches by that code and
    // data() returns it, so neither depends on the language.
    components::fill_combo(
        kind, {{i18n::tr("relation.PERE"), relation::PERE}, {i18n::tr("relation.MERE"), relation::MERE}});
    form->addRow(components::required_label(i18n::tr("students.guardian_kind")), kind);

    cin = new QLineEdit;
    cin->setObjectName(QStringLiteral("guardian_cin"));
    cin->setMaxLength(20);                                // the stored CIN's width
    cin->setPlaceholderText(QStringLiteral("AB123456"));  // a sample card number, the same in both languages
    components::lookup_field(cin);
    find_button = new QPushButton(i18n::tr("students.find_parent"));
    find_button->setObjectName(QStringLiteral("guardian_find"));
    auto* cin_row = new QHBoxLayout;
    cin_row->setContentsMargins(0, 0, 0, 0);
    cin_row->addWidget(cin, 1);
    cin_row->addWidget(find_button);
    form->addRow(components::required_label(i18n::tr("parents.cin")), cin_row);

    status = components::own_name(new QLabel, "guardian_status");
    status->setObjectName(QStringLiteral("Muted"));
    status->setWordWrap(true);
    // Across the whole row: in the field column a wrapped line is given its narrowest width and
    // breaks into short lines.
    form->addRow(status);

    // Position i means the same field in FIELDS, FIELD_LABELS, f and the values of fill(), and
    // data() names the positions 0 to 5 outright. A field added or moved must change in all of
    // them.
    for (std::size_t i = 0; i < std::size(FIELDS); ++i) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("guardian_") + QLatin1String(FIELDS[i]));
        f.push_back(edit);
        const FieldLabel& label = FIELD_LABELS[i];
        form->addRow(label.required ? components::required_label(i18n::tr(label.key)) : i18n::tr(label.key),
                     edit);
    }

    // Enter in the CIN field, leaving it, and the button all run the lookup.
    connect(find_button, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { find(); }); });
    // editingFinished comes on Enter and on loss of focus, so clicking the button straight after
    // typing can run the lookup twice, with the same CIN.
    connect(cin, &QLineEdit::editingFinished, this,
            [this] { components::guarded(this, [this] { find(); }); });
}

void GuardianBox::find() {
    const QString typed = cin->text().trimmed();
    if (typed.isEmpty()) {
        status->clear();
        return;
    }
    // A failed read is only logged: the panel then acts as for a CIN that is not on file.
    const auto found =
        components::query([&](db::Session& s) { return services::students::find_parent_by_cin(s, typed); });
    // Two levels: the outer optional is empty when the read failed, the inner one when no parent
    // has this CIN. The outer must be tested first, as *found needs a value.
    if (!found || !*found) {
        // Without this, data() would still carry the id of a parent found by an earlier lookup.
        parent_id.reset();
        status->setText(i18n::tr("students.parent_not_found"));
        return;
    }
    const models::Parent& p = **found;
    fill(p);
    status->setText(i18n::tr("students.parent_found", {{QStringLiteral("name"), p.nom_complet()}}));
}

// Setting the CIN from code does not emit editingFinished, so filling the form starts no new
// lookup. find() passes no relation, and the choice in the combo then stays as it was.
void GuardianBox::fill(const models::Parent& p, const std::optional<QString>& relation) {
    parent_id = p.id;
    cin->setText(p.cin.value_or(QString()));
    const std::optional<QString> values[] = {p.nom,        p.prenom,     p.telephone,
                                             p.telephone2, p.profession, p.adresse};
    for (std::size_t i = 0; i < std::size(FIELDS); ++i) f[i]->setText(values[i].value_or(QString()));
    // The combo offers only these two relations; any other stored one leaves the current choice
    // alone.
    if (relation && (*relation == relation::PERE || *relation == relation::MERE)) {
        const int index = kind->findData(*relation);
        if (index >= 0) kind->setCurrentIndex(index);
    }
}

services::students::ParentRow GuardianBox::data() const {
    using services::students::ParentRow;
    ParentRow row;
    // The outer optional says that the field is given, the inner one holds its text. An emptied
    // field is therefore given as an empty string, not left out.
    auto given = [](const QLineEdit* e) { return std::optional<std::optional<QString>>(e->text()); };
    row.parent.nom = given(f[0]);
    row.parent.prenom = given(f[1]);
    row.parent.telephone = given(f[2]);
    row.parent.telephone2 = given(f[3]);
    row.parent.profession = given(f[4]);
    row.parent.adresse = given(f[5]);
    row.parent.cin = given(cin);
    row.relation = kind->currentData().toString();
    row.parent_id = parent_id;
    // The form does not ask for these two; every row it returns has both set.
    row.financial = true;
    row.main_contact = true;
    return row;
}

}  // namespace darsova::ui::students
