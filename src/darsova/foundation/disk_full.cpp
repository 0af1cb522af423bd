/*
 * Builds the error with the folder as `path`, and tests an errno value for ENOSPC or EDQUOT.
 */
#include "darsova/foundation/disk_full.h"

#include <cerrno>

namespace darsova {

DiskFull::DiskFull(const QString& folder)
    : BusinessError(QStringLiteral("errors.disk_full"), {{QStringLiteral("path"), folder}}) {}

bool is_disk_full(int error_number) {
    return error_number == ENOSPC || error_number == EDQUOT;
}

}  // namespace darsova
