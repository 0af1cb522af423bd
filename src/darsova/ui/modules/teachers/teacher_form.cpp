#include "darsova/ui/modules/teachers/teacher_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/naming.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/teachers/check_list.h"
#include "darsova/ui/modules/teachers/teacher_pay_mode.h"

namespace darsova::ui::teachers {

namespace {

using components::named;
using Id = std::int64_t;
namespace ped = services::pedagogy;
namespace tps = services::teacher_pay;

const QDate NO_START_DATE(1950, 1, 1);  // shown blank: the teacher has no start date
const char* const PAY_MODES[] = {pay_mode::POURCENTAGE, pay_mode::MENSUEL, pay_mode::HEURE};

// The subjects and levels offered (active ones only), as the lists show them.
struct Choices {
    std::vector<std::pair<QString, Id>> subjects;
    std::vector<std::pair<QString, Id>> levels;
};

QDateEdit* date_field(const char* name) {
    auto* field = named(new QDateEdit, name);
    field->setCalendarPopup(true);
    components::ltr_date(field);
    return field;
}

std::set<Id> as_set(const std::vector<Id>& ids) {
    return {ids.begin(), ids.end()};
}

std::vector<Id> as_vector(const std::set<Id>& ids) {
    return {ids.begin(), ids.end()};
}

}  // namespace

TeacherForm::TeacherForm(components::AppContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : QDialog(parent), ctx(context), teacher_id_(id && *id != 0 ? id : std::nullopt) {
    setWindowTitle(i18n::tr(teacher_id_ ? "teachers.edit" : "teachers.new"));
    components::fit_dialog(this, 720, 560);
    sees_cin_ = ctx.actor.can(perm::ENSEIGNANTS_DONNEES_SENSIBLES);

    std::optional<Record> record;
    bool read_failed = false;
    if (teacher_id_) {
        record = components::query([this](db::Session& s) { return load(s); }, this);
        read_failed = !record;
    }

    auto* layout = new QVBoxLayout(this);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->addWidget(build_form(), 3);
    row->addWidget(build_lists(record), 2);
    layout->addWidget(components::scrollable(content), 1);

    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "teacher_save");

    // The read failed (and was shown): saving what the form holds would overwrite the teacher.
    if (read_failed) state.read_failed();
    if (record) {
        fill(*record);
        state.loaded(this);
    }
    if (record && record->pay) {
        // A change of the pay in force proposes today as its date; the user may pick another.
        const auto today = [this] { pay_start->setDate(components::qdate()); };
        connect(pay_mode, &QComboBox::currentIndexChanged, this, today);
        connect(pay_value, &components::AmountField::amountChanged, this, today);
    }
    pay_mode_changed();
    update_preview();
}

QWidget* TeacherForm::build_form() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setVerticalSpacing(10);

    const auto line = [this](const char* name) {
        auto* field = named(new QLineEdit, name);
        f[QString::fromLatin1(name)] = field;
        return field;
    };
    form->addRow(components::required_label(i18n::tr("students.last_name")), line("nom"));
    f["nom"]->setPlaceholderText(i18n::tr("teachers.family_name_hint"));
    form->addRow(components::required_label(i18n::tr("students.first_name")), line("prenom"));
    cin_label = named(new QLabel(i18n::tr("parents.cin")), "cin_label");
    form->addRow(cin_label, line("cin"));
    // Sensitive: hidden from a user without the right (and then never sent, see data()).
    cin_label->setVisible(sees_cin_);
    f["cin"]->setVisible(sees_cin_);
    form->addRow(components::required_label(i18n::tr("students.phone")), line("telephone"));
    form->addRow(i18n::tr("students.address"), line("adresse"));
    form->addRow(i18n::tr("teachers.speciality"), line("specialite"));

    date_debut = date_field("date_debut");
    date_debut->setMinimumDate(NO_START_DATE);
    date_debut->setSpecialValueText(QStringLiteral(" "));
    date_debut->setDate(components::qdate());

    status = named(new QComboBox, "statut");
    const auto statuses = components::status_items(ped::TEACHER_STATUSES);
    components::fill_combo(status, statuses, std::nullopt, status::ACTIF);

    dispo = named(new QPlainTextEdit, "disponibilites");
    dispo->setFixedHeight(56);
    form->addRow(i18n::tr("teachers.availability"), dispo);
    info = named(new QPlainTextEdit, "informations");
    info->setFixedHeight(56);
    form->addRow(i18n::tr("students.info"), info);

