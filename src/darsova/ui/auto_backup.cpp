#include "darsova/ui/auto_backup.h"

#include <QLoggingCategory>
#include <QThread>

#include "darsova/database/engine.h"
#include "darsova/ui/exception_hook.h"
#include "darsova/ui/log.h"

namespace darsova::ui {

namespace bs = services::backup_service;

AutoBackup::AutoBackup(QObject* parent) : QObject(parent) {}

AutoBackup::~AutoBackup() {
    wait();
}

void AutoBackup::start() {
    if (worker_) return;
    std::optional<bs::ArchiveJob> job;
    try {
        job = db::session_scope(db::Read, [](db::Session& s) { return bs::plan_auto_backup(s); });
    } catch (...) {
        fail(std::current_exception());
        return;
    }
    if (!job) return;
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
