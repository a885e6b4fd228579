#pragma once

#include <QString>
#include <memory>

namespace formdesk {

// A lock file that tells programs on every computer sharing a folder that a
// piece of work on a file is under way. It is created new and holds a lock
// (an open file description's write lock, F_OFD_SETLK) while the work lasts; a lock file that
// nobody holds was left by a program that ended before it could remove it, and is taken over.
// Removed when the holder lets go.
class LockFile {
public:
    enum class Outcome { Taken, HeldByAnother, CannotBeMade };

    // Tries once, without waiting. `lock` is set only when taken.
    static Outcome take(const QString& path, std::unique_ptr<LockFile>& lock);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

private:
    LockFile(QString path, int descriptor);

    QString path_;
    int descriptor_;
};

} // namespace formdesk