    preview = components::own_name(new QLabel, "teacher_preview");
    preview->setObjectName(QStringLiteral("Muted"));
    // One line: a wrapped label is clipped by the form row it sits in.
    preview->setWordWrap(false);
    form->addRow(i18n::tr("teachers.group_name_preview"), preview);
    connect(f["nom"], &QLineEdit::textChanged, this, [this] { update_preview(); });

    pay_mode = named(new QComboBox, "pay_mode");
    std::vector<components::ComboItem> modes;
    for (const char* code : PAY_MODES)
        modes.push_back({pay_mode_text(QString::fromLatin1(code)), QString::fromLatin1(code)});
    components::fill_combo(pay_mode, modes, i18n::tr("teachers.pay_choose"));
    pay_value = named(new components::AmountField, "pay_value");
    pay_value->setSuffix({});
    pay_value->setRange(Money(), Money(1'000'000));
    pay_value_label = named(new QLabel, "pay_value_label");
    pay_start = date_field("pay_start");
    pay_start->setDate(components::qdate());
    connect(pay_mode, &QComboBox::currentIndexChanged, this, [this] { pay_mode_changed(); });
    // The terms of employment (start, status, pay) head the other column (build_lists): one column
    // holding every row would run below the bottom of a laptop screen.
    terms_box_ = new QWidget;
    auto* pay_form = new QFormLayout(terms_box_);
    pay_form->setContentsMargins(0, 0, 0, 0);
    pay_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    pay_form->setVerticalSpacing(10);
    pay_form->addRow(i18n::tr("teachers.start_date"), date_debut);
    pay_form->addRow(i18n::tr("common.status"), status);
    pay_form->addRow(components::required_label(i18n::tr("teachers.pay_mode")), pay_mode);
    pay_form->addRow(pay_value_label, pay_value);
    pay_form->addRow(i18n::tr("teachers.pay_start"), pay_start);

    can_pay = ctx.actor.can(perm::PAIE_ENSEIGNANTS_GERER);
    if (!can_pay) {
        // The pay in force is still shown; this user never changes it.
        for (QWidget* w : std::initializer_list<QWidget*>{pay_mode, pay_value, pay_start})
            w->setEnabled(false);
        pay_mode->setToolTip(i18n::tr("teachers.pay_no_permission"));
    }
    return page;
}

