#pragma once
// Writing the small state files that recovery reads after a crash: they are worth something only
// once they are on the disk whole.
#include <QByteArray>

namespace darsova::db {

// Writes every byte to the open descriptor, retrying short and interrupted writes (the write after
// a short one tells why it was short). False on any failure, with errno set by the call that
// failed (EIO for a write that took nothing).
bool write_all(int fd, const char* data, qsizetype size);

// write_all, then waits for the data to reach the disk. False on any failure, with errno set by
// the call that failed.
bool write_all_durably(int fd, const QByteArray& bytes);

}  // namespace darsova::db
