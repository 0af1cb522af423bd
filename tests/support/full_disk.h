#pragma once
// Writes that fail as they do on a full disk, for the tests of what the user is told then.
//
// FullDatabaseDisk needs no privilege: it replaces the write calls of SQLite's own file layer
// (its documented system-call seam) so that a write to a file under one folder fails with
// ENOSPC, and SQLite takes its real full-disk path from there (SQLITE_FULL, the transaction
// rolled back). SmallDisk is a real file system: a small tmpfs mounted over an empty folder and
// filled up, for the program's own file writes; it needs the right to mount (CI runs as root)
// and a test that cannot have it is skipped.
#include <QString>
#include <QTemporaryDir>

namespace darsova::testing {

class FullDatabaseDisk {
  public:
    // SQLite's writes to any file beneath `folder` fail from now until the object goes.
    explicit FullDatabaseDisk(const QString& folder);
    ~FullDatabaseDisk();
    FullDatabaseDisk(const FullDatabaseDisk&) = delete;
    FullDatabaseDisk& operator=(const FullDatabaseDisk&) = delete;
};

class SmallDisk {
  public:
    // Mounts a tmpfs of `kilobytes` over `folder` (created when missing; it must be empty).
    SmallDisk(const QString& folder, int kilobytes);
    ~SmallDisk();  // unmounted, whatever is in it
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Fills what is left with one file (removed with the mount), so that the next write fails;
    // or so that only `room` bytes are left (as the file system counts them: whole pages).
    void fill(qint64 room = 0);

  private:
    QString folder_;
    bool mounted_ = false;
};

}  // namespace darsova::testing
