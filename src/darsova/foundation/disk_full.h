#pragma once
// A write that found no room left on its disk, told to the user as such whichever layer met it (a
// database write, a file copy, an archive), rather than in the system's or SQLite's English text.
#include <QString>

#include "darsova/foundation/errors.h"

namespace darsova {

// "errors.disk_full" with `path`: the folder whose disk is full, so that the user knows which
// disk to free.
class DiskFull : public BusinessError {
  public:
    explicit DiskFull(const QString& folder);
};

// Whether a system error number says that the disk, or the user's share of it, is full: the one
// test of every writer, which therefore writes through calls that keep the number (a QFile keeps
// only a text, and none at all for a write that a full disk cut short).
bool is_disk_full(int error_number);

}  // namespace darsova
