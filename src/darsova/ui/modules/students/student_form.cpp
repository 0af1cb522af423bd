#include "darsova/ui/modules/students/student_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "darsova/database/base.h"
#include "darsova/database/models/students.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings_service.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/students/guardian_box.h"

namespace darsova::ui::students {

namespace {

using components::named;

using services::student_service::StudentData;
using Id = std::int64_t;

const QDate NO_BIRTH_DATE(1950, 1, 1);  // shown blank: the field's "no date"

// What _load reads in its one read session.
struct Stored {
    models::Eleve eleve;
    std::optional<models::Parent> guardian;
    std::optional<QString> relation;
};

}  // namespace

StudentForm::StudentForm(components::AppContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : QDialog(parent), ctx(context), eleve_id(id && *id != 0 ? id : std::nullopt) {
    setWindowTitle(i18n::tr(eleve_id ? "students.edit" : "students.new"));
    components::fit_dialog(this, 600, 620);

    auto* layout = new QVBoxLayout(this);
    tabs = named(new QTabWidget, "tabs");
    layout->addWidget(tabs, 1);
    _build_student_tab();
    _build_guardian_tab();

    save_button = components::save_cancel_bar(this, layout, [this] { _save(); });

    if (eleve_id) _load();
    _apply_transport_feature();
    _transport_changed();
}

void StudentForm::_build_student_tab() {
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

    naissance = named(new QDateEdit, "naissance");
    naissance->setCalendarPopup(true);
    components::ltr_date(naissance);
    naissance->setMinimumDate(NO_BIRTH_DATE);
    naissance->setSpecialValueText(QStringLiteral(" "));
    naissance->setDate(NO_BIRTH_DATE);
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
    // Active districts only; a failed read is logged and leaves "choose" alone.
    const auto districts = components::query([](db::Session& s) {
        std::vector<components::ComboItem> items;
        for (const auto& q : db::select<models::Quartier>(s, "WHERE actif = 1 ORDER BY nom_fr, id"))
            items.push_back({i18n::label(q.nom_fr, q.nom_ar), QVariant::fromValue<qlonglong>(q.id)});
        return items;
    });
    components::fill_combo(quartier, districts.value_or(std::vector<components::ComboItem>{}),
                           i18n::tr("common.choose"));
    form->addRow(quartier_label, quartier);
    // A choice made by the user, "choose" included, replaces the stored district.
    connect(quartier, &QComboBox::activated, this, [this] { keep_stored_district_ = false; });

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
    browse = named(new QPushButton(i18n::tr("common.browse")), "photo_browse");
    auto* photo_row = new QHBoxLayout;
    photo_row->setContentsMargins(0, 0, 0, 0);
    photo_row->addWidget(photo, 1);
    photo_row->addWidget(browse);
    form->addRow(i18n::tr("students.photo"), photo_row);

    info = named(new QPlainTextEdit, "info");
    info->setFixedHeight(60);
    form->addRow(i18n::tr("students.info"), info);

    connect(transport, &QComboBox::currentIndexChanged, this, [this] { _transport_changed(); });
    connect(maladie, &QCheckBox::toggled, note_sante, &QWidget::setEnabled);
    connect(browse, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { _pick_photo(); }); });

    tabs->addTab(components::scrollable(page), i18n::tr("students.tab_student_info"));
}

void StudentForm::_build_guardian_tab() {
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
        ctx.actor.can(QStringLiteral("parents.creer")) && ctx.actor.can(QStringLiteral("parents.modifier"));
    tabs->setTabEnabled(1, may_save_guardian);
}

