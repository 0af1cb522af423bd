#pragma once
// Writing files that must be on the disk whole once the program says so (the state files that
// recovery reads, the copies and documents a committed row names), with the system's error
// number kept, so that a full disk is told as such (is_disk_full).
#include <QByteArray>
#include <QString>

namespace darsova {

// Writes every byte to the open descriptor, retrying short and interrupted writes (the write after
// a short one tells why it was short). False on any failure, with errno set by the call that
// failed (EIO for a write that took nothing).
bool write_all(int fd, const char* data, qsizetype size);

// write_all, then waits for the data to reach the disk. False on any failure, with errno set by
// the call that failed.
bool write_all_durably(int fd, const QByteArray& bytes);

// Waits until the folder's entries (a file made, renamed or removed in it) are on the disk: a
// file synced on its own can still be missing from its folder after a power cut. False on
// failure, with errno set; true on a file system that cannot sync a folder.
bool sync_folder(const QString& folder);

}  // namespace darsova
