// Opening a database by its kind: the one place that knows every engine.
#include "core/db/database.h"
#include "core/db/whole_file_check.h"

#include "core/db/access/access_database.h"
#include "core/db/access/access_file.h"
#include "core/db/server/pg_database.h"
#include "core/db/server_uri.h"
#include "core/db/sqlite/sqlite_database.h"
#include "core/db/sqlite/sqlite_repair.h"
#include "core/db/sqlite/whole_file_damage.h"

#include <QFileInfo>

namespace formdesk {

// Picks the engine from the path alone and in this order: a server address, then a plain file
// whose header names an Access engine, then SQLite with `check` for everything else, including a
// path that does not exist.
std::unique_ptr<Database> Database::open(const QString& path, Check check)
{
    if (serverFileOf(path))
        return PgDatabase::open(path);
    if (isAccessFile(path))
        return AccessDatabase::open(path);
    return SqliteDatabase::open(path, check);
}

// Same order as open, but a SQLite file is opened only for reading and no Check is applied.
std::unique_ptr<Database> Database::openOtherProgramsFile(const QString& path)
{
    if (serverFileOf(path))
        return PgDatabase::open(path);
    if (isAccessFile(path))
        return AccessDatabase::open(path);
    return SqliteDatabase::openReadOnly(path);
}

// There is no Access test here, so any path that is not a server address goes to SQLite.
std::unique_ptr<Database> Database::openDataFile(const QString& path, Check check)
{
    if (serverFileOf(path))
        return PgDatabase::open(path);
    return SqliteDatabase::open(path, check);
}

// Counts Repaired and AlreadyRepaired alike as done; any other outcome returns false and leaves
// *keptCopy untouched.
bool Database::repair(const QString& path, QString* keptCopy)
{
    const RepairReport report = repair(path, ReplaceConsent());
    const bool done = report.outcome == RepairReport::Outcome::Repaired ||
                      report.outcome == RepairReport::Outcome::AlreadyRepaired;
    if (done && keptCopy)
        *keptCopy = report.keptCopy;
    return done;
}

RepairReport Database::repair(const QString& path, const ReplaceConsent& mayReplace)
{
    // The server keeps its tables whole itself: nothing here to repair.
    if (serverFileOf(path))
        return RepairReport{};
    // The path is matched case-insensitively first, so a name typed in another case still reaches
    // the file on disk.
    return repairSqliteFile(resolveCaseInsensitive(path), mayReplace);
}

std::unique_ptr<Database> Database::openRepairing(const QString& path, QString* keptCopy,
                                                  Check check)
{
    if (serverFileOf(path))
        return PgDatabase::open(path);
    try {
        return openDataFile(path, check);
    } catch (const DbError& error) {
        // Only Damaged leads to a repair; any other error, and a repair that fails, rethrows the
        // first error unchanged.
        if (error.number() != dberr::Damaged)
            throw;
        QString kept;
        // The error's own path comes first, so damage reported from an attached file repairs that
        // file rather than `path`.
        if (!repair(error.path().isEmpty() ? path : error.path(), &kept))
            throw;
        if (keptCopy)
            *keptCopy = kept;
    }
    // A second failure here propagates: there is no further repair.
    return openDataFile(path, check);
}

bool isAccessFile(const QString& path)
{
    if (serverFileOf(path))
        return false;
    const QString resolved = resolveCaseInsensitive(path);
    // Only a plain file: opening a pipe for reading would wait for a writer.
    return QFileInfo(resolved).isFile() &&
           readAccessHeader(resolved).engine != AccessHeader::Engine::None;
}

// A server path gives a default finding with no damage.
WholeFileFinding checkWholeFile(const QString& path, std::stop_token stop)
{
    // The server keeps its tables whole itself.
    if (serverFileOf(path))
        return {};
    return checkSqliteFileWhole(resolveCaseInsensitive(path), std::move(stop));
}

std::optional<DbError> damageInWholeFile(const QString& path, std::stop_token stop)
{
    return checkWholeFile(path, std::move(stop)).damage;
}

std::optional<FileStamp> wholeFileStamp(const QString& path)
{
    if (serverFileOf(path))
        return std::nullopt;
    return sqliteFileStamp(resolveCaseInsensitive(path));
}

} // namespace formdesk
