#include "darsova/ui/modules/settings/centre_tab.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPixmap>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/reports/centre_logo.h"
#include "darsova/reports/pdf_header.h"
#include "darsova/reports/pdf_page.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/settings/settings_reads.h"
#include "darsova/ui/components/app_events.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::settings {

namespace {

namespace settings = services::settings;
namespace settings_reads = services::settings::reads;

constexpr int LOGO_BOX = 180;
constexpr int LOGO_IMAGE = 170;

struct Identity {
    const char* field;
    const char* label;
    bool required;
};
// In the order of CENTRE_KEYS.
constexpr Identity IDENTITY[] = {
    {"nom", "settings.centre_name", true}, {"adresse", "students.address", false},
    {"ville", "settings.city", false},     {"telephone", "students.phone", false},
    {"email", "parents.email", false},     {"responsable", "settings.manager", false},
};
static_assert(std::size(IDENTITY) == settings::CENTRE_KEYS.size());

const char* const STAFF_LABELS[] = {"settings.has_security", "settings.has_cleaning", "settings.has_admin"};
static_assert(std::size(STAFF_LABELS) == settings::STAFF_KEYS.size());

// Both buttons cleared for an unanswered question: only a non-exclusive group lets them be.
void show_answer(const CentreTab::YesNo& q, const std::optional<bool>& answer) {
    q.group->setExclusive(false);
    q.yes->setChecked(answer == true);
    q.no->setChecked(answer == false);
    q.group->setExclusive(true);
}

bool answered(const CentreTab::YesNo& q) {
    return q.yes->isChecked() || q.no->isChecked();
}

void select_data(QComboBox* combo, const QString& code) {
    const int index = combo->findData(code);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace

CentreTab::CentreTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    can_manage_ = ctx.actor.can(perm::PARAMETRES_GERER);
    auto* row = new QHBoxLayout(this);
    identity_ = build_identity();
    row->addWidget(identity_, 2);
    auto* column = new QVBoxLayout;
    column->addWidget(build_logo());
    column->addWidget(build_language());
    column->addStretch(1);
    row->addLayout(column, 1);
}

CentreTab::YesNo CentreTab::yes_no(const QString& category, const QString& name, QWidget* holder) {
    YesNo q;
    q.category = category;
    q.yes = new QRadioButton(i18n::tr("common.yes"), holder);
    q.no = new QRadioButton(i18n::tr("common.no"), holder);
    q.yes->setObjectName(name + QStringLiteral("_yes"));
    q.no->setObjectName(name + QStringLiteral("_no"));
    q.group = new QButtonGroup(this);
    q.group->addButton(q.yes);
    q.group->addButton(q.no);
    components::allow(q.yes, can_manage_);
    components::allow(q.no, can_manage_);
    return q;
}

QWidget* CentreTab::build_identity() {
    auto* card = new components::Card(this);
    auto* form = new QFormLayout(card);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (const auto& id : IDENTITY) {
        auto* edit = components::named(new QLineEdit(card), id.field);
        components::allow(edit, can_manage_);
        f[QString::fromLatin1(id.field)] = edit;
        form->addRow(id.required ? components::required_label(i18n::tr(id.label)) : i18n::tr(id.label), edit);
    }
    // Yes and no side by side, each question in a group of its own.
    const auto add_question = [&](const QString& category, const QString& name, const char* label) {
        auto* pair = new QWidget(card);
        auto* line = new QHBoxLayout(pair);
        line->setContentsMargins(0, 0, 0, 0);
        YesNo q = yes_no(category, name, pair);
        line->addWidget(q.yes);
        line->addWidget(q.no);
        line->addStretch(1);
        form->addRow(components::required_label(i18n::tr(label)), pair);
        return q;
    };
    transport = add_question({}, QStringLiteral("transport"), "settings.transport_question");
    for (std::size_t i = 0; i < settings::STAFF_KEYS.size(); ++i) {
        const QString code = QString::fromLatin1(settings::STAFF_KEYS[i].category);
        staff_radios.push_back(add_question(code, code.toLower(), STAFF_LABELS[i]));
    }
    paper = components::named(new QComboBox(card), "paper");
    for (const char* code : {"A4", "A5"})
        paper->addItem(QString::fromLatin1(code), QString::fromLatin1(code));
    components::allow(paper, can_manage_);
    form->addRow(i18n::tr("settings.paper_format"), paper);
    btn_save = components::primary_button(i18n::tr("common.save"));  // named "Primary" by the theme
    components::allow(btn_save, can_manage_);
    auto* save_row = new QHBoxLayout;
    save_row->addWidget(btn_save);
    save_row->addStretch(1);
    form->addRow(save_row);
    connect(btn_save, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { save(); }); });
    return card;
}

