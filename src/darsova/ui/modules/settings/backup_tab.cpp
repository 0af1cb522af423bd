#include "darsova/ui/modules/settings/backup_tab.h"

#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "darsova/foundation/errors.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/backup/backups.h"
#include "darsova/services/backup/reads.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/auto_backup.h"
#include "darsova/ui/components/app_events.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/path_fields.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/exception_hook.h"
#include "darsova/ui/log.h"

namespace darsova::ui::settings {

namespace {

using components::guarded;
using components::named;
namespace bs = services::backup;

constexpr int kEveryMax = 720;
constexpr int kKeepMax = 365;

int clamped(long long value, int low, int high) {
    return static_cast<int>(std::clamp<long long>(value, low, high));
}

QString manifest_text(const Json& manifest, const char* key) {
    const auto it = manifest.find(key);
    return it != manifest.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                   : QString();
}

// The manifest's time stamp as the program writes dates and times; a stamp it cannot read is
// shown as it is stored.
QString manifest_date(const Json& manifest) {
    const QString stored = manifest_text(manifest, "date");
    const QDateTime when = QDateTime::fromString(stored, Qt::ISODateWithMs);
    return when.isValid() ? components::fmt_datetime(when) : stored;
}

// The restore, outside every session of the screen (it replaces the engine). The safety
// archive's path, or nothing once the failure has been said.
std::optional<QString> run_restore(BackupTab* tab, const QString& path) {
    try {
        components::BusyCursor busy;
        return bs::restore_backup(tab->ctx.actor, path);
    } catch (const BusinessError& e) {
        components::prompts().warn(tab, e.message());
    } catch (const std::exception& e) {
        qCCritical(lcDarsova, "%s",
                   qUtf8Printable(QStringLiteral("Échec de restauration\n") + failure_trace(e)));
        components::prompts().critical(
            tab, i18n::tr("errors.unexpected", {{QStringLiteral("detail"), QString::fromUtf8(e.what())}}));
    }
    return std::nullopt;
}

// The backup folder (created when missing); nothing when it cannot be read (only logged).
std::optional<QString> backup_folder() {
    return components::query([](db::Session& s) { return bs::backup_dir(s); });
}

}  // namespace

BackupTab::BackupTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    const bool create = ctx.actor.can(perm::SAUVEGARDES_CREER);
    auto* layout = new QVBoxLayout(this);

    auto* card = new components::Card(this);
    auto* form = new QGridLayout(card);
    form->addWidget(new QLabel(i18n::tr("settings.backup_folder"), card), 0, 0);
    auto* folder_row = new QHBoxLayout;
    folder = components::path_field(named(new QLineEdit(card), "backup_folder"),
                                    i18n::tr("settings.default_backup_folder"));
    folder_row->addWidget(folder, 1);
    btn_browse = named(new QPushButton(i18n::tr("common.browse"), card), "backup_browse");
    connect(btn_browse, &QPushButton::clicked, this, [this] { guarded(this, [this] { browse(); }); });
    folder_row->addWidget(btn_browse);
    form->addLayout(folder_row, 0, 1);
    form->addWidget(new QLabel(i18n::tr("settings.backup_every"), card), 1, 0);
    every = named(new QSpinBox(card), "backup_every");
    every->setRange(0, kEveryMax);
    every->setSuffix(i18n::tr("settings.backup_hours_suffix"));
    form->addWidget(every, 1, 1, Qt::AlignLeading);
    form->addWidget(new QLabel(i18n::tr("settings.backup_keep"), card), 2, 0);
    keep = named(new QSpinBox(card), "backup_keep");
    keep->setRange(1, kKeepMax);
    form->addWidget(keep, 2, 1, Qt::AlignLeading);
    btn_save = named(new QPushButton(i18n::tr("common.save"), card), "backup_save");
    components::allow(btn_save, create);
    connect(btn_save, &QPushButton::clicked, this, [this] { guarded(this, [this] { save_settings(); }); });
    form->addWidget(btn_save, 3, 0, 1, 2);
    form->setColumnStretch(1, 1);
    layout->addWidget(card);

    auto* actions = new QWidget(this);
    auto* bar = new components::FlowLayout(actions);
    btn_backup =
        components::own_name(components::primary_button(i18n::tr("settings.backup_now")), "backup_now");
    components::allow(btn_backup, create);
    connect(btn_backup, &QPushButton::clicked, this, [this] { guarded(this, [this] { backup_now(); }); });
    bar->addWidget(btn_backup);
    btn_verify = named(new QPushButton(i18n::tr("settings.verify_backup")), "backup_verify");
    connect(btn_verify, &QPushButton::clicked, this, [this] { guarded(this, [this] { verify(); }); });
    bar->addWidget(btn_verify);
    btn_restore = new QPushButton(i18n::tr("settings.restore"));
    btn_restore->setObjectName(QStringLiteral("Danger"));  // the theme's, beside its own name
    components::own_name(btn_restore, "backup_restore");
    components::allow(btn_restore, ctx.actor.can(perm::SAUVEGARDES_RESTAURER));
    connect(btn_restore, &QPushButton::clicked, this, [this] { guarded(this, [this] { restore(); }); });
    bar->addWidget(btn_restore);
    btn_open = named(new QPushButton(i18n::tr("settings.open_folder")), "backup_open_folder");
    connect(btn_open, &QPushButton::clicked, this, [this] { guarded(this, [this] { open_folder(); }); });
    bar->addWidget(btn_open);
    layout->addWidget(actions);