void StudentForm::_load() {
    const Id id = *eleve_id;
    const auto stored = components::query(
        [id](db::Session& s) -> std::optional<Stored> {
            auto e = db::find<models::Eleve>(s, id);
            if (!e) return std::nullopt;
            Stored out{std::move(*e), services::student_service::main_parent(s, id), std::nullopt};
            if (out.guardian) {
                if (auto link = db::select_one<models::EleveParent>(
                        s, "WHERE eleve_id = ? AND parent_id = ? ORDER BY id", id, out.guardian->id))
                    out.relation = link->type_relation;
            }
            return out;
        },
        this);
    if (!stored) {
        // The read failed (and was shown): saving what the form holds would overwrite the student.
        save_button->setEnabled(false);
        return;
    }
    if (!*stored) return;  // gone meanwhile: the save will say so
    const models::Eleve& e = (*stored)->eleve;

    nom->setText(e.nom);
    prenom->setText(e.prenom);
    if (const int i = sexe->findData(e.sexe); i >= 0) sexe->setCurrentIndex(i);
    if (e.date_naissance && e.date_naissance->isValid()) naissance->setDate(*e.date_naissance);
    telephone->setText(e.telephone.value_or(QString()));
    adresse->setText(e.adresse.value_or(QString()));
    transport->setCurrentIndex(transport->findData(e.beneficie_transport));
    if (e.quartier_id) {
        // By identifier: two districts may be shown under the same name.
        const int i = quartier->findData(QVariant::fromValue<qlonglong>(*e.quartier_id));
        quartier->setCurrentIndex(i >= 0 ? i : 0);
        keep_stored_district_ = i < 0;
    } else {
        quartier->setCurrentIndex(0);
    }
    maladie->setChecked(e.souffre_maladie);
    if (ctx.actor.can(QStringLiteral("eleves.sante_voir")))
        note_sante->setText(e.note_sante.value_or(QString()));
    etab->setText(e.etablissement_origine.value_or(QString()));
    photo->setText(e.photo.value_or(QString()));
    info->setPlainText(e.informations.value_or(QString()));
    if ((*stored)->guardian) guardian->fill(*(*stored)->guardian, (*stored)->relation);
}

void StudentForm::_apply_transport_feature() {
    const auto enabled = components::query(
        [](db::Session& s) { return services::settings_service::transport_enabled(s); }, this);
    if (!enabled) save_button->setEnabled(false);  // unknown: the stored choice cannot be shown
    transport_feature_ = enabled.value_or(false);
    // Without transport the rows are hidden; the stored choice stays as it is and is not sent.
    transport_label->setVisible(transport_feature_);
    transport->setVisible(transport_feature_);
}

void StudentForm::_transport_changed() {
    const bool on = transport_feature_ && transport->currentData().toBool();
    quartier_label->setText(components::required_label(i18n::tr("students.transport_district")));
    quartier_label->setVisible(on);
    quartier->setVisible(on);
}

void StudentForm::_pick_photo() {
    const auto path = components::prompts().open_file(this, i18n::tr("students.photo"), QString(),
                                                      QStringLiteral("Images (*.png *.jpg *.jpeg)"));
    if (path && !path->isEmpty()) photo->setText(*path);
}

StudentData StudentForm::data() const {
    using Text = std::optional<QString>;
    StudentData d;
    d.nom = nom->text();
    d.prenom = prenom->text();
    d.sexe = sexe->currentData().toString();
    d.date_naissance = naissance->date() == naissance->minimumDate()
                           ? std::optional<QDate>()
                           : std::optional<QDate>(naissance->date());
    d.telephone = Text(telephone->text());
    d.adresse = Text(adresse->text());
    if (transport_feature_) {
        d.beneficie_transport = transport->currentData().toBool();
        if (!(keep_stored_district_ && quartier->currentIndex() == 0)) {
            const QVariant q = quartier->currentData();
            d.quartier_id = q.isValid() ? std::optional<Id>(q.toLongLong()) : std::optional<Id>();
        }
    }
    d.souffre_maladie = maladie->isChecked();
    // A user who may not read the note never saw it: an empty field must not erase it.
    if (ctx.actor.can(QStringLiteral("eleves.sante_voir")) || !note_sante->text().trimmed().isEmpty())
        d.note_sante = Text(note_sante->text());
    d.etablissement_origine = Text(etab->text());
    d.photo = photo->text().isEmpty() ? Text() : Text(photo->text());
    d.informations = Text(info->toPlainText());
    return d;
}

void StudentForm::_save() {
    if (!save_button->isEnabled()) return;
    const StudentData student = data();
    std::vector<services::student_service::ParentRow> parents;
    if (tabs->isTabEnabled(1)) parents.push_back(guardian->data());
    const auto saved = components::run_service(this, [&](db::Session& s) {
        return services::student_service::save_student_with_parents(s, ctx.actor, student, parents, eleve_id)
            .id;
    });
    if (!saved) return;  // refused or failed, already shown: everything stays as typed
    eleve_id = *saved;
    accept();
}

}  // namespace darsova::ui::students
