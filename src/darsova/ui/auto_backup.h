#pragma once
// The hourly automatic backup, run so that the window never waits for it: whether one is due is
// read on the window's thread, the archive (snapshot, zip, digests, verification) is written on a
// thread of its own, and the record is written back on the window's thread. One at a time.
// The backup a user asks for runs the same way (backup_in_background), and the two never write
// an archive at the same time.
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "darsova/services/backup/backups.h"

class QThread;
class QWidget;

namespace darsova::ui {

class AutoBackup : public QObject {
    Q_OBJECT
  public:
    explicit AutoBackup(QObject* parent = nullptr);
    // Waits for an archive being written and records it: the program never stops in the middle
    // of one, nor leaves one unrecorded.
    ~AutoBackup() override;

    // Starts the automatic backup when one is due and none is running, and returns at once.
    // A failure to decide is reported through failed() before this returns.
    void start();
    // True from start() until done() or failed() was emitted.
    bool running() const { return worker_ != nullptr; }
    // Blocks until the running backup, if any, is written and recorded (for closing and tests).
    void wait();

  signals:
    void done(const QString& path);
    // Already logged; detail is the failure's own text.
    void failed(const QString& detail);

  private:
    void finish();
    void fail(const std::exception_ptr& failure);

    QThread* worker_ = nullptr;
    std::shared_ptr<void> slot_;
    std::optional<services::backup::BuiltArchive> built_;
    std::exception_ptr error_;
};

// True while an archive, automatic or asked for, is being planned, written or recorded.
bool backup_writing();

// The backup asked for by a user: the archive's place is read in a read session and the archive
// written off the window's thread under a progress dialog, then recorded in one short write on
// the window's thread, where done(path) runs after the commit. No write lock is held while the
// archive is written. Refused, and said to the user, while another backup or long task runs
// (false); refusals and failures are shown as run_service shows them.
bool backup_in_background(QWidget* parent, const services::Actor& actor,
                          std::function<void(const QString& path)> done);

}  // namespace darsova::ui
