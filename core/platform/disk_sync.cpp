/*
 * Opens the path read-only, asks the system to flush it with fsync, and reports whether both steps
 * succeeded.
 */
#include "core/platform/disk_sync.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace formdesk {

bool syncToDisk(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // The descriptor is closed whether or not fsync succeeded, so a failed flush leaks none.
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

} // namespace formdesk
