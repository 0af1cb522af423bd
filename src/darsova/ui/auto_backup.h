#pragma once
// The hourly automatic backup, run so that the window never waits for it: whether one is due is
// read on the window's thread, the archive (snapshot, zip, digests, verification) is written on a
// thread of its own, and the record is written back on the window's thread. One at a time.
#include <QObject>
#include <QString>
#include <exception>
#include <optional>

#include "darsova/services/backup_service.h"

class QThread;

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
    std::optional<services::backup_service::BuiltArchive> built_;
    std::exception_ptr error_;
};

}  // namespace darsova::ui