QWidget* CentreTab::build_logo() {
    auto* card = new components::Card(this);
    auto* box = new QVBoxLayout(card);
    box->addWidget(new QLabel(i18n::tr("settings.logo"), card));
    logo = components::named(new QLabel(card), "logo");
    logo->setFixedSize(LOGO_BOX, LOGO_BOX);
    logo->setAlignment(Qt::AlignCenter);
    logo->setWordWrap(true);
    logo->setStyleSheet(QStringLiteral("border: 1px dashed #AAB7B8;"));
    logo->setText(i18n::tr("settings.no_logo"));
    box->addWidget(logo, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    btn_choose_logo =
        components::named(new QPushButton(i18n::tr("settings.choose_logo"), card), "logo_choose");
    btn_remove_logo =
        components::named(new QPushButton(i18n::tr("settings.remove_logo"), card), "logo_remove");
    for (auto* b : {btn_choose_logo, btn_remove_logo}) {
        components::allow(b, can_manage_);
        buttons->addWidget(b);
    }
    box->addLayout(buttons);
    connect(btn_choose_logo, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { choose_logo(); }); });
    connect(btn_remove_logo, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { remove_logo(); }); });
    return card;
}

QWidget* CentreTab::build_language() {
    auto* card = new components::Card(this);
    auto* form = new QFormLayout(card);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    lang = components::named(new QComboBox(card), "lang");
    for (const auto& [code, name] : i18n::supported()) lang->addItem(name, code);
    form->addRow(i18n::tr("settings.language"), lang);
    // Every user chooses the language, whatever their rights: the service demands none.
    btn_language =
        components::named(new QPushButton(i18n::tr("settings.apply_language"), card), "lang_apply");
    form->addRow(btn_language);
    auto* hint = components::named(new QLabel(i18n::tr("settings.language_hint"), card), "Muted");
    hint->setWordWrap(true);
    form->addRow(hint);
    connect(btn_language, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { change_language(); }); });
    return card;
}

void CentreTab::refresh() {
    // Save stays off until a read succeeds: a form that failed to load must not overwrite.
    btn_save->setEnabled(false);
    const auto read = state_.read(
        nullptr, [](db::Session& s) { return settings_reads::centre_settings(s); }, /*required=*/true);
    if (!read) return;
    for (const auto& id : IDENTITY) {
        const auto it = read->info.find(QString::fromLatin1(id.field));
        f.at(QString::fromLatin1(id.field))->setText(it != read->info.end() ? it->second : QString());
    }
    show_answer(transport, read->transport);
    for (auto& q : staff_radios) {
        std::optional<bool> answer;
        for (const auto& [code, value] : read->staff)
            if (code == q.category) answer = value;
        show_answer(q, answer);
    }
    select_data(paper, read->paper);
    select_data(lang, read->language);
    const auto stored_logo = read->info.find(QStringLiteral("logo"));
    show_logo(stored_logo != read->info.end() ? stored_logo->second : QString());
    state_.loaded(identity_);
    components::allow(btn_save, can_manage_);
}