    history =
        named(new components::DataTable(i18n::tr_all({"common.date", "settings.backup_type", "settings.file",
                                                      "settings.size", "settings.integrity"}),
                                        this),
              "backup_history");
    layout->addWidget(history, 1);
}

void BackupTab::refresh() {
    const auto read = components::query(
        [](db::Session& s) {
            components::BusyCursor busy;
            return services::backup::reads::backup_settings(s);
        },
        this, true);
    folder->setText(read->folder);
    every->setValue(clamped(read->every_hours, 0, kEveryMax));
    keep->setValue(clamped(read->keep, 1, kKeepMax));
    state_.loaded({folder, every, keep});
    std::vector<components::TableRow> rows;
    rows.reserve(read->history.size());
    for (const auto& h : read->history)
        // The date with its time and the size with its unit read left to right in Arabic too.
        rows.emplace_back(h.id, std::vector<i18n::Value>{i18n::ltr(h.date), h.kind, h.file, i18n::ltr(h.size),
                                                         h.integrity});
    history->set_rows(std::move(rows));
}

bool BackupTab::auto_refresh() const {
    return !state_.editing() || state_.unchanged();
}

void BackupTab::browse() {
    const auto chosen = components::prompts().choose_folder(this, i18n::tr("settings.backup_folder"), {});
    if (chosen && !chosen->isEmpty()) folder->setText(*chosen);
}

void BackupTab::save_settings() {
    if (state_.unchanged()) return;  // nothing changed: nothing to write
    const QString dir = folder->text().trimmed();
    const long long hours = every->value(), copies = keep->value();
    const auto saved = components::run_service(
        this,
        [&](db::Session& s) { services::settings::save_backup_settings(s, ctx.actor, dir, hours, copies); },
        QStringLiteral("common.saved"));
    if (saved) ctx.changed(this);
}

void BackupTab::backup_now() {
    // The archive is written off the window's thread; only its record is a (short) write here.
    backup_in_background(this, ctx.actor, [this](const QString& path) {
        components::prompts().info(this, i18n::tr("settings.backup_done", {{QStringLiteral("path"), path}}));
        ctx.changed(this);
    });
}

QString BackupTab::pick_archive(const QString& title) {
    const QString start = backup_folder().value_or(QString());
    return components::prompts()
        .open_file(this, title, start, QStringLiteral("Darsova (*.zip)"))
        .value_or(QString());
}

bool BackupTab::verify_off_thread(const QString& path, std::function<void(const bs::Verification&)> then) {
    // A large centre's archive takes seconds to check: the window goes on painting meanwhile.
    return components::run_in_background(
        this, {i18n::tr("settings.verifying"), false}, [path] { return bs::verify_backup(path); },
        [then = std::move(then)](const bs::Verification& result) { then(result); });
}

void BackupTab::verify() {
    const QString path = pick_archive(i18n::tr("settings.verify_backup"));
    if (path.isEmpty()) return;
    verify_off_thread(path,
                      [this, path](const bs::Verification& result) { show_verification(path, result); });
}

void BackupTab::show_verification(const QString& path, const bs::Verification& result) {
    QString text = i18n::tr(result.key, {{QStringLiteral("path"), path}});
    if (result.manifest.is_object() && !result.manifest.empty()) {
        const auto files = result.manifest.find("pieces_jointes");
        const long long count =
            files != result.manifest.end() && files->is_number_integer() ? files->get<long long>() : 0;
        text +=
            QLatin1Char('\n') + i18n::tr("settings.manifest_line",
                                         {{QStringLiteral("date"), manifest_date(result.manifest)},
                                          {QStringLiteral("type"), manifest_text(result.manifest, "type")},
                                          {QStringLiteral("files"), count}});
    }
    if (result.ok)
        components::prompts().info(this, text);
    else
        components::prompts().warn(this, text);
}

void BackupTab::restore() {
    const QString path = pick_archive(i18n::tr("settings.restore"));
    if (path.isEmpty()) return;
    verify_off_thread(path,
                      [this, path](const bs::Verification& checked) { restore_verified(path, checked); });
}

void BackupTab::restore_verified(const QString& path, const bs::Verification& checked) {
    if (!checked.ok) {
        components::prompts().warn(this, i18n::tr(checked.key, {{QStringLiteral("path"), path}}));
        return;
    }
    if (!components::confirm(this, i18n::tr("settings.confirm_restore",
                                            {{QStringLiteral("date"), manifest_date(checked.manifest)}})))
        return;
    const auto safety = run_restore(this, path);
    if (!safety) return;
    components::prompts().info(this,
                               i18n::tr("settings.restore_done", {{QStringLiteral("safety"), *safety}}));
    // The main window rebuilds itself after a restore and asks for a new sign-in; a tab shown
    // outside one stays as it is.
    emit ctx.events->data_restored();
}

void BackupTab::open_folder() {
    if (const auto dir = backup_folder()) components::prompts().open_url(QUrl::fromLocalFile(*dir));
}

}  // namespace darsova::ui::settings
