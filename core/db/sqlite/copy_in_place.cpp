#include "core/db/sqlite/copy_in_place.h"

#include "core/db/database.h"
#include "core/db/database_files.h"
#include "core/db/sqlite/damaged_file.h"
#include "core/db/sqlite/sqlite_connection.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <filesystem>
#include <sqlite3.h>

namespace formdesk::repair {

namespace {

// A journal left beside a file that is replaced belongs to its old content:
// beside the new file it would be played back into it. It goes with the copy.
constexpr const char* kJournalSuffixes[] = {"-journal", "-wal"};

void moveJournals(const QString& from, const QString& to)
{
    for (const char* suffix : kJournalSuffixes)
        if (QFileInfo::exists(from + QLatin1String(suffix)) &&
            QFile::rename(from + QLatin1String(suffix), to + QLatin1String(suffix)))
            QFile::setPermissions(to + QLatin1String(suffix), QFile::ReadOwner | QFile::WriteOwner);
}

// The first step has taken the file for writing: the rest is copied unless
// another program changed the file since `counterSeen`.
Copy copyTakenFile(sqlite3_backup* backup, const SqliteConnection& target, quint32 counterSeen)
{
    const std::optional<quint32> counter = changeCounterOf(target);
    if (!counter)
        return Copy::Failed;
    if (*counter != counterSeen)
        return Copy::Again;
    return sqlite3_backup_step(backup, -1) == SQLITE_DONE ? Copy::Done : Copy::Failed;
}

// The first step could not take the file: another program holds it, or
// SQLite cannot read it as a database, or will not write it (a header whose
// write version it does not know; this user may write the file, or it could
// not have been held for the repair).
Copy refusedFirstStep(int rc)
{
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return Copy::Again;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_READONLY)
        return Copy::CannotOpen;
    return Copy::Failed;
}

} // namespace

Copy copyInPlace(const QString& rebuilt, const QString& path, quint32 counterSeen)
{
    try {
        const auto source = SqliteConnection::open(rebuilt, SqliteConnection::Access::ReadOnly);
        const auto target = SqliteConnection::open(path, SqliteConnection::Access::ReadWrite);
        // Lets SQLite take a file shorter than its header says for writing.
        target->execute(QStringLiteral("PRAGMA writable_schema = ON"));
        sqlite3_backup* backup =
            sqlite3_backup_init(target->handle(), "main", source->handle(), "main");
        if (!backup)
            return Copy::Failed;
        int rc = sqlite3_backup_step(backup, 0);
        const Copy result =
            rc == SQLITE_OK ? copyTakenFile(backup, *target, counterSeen) : refusedFirstStep(rc);
        rc = sqlite3_backup_finish(backup);
        return result == Copy::Done && rc != SQLITE_OK ? Copy::Failed : result;
    } catch (const DbError& error) {
        return error.number() == dberr::Damaged ? Copy::CannotOpen : Copy::Failed;
    }
}

bool replaceUnderName(const QString& rebuilt, const QString& path, const QString& keptCopy)
{
    takeAccessOf(path, rebuilt);
    moveJournals(path, keptCopy);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(rebuilt).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    if (error) {
        moveJournals(keptCopy, path);
        return false;
    }
    QFile::remove(path + QStringLiteral("-shm"));
    // The rename is lost on a power loss until the folder is on the disk.
    syncToDisk(folderOf(path));
    return true;
}

bool continueChangeCounter(const QString& rebuilt, quint32 damagedCounter)
{
    constexpr qint64 kVersionValidForOffset = 92;
    QFile file(rebuilt);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    char counter[4];
    qToBigEndian(damagedCounter + 1, counter);
    return file.seek(kChangeCounterOffset) && file.write(counter, 4) == 4 &&
           file.seek(kVersionValidForOffset) && file.write(counter, 4) == 4 && file.flush();
}

} // namespace formdesk::repair
