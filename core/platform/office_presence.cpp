#include "core/platform/office_presence.h"

#include "core/platform/whole_file_lock.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formdesk {

const QString OfficePresence::kFileName = QStringLiteral(".formdesk-in-use");

namespace {

// Read and written by the folder's group: the desks' users share the folder
// through it, and a restore's exclusive lock needs a descriptor open for
// writing. Never a link planted under the name, nor a pipe that would keep
// the open waiting.
int openPresenceFile(const QByteArray& name, OfficePresence::Kind kind)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    constexpr mode_t kMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH;
    const int made = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | kFlags, kMode);
    if (made >= 0) {
        ::fchmod(made, kMode); // whatever the umask took away
        return made;
    }
    if (errno != EEXIST)
        return -1;
    const int readWrite = ::open(name.constData(), O_RDWR | kFlags);
    // A shared lock needs reading only: a user who may not write the file
    // (made by another desk's user) still tells that the program runs.
    if (readWrite < 0 && kind == OfficePresence::Kind::Shared)
        return ::open(name.constData(), O_RDONLY | kFlags);
    return readWrite;
}

} // namespace

OfficePresence::Outcome OfficePresence::take(const QString& dataFolder, Kind kind,
                                             std::unique_ptr<OfficePresence>& presence)
{
    const QByteArray name = QFile::encodeName(QDir(dataFolder).filePath(kFileName));
    const int descriptor = openPresenceFile(name, kind);
    if (descriptor < 0)
        return Outcome::CannotBeMade;
    if (!isPlainFile(descriptor)) {
        ::close(descriptor);
        return Outcome::CannotBeMade;
    }
    if (!lockWholeFile(descriptor,
                       kind == Kind::Shared ? WholeFileLock::Shared : WholeFileLock::Exclusive)) {
        const int why = errno;
        ::close(descriptor);
        return why == EAGAIN || why == EACCES ? Outcome::HeldByAnother : Outcome::CannotBeMade;
    }
    presence.reset(new OfficePresence(descriptor));
    return Outcome::Taken;
}

std::unique_ptr<OfficePresence> OfficePresence::holdWhileRunning(const QString& dataFolder)
{
    std::unique_ptr<OfficePresence> presence;
    if (!dataFolder.isEmpty() && QDir(dataFolder).exists())
        take(dataFolder, Kind::Shared, presence);
    return presence;
}

OfficePresence::~OfficePresence()
{
    ::close(descriptor_);
}

} // namespace formdesk
