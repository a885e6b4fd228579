#include "core/platform/lock_file.h"

#include "core/platform/whole_file_lock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formdesk {

namespace {

// Whether the open file is still the one the name leads to: the holder
// removes the name before letting go, so a lock taken on a removed file
// guards nothing.
bool stillNamed(int descriptor, const QByteArray& name)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::lstat(name.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Opens the lock file, made new when missing; -1 (errno set) when it cannot.
// Never a link planted under the name, nor a pipe that would keep the open
// waiting. Writable by the folder's group: a write lock needs a descriptor
// open for writing, and a lock file another user's program left behind is
// taken over.
int openLockFile(const QByteArray& name)
{
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    constexpr mode_t kMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH;
    const int made = ::open(name.constData(), kFlags | O_CREAT | O_EXCL, kMode);
    if (made >= 0) {
        ::fchmod(made, kMode); // whatever the umask took away
        return made;
    }
    return errno == EEXIST ? ::open(name.constData(), kFlags) : -1;
}

} // namespace

LockFile::Outcome LockFile::take(const QString& path, std::unique_ptr<LockFile>& lock)
{
    const QByteArray name = QFile::encodeName(path);
    // A few rounds, for the moment in which another program removes the
    // file between our failed creation and our opening of it.
    for (int round = 0; round < 3; ++round) {
        const int descriptor = openLockFile(name);
        if (descriptor < 0) {
            if (errno == ENOENT)
                continue;
            return Outcome::CannotBeMade;
        }
        if (!isPlainFile(descriptor)) {
            ::close(descriptor);
            return Outcome::CannotBeMade;
        }
        if (!lockWholeFile(descriptor, WholeFileLock::Exclusive)) {
            const int why = errno;
            ::close(descriptor);
            if (why == EAGAIN || why == EACCES)
                return Outcome::HeldByAnother;
            return Outcome::CannotBeMade;
        }
        if (stillNamed(descriptor, name)) {
            lock.reset(new LockFile(path, descriptor));
            return Outcome::Taken;
        }
        ::close(descriptor);
    }
    return Outcome::HeldByAnother;
}

LockFile::LockFile(QString path, int descriptor) : path_(std::move(path)), descriptor_(descriptor)
{
}

LockFile::~LockFile()
{
    // The name goes first, while the lock still holds (see stillNamed).
    ::unlink(QFile::encodeName(path_).constData());
    ::close(descriptor_);
}

} // namespace formdesk