bool CentreTab::changed(const YesNo& q) const {
    return state_.changed(q.yes) || state_.changed(q.no);
}

void CentreTab::show_logo(const QString& stored) {
    // Only a file inside the program's attachments is opened, as the documents do.
    const QString file = reports::pdf_base::logo_to_draw(stored);
    const QPixmap image = file.isEmpty() ? QPixmap() : QPixmap(file);
    if (image.isNull()) {
        logo->setPixmap(QPixmap());
        logo->setText(i18n::tr("settings.no_logo"));
        return;
    }
    logo->setPixmap(image.scaled(LOGO_IMAGE, LOGO_IMAGE, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CentreTab::save() {
    if (!answered(transport)) {
        components::prompts().warn(this, i18n::tr("settings.transport_required"));
        return;
    }
    for (const auto& q : staff_radios)
        if (!answered(q)) {
            components::prompts().warn(this, i18n::tr("settings.staff_required"));
            return;
        }
    // The identity is sent only when one of its fields changed: a stored empty name must still
    // refuse the save, whatever else changed.
    if (!state_.readable() || state_.refuses_missing(identity_) || state_.unchanged()) return;
    // Each part is written, and audited, only when the user changed it; the identity goes whole
    // (its writer stores the six fields together).
    std::optional<std::vector<std::pair<QString, bool>>> presence;
    for (const auto& q : staff_radios)
        if (changed(q)) presence.emplace();
    if (presence)
        for (const auto& q : staff_radios) presence->emplace_back(q.category, q.yes->isChecked());
    std::optional<std::map<QString, QString>> data;
    for (const auto& [field, edit] : f)
        if (state_.changed(edit)) data.emplace();
    if (data)
        for (const auto& [field, edit] : f) (*data)[field] = edit->text();
    const auto enabled = changed(transport) ? std::optional<bool>(transport.yes->isChecked()) : std::nullopt;
    const QString code = paper->currentData().toString();
    const bool paper_changed = state_.changed(paper);
    const auto saved = components::run_service(
        this,
        [&](db::Session& s) {
            if (data) settings::save_centre_info(s, ctx.actor, *data);
            if (enabled) settings::save_transport_choice(s, ctx.actor, *enabled);
            if (presence) settings::save_staff_presence(s, ctx.actor, *presence);
            if (paper_changed) settings::save_paper_format(s, ctx.actor, code);
        },
        QStringLiteral("common.saved"));
    if (!saved) return;
    ctx.changed(this);
    ctx.setting_changed(components::Setting::Features);
}

namespace {

// Every format the image reader decodes here, in lower case, once each, sorted; PDF is no logo.
QString logo_file_filter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString name = QString::fromLatin1(format).toLower();
        if (name != QLatin1String("pdf")) patterns << QStringLiteral("*.") + name;
    }
    patterns.removeDuplicates();
    patterns.sort();
    return QStringLiteral("Images (") + patterns.join(u' ') + u')';
}

}  // namespace

void CentreTab::choose_logo() {
    const auto path =
        components::prompts().open_file(this, i18n::tr("settings.choose_logo"), {}, logo_file_filter());
    if (!path || path->isEmpty()) return;
    const auto stored = components::run_service(
        this, [&](db::Session& s) { return reports::centre_logo::set_logo(s, ctx.actor, *path); });
    if (stored) ctx.changed(this);
}

void CentreTab::remove_logo() {
    const auto removed = components::run_service(
        this, [&](db::Session& s) { return reports::centre_logo::set_logo(s, ctx.actor, {}); });
    if (removed) ctx.changed(this);
}

void CentreTab::change_language() {
    const QString code = lang->currentData().toString();
    const auto stored =
        components::run_service(this, [&](db::Session& s) { settings::set_language(s, ctx.actor, code); });
    // Where nothing follows the language (no main window), it applies at the next start.
    if (stored) ctx.setting_changed(components::Setting::Language);
}

}  // namespace darsova::ui::settings
