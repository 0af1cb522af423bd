#include "darsova/ui/modules/students/student_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/students/reads.h"
#include "darsova/ui/components/date_field.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/path_fields.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/students/guardian_box.h"

namespace darsova::ui::students {

namespace {

using components::named;

using services::students::StudentData;
using Id = std::int64_t;

// What load() reads in its one read session.
struct Stored {
    std::vector<components::ComboItem> districts;
    std::vector<components::ComboItem> every_district;  // the withdrawn ones too
    bool transport = false;
    std::optional<services::students::reads::StudentRecord> record;
};

}  // namespace

StudentForm::StudentForm(components::AppContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : QDialog(parent), ctx(context), eleve_id(id && *id != 0 ? id : std::nullopt) {
    setWindowTitle(i18n::tr(eleve_id ? "students.edit" : "students.new"));
    components::fit_dialog(this, 600, 620);

    auto* layout = new QVBoxLayout(this);
    tabs = named(new QTabWidget, "tabs");
    layout->addWidget(tabs, 1);
    build_student_tab();
    build_guardian_tab();

    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "student_form_save");

    load();
    transport_changed();
}

void StudentForm::build_student_tab() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setVerticalSpacing(10);

    nom = named(new QLineEdit, "nom");
    form->addRow(components::required_label(i18n::tr("students.last_name")), nom);
    prenom = named(new QLineEdit, "prenom");
    form->addRow(components::required_label(i18n::tr("students.first_name")), prenom);
    sexe = named(new QComboBox, "sexe");
    components::fill_combo(sexe, {{i18n::tr("students.male"), QStringLiteral("M")},
                                  {i18n::tr("students.female"), QStringLiteral("F")}});
    form->addRow(components::required_label(i18n::tr("students.sex")), sexe);

    naissance = named(new components::DateField, "naissance");
    // A blank birth date's calendar opens near the age of most pupils, not at its first year.
    naissance->set_open_near(clock::today().addYears(-10));
    form->addRow(i18n::tr("students.birthdate"), naissance);

    telephone = named(new QLineEdit, "telephone");
    form->addRow(i18n::tr("students.phone"), telephone);
    adresse = named(new QLineEdit, "adresse");
    form->addRow(i18n::tr("students.address"), adresse);

    transport_label = named(new QLabel(i18n::tr("students.transport")), "transport_label");
    transport = named(new QComboBox, "transport");
    components::fill_combo(transport, {{i18n::tr("common.no"), false}, {i18n::tr("common.yes"), true}});
    form->addRow(transport_label, transport);

    quartier_label = named(new QLabel(components::required_label(i18n::tr("students.transport_district"))),
                           "quartier_label");
    quartier = named(new QComboBox, "quartier");
    components::fill_combo(quartier, {}, i18n::tr("common.choose"));  // the active districts, by load()
    form->addRow(quartier_label, quartier);
    // A choice made by the user, "choose" included, replaces the stored district.
    connect(quartier, &QComboBox::activated, this, [this] { state.touched(quartier); });

    maladie = named(new QCheckBox(i18n::tr("students.has_illness")), "maladie");
    form->addRow(i18n::tr("students.health"), maladie);
    note_sante = named(new QLineEdit, "note_sante");
    note_sante->setPlaceholderText(i18n::tr("students.illness_note"));
    note_sante->setEnabled(false);
    form->addRow(QString(), note_sante);

    etab = named(new QLineEdit, "etab");
    form->addRow(i18n::tr("students.school"), etab);

    photo = named(new QLineEdit, "photo");
    photo->setReadOnly(true);
    components::path_field(photo);
    browse = named(new QPushButton(i18n::tr("common.browse")), "photo_browse");
    auto* photo_row = new QHBoxLayout;
    photo_row->setContentsMargins(0, 0, 0, 0);
    photo_row->addWidget(photo, 1);
    photo_row->addWidget(browse);
    form->addRow(i18n::tr("students.photo"), photo_row);

    info = named(new QPlainTextEdit, "info");
    info->setFixedHeight(60);
    form->addRow(i18n::tr("students.info"), info);

    connect(transport, &QComboBox::currentIndexChanged, this, [this] { transport_changed(); });
    connect(maladie, &QCheckBox::toggled, note_sante, &QWidget::setEnabled);
    connect(browse, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { pick_photo(); }); });

    tabs->addTab(components::scrollable(page), i18n::tr("students.tab_student_info"));
}

void StudentForm::build_guardian_tab() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* hint = new QLabel(i18n::tr("students.parents_hint"));
    hint->setObjectName(QStringLiteral("Muted"));
    hint->setWordWrap(true);
    column->addWidget(hint);
    guardian = named(new GuardianBox, "guardian");
    column->addWidget(guardian);
    column->addStretch(1);
    tabs->addTab(components::scrollable(page), i18n::tr("students.tab_parents_info"));
    // Saving a guardian may create one or update one: a user needs both rights to use the tab.
    const bool may_save_guardian =
        ctx.actor.can(perm::PARENTS_CREER) && ctx.actor.can(perm::PARENTS_MODIFIER);
    tabs->setTabEnabled(1, may_save_guardian);
}

