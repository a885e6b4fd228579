#pragma once

#include <QString>
#include <memory>

namespace formdesk {

// Tells a restore that a program has an office's data folder open. An idle
// program holds no lock of SQLite's, so each running program holds a shared
// lock on a file of our own in the data folder (".formdesk-in-use"), which a
// restore takes exclusively. The lock is an open file description's lock
// (F_OFD_SETLK): NFS passes it on to the server, and no other descriptor of
// the file that this process closes lets go of it. The file stays: a program
// that removed it would let the next one lock a new file beside the lock a
// restore holds.
class OfficePresence {
public:
    enum class Kind { Shared, Exclusive };
    enum class Outcome { Taken, HeldByAnother, CannotBeMade };

    static const QString kFileName;

    // Tries once, without waiting. `presence` is set only when taken.
    static Outcome take(const QString& dataFolder, Kind kind,
                        std::unique_ptr<OfficePresence>& presence);
    // The shared lock of a running program, or nothing when the folder does
    // not take one (a read-only folder, a server's address): a program works
    // on without it.
    static std::unique_ptr<OfficePresence> holdWhileRunning(const QString& dataFolder);

    ~OfficePresence();
    OfficePresence(const OfficePresence&) = delete;
    OfficePresence& operator=(const OfficePresence&) = delete;

private:
    explicit OfficePresence(int descriptor) : descriptor_(descriptor) {}

    int descriptor_;
};

} // namespace formdesk
