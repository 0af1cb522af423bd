#include "darsova/ui/auto_backup.h"

#include <QLoggingCategory>
#include <QThread>

#include "darsova/database/engine.h"
#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/exception_hook.h"
#include "darsova/ui/log.h"

namespace darsova::ui {

namespace bs = services::backup;

namespace {

bool& writing() {
    static bool flag = false;  // the window's thread alone claims and releases it
    return flag;
}

// Holds the one archive slot until the last copy goes; nullptr when it is taken.
std::shared_ptr<void> claim_slot() {
    if (writing()) return nullptr;
    writing() = true;
    return std::shared_ptr<void>(&writing(), [](bool*) { writing() = false; });
}

}  // namespace

bool backup_writing() {
    return writing();
}

bool backup_in_background(QWidget* parent, const services::Actor& actor,
                          std::function<void(const QString& path)> done) {
    auto slot = claim_slot();
    if (!slot) {
        components::prompts().info(parent, i18n::tr("settings.backup_running"));
        return false;
    }
    // Both functions hold the slot: it is released once the task has been handed over, whatever
    // its outcome (a failure or a page gone skip done).
    return components::run_in_background(
        parent, {i18n::tr("settings.backup_in_progress"), false},
        [actor, slot] {
            const bs::ArchiveJob job = components::read_off_thread(
                [&](db::Session& s) { return bs::plan_backup(s, &actor, backup_kind::MANUELLE); });
            return bs::build_archive(job);
        },
        [parent, actor, slot, done = std::move(done)](const bs::BuiltArchive& built) {
            const auto row = components::run_service(
                parent, [&](db::Session& s) { return bs::record_backup(s, &actor, built); });
            if (row && done) done(row->chemin);
        });
}

AutoBackup::AutoBackup(QObject* parent) : QObject(parent) {}

AutoBackup::~AutoBackup() {
    wait();
}

void AutoBackup::start() {
    if (worker_ || backup_writing()) return;
    std::optional<bs::ArchiveJob> job;
    try {
        job = db::session_scope(db::Read, [](db::Session& s) { return bs::plan_auto_backup(s); });
    } catch (...) {
        fail(std::current_exception());
        return;
    }
    if (!job) return;
    slot_ = claim_slot();
    built_.reset();
    error_ = nullptr;
    // The worker touches no engine session; what it makes is read back only after it finished.
    worker_ = QThread::create([this, job = *job] {
        try {
            built_ = bs::build_archive(job);
        } catch (...) {
            error_ = std::current_exception();
        }
    });
    connect(worker_, &QThread::finished, this, &AutoBackup::finish, Qt::QueuedConnection);
    worker_->start(QThread::LowPriority);
}

void AutoBackup::wait() {
    if (!worker_) return;
    worker_->wait();
    finish();
}

void AutoBackup::finish() {
    // Already finished through wait(), or a late call while a newer archive is being written.
    if (!worker_ || !worker_->isFinished()) return;
    delete worker_;
    worker_ = nullptr;
    const std::shared_ptr<void> slot = std::move(slot_);  // released once recorded
    if (error_) {
        fail(error_);
        return;
    }
    try {
        const auto row = db::session_scope(
            db::Write, [this](db::Session& s) { return bs::record_auto_backup(s, *built_); });
        emit done(row.chemin);
    } catch (...) {
        fail(std::current_exception());
    }
}

void AutoBackup::fail(const std::exception_ptr& failure) {
    // Silent by design: the user is never interrupted; the failure reaches the log file and the
    // next hourly check tries again (nothing of the failed attempt was recorded).
    qCCritical(
        lcDarsova, "%s",
        qUtf8Printable(QStringLiteral("Échec de la sauvegarde automatique\n") + failure_trace(failure)));
    QString detail;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        detail = QString::fromUtf8(e.what());
    } catch (...) {
    }
    emit failed(detail);
}

}  // namespace darsova::ui