void StudentForm::load() {
    const std::optional<Id> id = eleve_id;
    const auto stored = state.read(this, [id](db::Session& s) {
        Stored out;
        // Active districts are offered; the student's own, withdrawn since, is shown and kept.
        for (const auto& d : services::students::reads::districts(s, true))
            out.districts.push_back({d.label, QVariant::fromValue<qlonglong>(d.id)});
        for (const auto& d : services::students::reads::districts(s))
            out.every_district.push_back({d.label, QVariant::fromValue<qlonglong>(d.id)});
        out.transport = services::settings::transport_enabled(s);
        if (id) out.record = services::students::reads::student_record(s, *id);
        return out;
    });
    if (!stored) {
        // The read failed (and was shown): saving what the form holds would overwrite the student,
        // and the stored transport choice cannot be shown.
        transport_label->setVisible(false);
        transport->setVisible(false);
        return;
    }
    std::optional<components::ComboItem> own;
    if (stored->record && stored->record->eleve.quartier_id)
        for (const auto& w : stored->every_district)
            if (w.data.toLongLong() == *stored->record->eleve.quartier_id) own = w;
    components::fill_combo(quartier, components::with_stored(stored->districts, own),
                           i18n::tr("common.choose"));
    transport_feature_ = stored->transport;
    // Without transport the rows are hidden; the stored choice is shown in them and not sent.
    transport_label->setVisible(transport_feature_);
    transport->setVisible(transport_feature_);
    if (!stored->record) return;  // a new student, or gone meanwhile: the save will say so
    const models::Eleve& e = stored->record->eleve;

    nom->setText(e.nom);
    prenom->setText(e.prenom);
    if (const int i = sexe->findData(e.sexe); i >= 0) sexe->setCurrentIndex(i);
    naissance->set_date(e.date_naissance);
    telephone->setText(e.telephone.value_or(QString()));
    adresse->setText(e.adresse.value_or(QString()));
    transport->setCurrentIndex(transport->findData(e.beneficie_transport));
    // By identifier: two districts may be shown under the same name.
    const int district =
        e.quartier_id ? quartier->findData(QVariant::fromValue<qlonglong>(*e.quartier_id)) : 0;
    quartier->setCurrentIndex(district >= 0 ? district : 0);
    maladie->setChecked(e.souffre_maladie);
    if (ctx.actor.can(perm::ELEVES_SANTE_VOIR)) note_sante->setText(e.note_sante.value_or(QString()));
    etab->setText(e.etablissement_origine.value_or(QString()));
    photo->setText(e.photo.value_or(QString()));
    info->setPlainText(e.informations.value_or(QString()));
    if (stored->record->guardian) guardian->fill(*stored->record->guardian, stored->record->relation);
    state.loaded(this);
}

void StudentForm::transport_changed() {
    const bool on = transport_feature_ && transport->currentData().toBool();
    // Shown whenever the centre runs transport: enrolling a student in a transport group needs
    // their district, whatever their transport choice, and a student recorded before the centre
    // answered its transport question has none. Required only for a beneficiary.
    const QString label = i18n::tr("students.transport_district");
    quartier_label->setText(on ? components::required_label(label) : label);
    quartier_label->setVisible(transport_feature_);
    quartier->setVisible(transport_feature_);
}

void StudentForm::pick_photo() {
    const auto path = components::prompts().open_file(this, i18n::tr("students.photo"), QString(),
                                                      QStringLiteral("Images (*.png *.jpg *.jpeg)"));
    if (path && !path->isEmpty()) photo->setText(*path);
}

StudentData StudentForm::data() const {
    using Text = std::optional<QString>;
    StudentData d;
    // The service wants these three in every update.
    d.nom = nom->text();
    d.prenom = prenom->text();
    d.sexe = sexe->currentData().toString();
    d.date_naissance = state.given(naissance, naissance->date());
    d.telephone = state.given(telephone, Text(telephone->text()));
    d.adresse = state.given(adresse, Text(adresse->text()));
    if (transport_feature_) {
        d.beneficie_transport = state.given(transport, transport->currentData().toBool());
        const QVariant q = quartier->currentData();
        d.quartier_id =
            state.given(quartier, q.isValid() ? std::optional<Id>(q.toLongLong()) : std::optional<Id>());
    }
    // Always sent: an update without it would clear the health note.
    d.souffre_maladie = maladie->isChecked();
    // A user who may not read the note sees it empty: left as it is, it is not sent.
    d.note_sante = state.given(note_sante, Text(note_sante->text()));
    d.etablissement_origine = state.given(etab, Text(etab->text()));
    d.photo = state.given(photo, photo->text().isEmpty() ? Text() : Text(photo->text()));
    d.informations = state.given(info, Text(info->toPlainText()));
    return d;
}

void StudentForm::save() {
    if (!save_button->isEnabled()) return;
    if (!naissance->acceptable()) {
        // Never saved as blank: the user typed something that is not a date.
        components::prompts().warn(this, i18n::tr("errors.invalid_date"));
        naissance->setFocus();
        return;
    }
    const StudentData student = data();
    std::vector<services::students::ParentRow> parents;
    if (tabs->isTabEnabled(1)) parents.push_back(guardian->data());
    // Refused or failed: already shown, everything stays as typed.
    state.commit(
        this,
        [&](db::Session& s) {
            return services::students::save_student_with_parents(s, ctx.actor, student, parents, eleve_id).id;
        },
        eleve_id);
}

}  // namespace darsova::ui::students
