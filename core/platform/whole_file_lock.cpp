/*
 * Wraps two POSIX calls on an open descriptor: a whole-file lock that never waits, and a check
 * that the descriptor is a regular file.
 */
#include "core/platform/whole_file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace formdesk {

bool lockWholeFile(int descriptor, WholeFileLock kind)
{
    // A zero start and a zero length cover the whole file, including bytes added later.
    struct flock whole {};
    whole.l_type = kind == WholeFileLock::Shared ? F_RDLCK : F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(descriptor, F_OFD_SETLK, &whole) == 0;
}

bool isPlainFile(int descriptor)
{
    struct stat opened {};
    return ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode);
}

} // namespace formdesk
