#include "core/platform/lock_file.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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
    return ::fstat(descriptor, &opened) == 0 && ::stat(name.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

LockFile::Outcome LockFile::take(const QString& path, std::unique_ptr<LockFile>& lock)
{
    const QByteArray name = QFile::encodeName(path);
    // A few rounds, for the moment in which another program removes the
    // file between our failed creation and our opening of it.
    for (int round = 0; round < 3; ++round) {
        // Readable by every desk's user: flock needs only a descriptor open
        // for reading, so a lock another user's program left behind can be
        // taken over.
        int descriptor = ::open(name.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
        if (descriptor < 0 && errno == EEXIST)
            descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            if (errno == ENOENT)
                continue;
            return Outcome::CannotBeMade;
        }
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            ::close(descriptor);
            if (why == EWOULDBLOCK)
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