QWidget* TeacherForm::build_lists(const std::optional<Record>& record) {
    // Required: without the lists the teacher's subjects and levels would be saved empty. Its
    // failure ends the opening of the dialog (QueryFailed).
    const auto choices = components::query(
        [](db::Session& s) {
            Choices out;
            for (const auto& m : ped::active_subjects(s))
                out.subjects.emplace_back(
                    i18n::label(m.libelle_fr, m.libelle_ar) + QStringLiteral(" (") + m.abreviation + ')',
                    m.id);
            for (const auto& n : ped::active_levels(s))
                out.levels.emplace_back(
                    n.code + QStringLiteral(" — ") + i18n::label(n.libelle_fr, n.libelle_ar), n.id);
            return out;
        },
        nullptr, true);

    auto* column_widget = new QWidget;
    auto* column = new QVBoxLayout(column_widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(terms_box_);
    column->addSpacing(6);
    column->addWidget(new QLabel(i18n::tr("teachers.subjects")));
    subjects =
        named(check_list(choices->subjects, record ? as_set(record->matieres) : std::set<Id>{}), "subjects");
    // The lists share the height left and scroll inside themselves.
    subjects->setMinimumHeight(80);
    column->addWidget(subjects, 1);
    column->addWidget(new QLabel(i18n::tr("teachers.levels")));
    levels = named(check_list(choices->levels, record ? as_set(record->niveaux) : std::set<Id>{}), "levels");
    levels->setMinimumHeight(80);
    column->addWidget(levels, 1);
    return column_widget;
}

TeacherForm::Record TeacherForm::load(db::Session& s) const {
    // NotFound when the teacher is gone: a failed read, so Save stays disabled.
    Record out{ped::get_teacher(s, *teacher_id_), ped::teacher_subject_ids(s, *teacher_id_),
               ped::teacher_level_ids(s, *teacher_id_), tps::current_pay(s, *teacher_id_)};
    return out;
}

void TeacherForm::fill(const Record& record) {
    const models::Enseignant& t = record.teacher;
    f["nom"]->setText(t.nom);
    f["prenom"]->setText(t.prenom);
    if (sees_cin_) f["cin"]->setText(t.cin.value_or(QString()));
    f["telephone"]->setText(t.telephone.value_or(QString()));
    f["adresse"]->setText(t.adresse.value_or(QString()));
    f["specialite"]->setText(t.specialite.value_or(QString()));
    // No stored date shows blank and is saved as none, unless the user picks one.
    date_debut->setDate(t.date_debut && t.date_debut->isValid() ? *t.date_debut : NO_START_DATE);
    int i = status->findData(t.statut);
    if (i < 0) {
        // A status this version does not offer is shown as stored and kept unless changed.
        status->addItem(t.statut, t.statut);
        i = status->count() - 1;
    }
    status->setCurrentIndex(i);
    dispo->setPlainText(t.disponibilites.value_or(QString()));
    info->setPlainText(t.informations.value_or(QString()));
    if (record.pay) {
        // The mode first: it sets the value's range.
        pay_mode->setCurrentIndex(std::max(0, pay_mode->findData(record.pay->mode)));
        // A percentage is a rate shown in the amount field, as it is typed there.
        pay_value->set_amount(record.pay->rate ? Money::of(*record.pay->rate) : record.pay->amount);
        pay_start->setDate(record.pay->start);
    }
}

void TeacherForm::pay_mode_changed() {
    const QString mode = pay_mode->currentData().toString();
    pay_value_label->setText(mode.isEmpty() ? QString() : pay_value_caption(mode));
    pay_value_label->setVisible(!mode.isEmpty());
    pay_value->setVisible(!mode.isEmpty());
    pay_value->setMaximum(Money(mode == pay_mode::POURCENTAGE ? 100 : 1'000'000));
}

void TeacherForm::update_preview() {
    const QString name = f["nom"]->text().trimmed();
    if (name.isEmpty()) {
        preview->clear();
        return;
    }
    try {
        // A group name reads left to right in Arabic too.
        preview->setText(i18n::bidi_cell(QStringLiteral("Groupe A – … – … – ") +
                                         services::naming::teacher_display_name(name)));
    } catch (const BusinessError& e) {
        preview->setText(e.message());
    }
}

services::pedagogy::TeacherEdit TeacherForm::edit() const {
    using Text = std::optional<QString>;
    const auto text = [this](const char* name) { return f.at(QString::fromLatin1(name))->text(); };
    const auto given = [this](const QWidget* field, const QString& value) {
        return state.given(field, Text(value));
    };
    ped::TeacherEdit d;
    d.nom = state.given(f.at("nom"), text("nom"));
    d.prenom = state.given(f.at("prenom"), text("prenom"));
    if (sees_cin_) d.cin = given(f.at("cin"), text("cin"));
    d.telephone = state.given(f.at("telephone"), text("telephone"));
    d.adresse = given(f.at("adresse"), text("adresse"));
    d.specialite = given(f.at("specialite"), text("specialite"));
    // The blank date stands for none.
    d.date_debut =
        state.given(date_debut, date_debut->date() != NO_START_DATE ? std::optional<QDate>(date_debut->date())
                                                                    : std::nullopt);
    d.disponibilites = given(dispo, dispo->toPlainText());
    d.informations = given(info, info->toPlainText());
    d.statut = state.given(status, status->currentData().toString());
    d.subject_ids = checked_ids(subjects);
    d.level_ids = checked_ids(levels);
    d.offered_subjects = as_vector(listed_ids(subjects));
    d.offered_levels = as_vector(listed_ids(levels));
    return d;
}

void TeacherForm::save() {
    if (!save_button->isEnabled()) return;
    const QString mode = pay_mode->currentData().toString();
    // A percentage is a rate typed in the amount field; the other modes' value is an amount.
    const Money amount = pay_value->money();
    const Decimal& rate = amount.decimal();
    // Without the pay right the pay is never changed here.
    const bool pay_changed = can_pay && (state.changed(pay_mode) || state.changed(pay_value));
    if (can_pay && mode.isEmpty()) {
        components::prompts().warn(this, i18n::tr("errors.pay_mode_required"));
        return;
    }
    const QDate start = pay_start->date();
    const ped::TeacherEdit sent = edit();
    // Refused or failed: already shown, everything stays as typed.
    state.commit(
        this,
        [&](db::Session& s) {
            const Id saved_id = ped::save_teacher_edit(s, ctx.actor, sent, teacher_id_).id;
            // In the same transaction: a refused pay change leaves the teacher as it was too.
            if (pay_changed && mode == pay_mode::POURCENTAGE)
                tps::save_pay_rate(s, ctx.actor, saved_id, rate, start);
            else if (pay_changed)
                tps::save_pay_mode(s, ctx.actor, saved_id, mode, amount, start);
            return saved_id;
        },
        teacher_id_);
}

}  // namespace darsova::ui::teachers
