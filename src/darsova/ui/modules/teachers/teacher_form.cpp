#include "darsova/ui/modules/teachers/teacher_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "darsova/database/base.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/naming.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/teachers/check_list.h"
#include "darsova/ui/modules/teachers/teacher_pay_mode.h"

namespace darsova::ui::teachers {

namespace {

using components::named;
using Id = std::int64_t;
namespace ps = services::pedagogy_service;

const QDate NO_START_DATE(1950, 1, 1);  // shown blank: the teacher has no start date
const char* const PAY_MODES[] = {"POURCENTAGE", "MENSUEL", "HEURE"};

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

// `ids` plus the stored links that the list cannot show (inactive subjects or levels): the form
// never saw them, so it keeps them.
std::vector<Id> with_unlisted(std::vector<Id> ids, const std::vector<Id>& stored,
                              const std::set<Id>& listed) {
    for (const Id id : stored)
        if (!listed.count(id)) ids.push_back(id);
    return ids;
}

}  // namespace

TeacherForm::TeacherForm(components::AppContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : QDialog(parent), ctx(context), teacher_id(id && *id != 0 ? id : std::nullopt) {
    setWindowTitle(i18n::tr(teacher_id ? "teachers.edit" : "teachers.new"));
    components::fit_dialog(this, 720, 560);
    sees_cin_ = ctx.actor.can(QStringLiteral("enseignants.donnees_sensibles"));

    std::optional<Record> record;
    bool read_failed = false;
    if (teacher_id) {
        record = components::query([this](db::Session& s) { return _load(s); }, this);
        read_failed = !record;
    }

    auto* layout = new QVBoxLayout(this);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->addWidget(build_form(), 3);
    row->addWidget(build_lists(record), 2);
    layout->addWidget(components::scrollable(content), 1);

    save_button = components::save_cancel_bar(this, layout, [this] { _save(); });

    // The read failed (and was shown): saving what the form holds would overwrite the teacher.
    if (read_failed) save_button->setEnabled(false);
    if (record) fill(*record);
    initial_pay = {pay_mode->currentData().toString(), pay_value->amount()};
    if (record && record->pay) {
        // A change of the pay in force proposes today as its date; the user may pick another.
        const auto today = [this] { pay_start->setDate(components::qdate()); };
        connect(pay_mode, &QComboBox::currentIndexChanged, this, today);
        connect(pay_value, &QDoubleSpinBox::valueChanged, this, today);
    }
    _pay_mode_changed();
    _update_preview();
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
    form->addRow(i18n::tr("teachers.start_date"), date_debut);

    status = named(new QComboBox, "statut");
    std::vector<components::ComboItem> statuses;
    for (const char* code : ps::TEACHER_STATUSES)
        statuses.push_back({i18n::tr(QStringLiteral("status.") + code), QString::fromLatin1(code)});
    components::fill_combo(status, statuses, std::nullopt, QStringLiteral("ACTIF"));
    form->addRow(i18n::tr("common.status"), status);

    dispo = named(new QPlainTextEdit, "disponibilites");
    dispo->setFixedHeight(56);
    form->addRow(i18n::tr("teachers.availability"), dispo);
    info = named(new QPlainTextEdit, "informations");
    info->setFixedHeight(56);
    form->addRow(i18n::tr("students.info"), info);

    preview = new QLabel;
    preview->setObjectName(QStringLiteral("Muted"));
    // One line: a wrapped label is clipped by the form row it sits in.
    preview->setWordWrap(false);
    form->addRow(i18n::tr("teachers.group_name_preview"), preview);
    connect(f["nom"], &QLineEdit::textChanged, this, [this] { _update_preview(); });

    pay_mode = named(new QComboBox, "pay_mode");
    std::vector<components::ComboItem> modes;
    for (const char* code : PAY_MODES)
        modes.push_back({pay_mode_text(QString::fromLatin1(code)), QString::fromLatin1(code)});
    components::fill_combo(pay_mode, modes, i18n::tr("teachers.pay_choose"));
    pay_value = named(new components::AmountField, "pay_value");
    pay_value->setSuffix({});
    pay_value->setRange(0, 1'000'000);
    pay_value_label = named(new QLabel, "pay_value_label");
    pay_start = date_field("pay_start");
    pay_start->setDate(components::qdate());
    connect(pay_mode, &QComboBox::currentIndexChanged, this, [this] { _pay_mode_changed(); });
    form->addRow(components::required_label(i18n::tr("teachers.pay_mode")), pay_mode);
    form->addRow(pay_value_label, pay_value);
    form->addRow(i18n::tr("teachers.pay_start"), pay_start);

    can_pay = ctx.actor.can(QStringLiteral("paie_enseignants.gerer"));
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
            for (const auto& m : db::select<models::Matiere>(s, "WHERE actif = 1 ORDER BY libelle_fr, id"))
                out.subjects.emplace_back(
                    i18n::label(m.libelle_fr, m.libelle_ar) + QStringLiteral(" (") + m.abreviation + ')',
                    m.id);
            for (const auto& n : db::select<models::Niveau>(s, "WHERE actif = 1 ORDER BY ordre, id"))
                out.levels.emplace_back(
                    n.code + QStringLiteral(" — ") + i18n::label(n.libelle_fr, n.libelle_ar), n.id);
            return out;
        },
        nullptr, true);

    auto* column_widget = new QWidget;
    auto* column = new QVBoxLayout(column_widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(i18n::tr("teachers.subjects")));
    subjects =
        named(check_list(choices->subjects, record ? as_set(record->matieres) : std::set<Id>{}), "subjects");
    column->addWidget(subjects);
    column->addWidget(new QLabel(i18n::tr("teachers.levels")));
    levels = named(check_list(choices->levels, record ? as_set(record->niveaux) : std::set<Id>{}), "levels");
    column->addWidget(levels);
    return column_widget;
}

TeacherForm::Record TeacherForm::_load(db::Session& s) const {
    // NotFound when the teacher is gone: a failed read, so Save stays disabled.
    Record out{db::get<models::Enseignant>(s, *teacher_id), ps::teacher_subject_ids(s, *teacher_id),
               ps::teacher_level_ids(s, *teacher_id), current_pay(s, *teacher_id)};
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
        pay_value->set_amount(record.pay->value);
        pay_start->setDate(record.pay->start);
    }
}

void TeacherForm::_pay_mode_changed() {
    const QString mode = pay_mode->currentData().toString();
    pay_value_label->setText(mode.isEmpty() ? QString() : pay_value_caption(mode));
    pay_value_label->setVisible(!mode.isEmpty());
    pay_value->setVisible(!mode.isEmpty());
    pay_value->setMaximum(mode == QLatin1String("POURCENTAGE") ? 100 : 1'000'000);
}

void TeacherForm::_update_preview() {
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

services::pedagogy_service::TeacherData TeacherForm::data() const {
    using Text = std::optional<QString>;
    ps::TeacherData d;
    d.nom = Text(f.at("nom")->text());
    d.prenom = Text(f.at("prenom")->text());
    if (sees_cin_) d.cin = Text(f.at("cin")->text());
    d.telephone = Text(f.at("telephone")->text());
    d.adresse = Text(f.at("adresse")->text());
    d.specialite = Text(f.at("specialite")->text());
    if (date_debut->date() != NO_START_DATE) d.date_debut = date_debut->date();
    d.disponibilites = Text(dispo->toPlainText());
    d.informations = Text(info->toPlainText());
    d.statut = status->currentData().toString();
    return d;
}

void TeacherForm::_save() {
    if (!save_button->isEnabled()) return;
    const ps::TeacherData shown = data();
    const QString mode = pay_mode->currentData().toString();
    const Decimal value = pay_value->amount();
    // Without the pay right the pay is never changed here.
    const bool pay_changed = can_pay && std::make_pair(mode, value) != initial_pay;
    if (can_pay && mode.isEmpty()) {
        components::prompts().warn(this, i18n::tr("errors.pay_mode_required"));
        return;
    }
    const QDate start = pay_start->date();
    const std::vector<Id> subject_ids = checked_ids(subjects), level_ids = checked_ids(levels);
    const std::set<Id> listed_subjects = listed_ids(subjects), listed_levels = listed_ids(levels);
    const auto saved = components::run_service(this, [&](db::Session& s) {
        ps::TeacherData d = shown;
        std::vector<Id> subject_links = subject_ids, level_links = level_ids;
        if (teacher_id) {
            // Read in the write transaction: what the form could not show is kept as stored now.
            if (!sees_cin_) d.cin = db::get<models::Enseignant>(s, *teacher_id).cin;
            subject_links =
                with_unlisted(subject_ids, ps::teacher_subject_ids(s, *teacher_id), listed_subjects);
            level_links = with_unlisted(level_ids, ps::teacher_level_ids(s, *teacher_id), listed_levels);
        }
        const Id saved_id = ps::save_teacher(s, ctx.actor, d, subject_links, level_links, teacher_id).id;
        // In the same transaction: a refused pay change leaves the teacher as it was too.
        if (pay_changed) save_pay_mode(s, ctx.actor, saved_id, mode, value, start);
        return saved_id;
    });
    if (!saved) return;  // refused or failed, already shown: everything stays as typed
    teacher_id = *saved;
    accept();
}

}  // namespace darsova::ui::teachers
