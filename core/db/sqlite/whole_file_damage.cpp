#include "core/db/sqlite/whole_file_damage.h"

#include "core/db/database_files.h"
#include "core/db/sqlite/damaged_file.h"
#include "core/db/sqlite/sqlite_connection.h"

#include <QFile>
#include <QTemporaryFile>

#include <chrono>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace formdesk {

namespace {

// SQLite asks every so many steps whether to go on.
constexpr int kStepsBetweenAsking = 10'000;
// The page cache of each connection of the check, in KiB: each page is read
// once, and a cache would only hold the file in memory.
constexpr int kCacheKibibytes = 256;

// The header's fields that tell one state of the file from another.
constexpr int kWriteVersionOffset = 18;
constexpr int kRollbackJournal = 1;
constexpr int kStampedHeaderLength = repair::kChangeCounterOffset + 4;
// A file written less than this long ago may be written again within the
// same tick of its modification time (whole seconds on some shares), and
// the stamp could not tell the two apart.
constexpr std::chrono::seconds kSettledAfter{2};

int stopAsked(void* stop)
{
    return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

void keepCacheSmall(const SqliteConnection& connection)
{
    connection.execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKibibytes));
}

enum class Pages { Intact, Damaged, Unread };

// Asks `stop` every so many steps of SQLite's on `connection`, while it lasts.
class StopAsked {
public:
    StopAsked(const SqliteConnection& connection, std::stop_token stop)
        : handle_(connection.handle()), stop_(std::move(stop))
    {
        sqlite3_progress_handler(handle_, kStepsBetweenAsking, stopAsked, &stop_);
    }
    ~StopAsked() { sqlite3_progress_handler(handle_, 0, nullptr, nullptr); }
    StopAsked(const StopAsked&) = delete;
    StopAsked& operator=(const StopAsked&) = delete;

private:
    sqlite3* handle_;
    std::stop_token stop_;
};

// Reads every page of the file `connection` has open, as opening it whole
// does; `stop` ends the reading early (Unread).
Pages readEveryPage(const SqliteConnection& connection, const std::stop_token& stop)
{
    try {
        const StopAsked asked(connection, stop);
        keepCacheSmall(connection);
        SqliteStatement check(connection, QStringLiteral("PRAGMA quick_check(1)"));
        const bool intact = check.next() && check.text(0) == QLatin1String("ok");
        if (stop.stop_requested())
            return Pages::Unread;
        return intact ? Pages::Intact : Pages::Damaged;
    } catch (const DbError& error) {
        return error.number() == dberr::Damaged && !stop.stop_requested() ? Pages::Damaged
                                                                          : Pages::Unread;
    }
}

WholeFileFinding findingFor(Pages pages, const QString& path, std::optional<FileStamp> stamp)
{
    WholeFileFinding finding;
    if (pages == Pages::Damaged)
        finding.damage = DbError::damaged(path);
    if (pages == Pages::Intact)
        finding.intactAt = stamp;
    return finding;
}

// Reads the file where it is, holding its lock throughout: its state is
// known only when no commit came between the stamps before and after.
WholeFileFinding checkInPlace(const SqliteConnection& source, const std::stop_token& stop)
{
    const std::optional<FileStamp> before = sqliteFileStamp(source.path());
    const Pages pages = readEveryPage(source, stop);
    const std::optional<FileStamp> after = sqliteFileStamp(source.path());
    return findingFor(pages, source.path(), before == after ? before : std::nullopt);
}

std::uint32_t dataVersionOf(const SqliteConnection& connection)
{
    std::uint32_t version = 0;
    sqlite3_file_control(connection.handle(), "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

// Copies `source` into `copy` a step at a time; SQLite's lock on the source
// is held only during a step. When a step finds the file committed to since
// the last one, SQLite starts the copy over, and the connection's data
// version moves on: `copiedAt` is then the state read before that step,
// which the pages copied from there on are no older than. Returns SQLite's
// result of the last step (SQLITE_DONE once the copy is whole).
int copyInSteps(const SqliteConnection& source, const SqliteConnection& copy,
                const std::stop_token& stop, const CopyForCheck& how,
                std::optional<FileStamp>& copiedAt)
{
    const std::unique_ptr<sqlite3_backup, decltype(&sqlite3_backup_finish)> backup(
        sqlite3_backup_init(copy.handle(), "main", source.handle(), "main"), sqlite3_backup_finish);
    if (!backup)
        return sqlite3_errcode(copy.handle());
    int rc = SQLITE_OK;
    for (bool first = true; rc == SQLITE_OK && !stop.stop_requested(); first = false) {
        if (!first && how.betweenSteps)
            how.betweenSteps();
        const std::optional<FileStamp> before = sqliteFileStamp(source.path());
        const std::uint32_t version = dataVersionOf(source);
        rc = sqlite3_backup_step(backup.get(), how.pagesPerStep);
        if (first || dataVersionOf(source) != version)
            copiedAt = before;
    }
    return rc;
}

bool isDamage(int rc)
{
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// Another desk held the file the whole time a step waited for it.
bool isBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// A connection to the private file a copy is made in, which nothing else
// writes: no journal, and nothing waits for the disk.
std::shared_ptr<SqliteConnection> openCopy(const QString& path)
{
    try {
        const auto copy = SqliteConnection::create(path);
        copy->execute(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF"));
        keepCacheSmall(*copy);
        return copy;
    } catch (const DbError&) {
        return nullptr;
    }
}

WholeFileFinding checkThroughCopy(const SqliteConnection& source, const std::stop_token& stop,
                                  const CopyForCheck& how)
{
    // Made by its owner for its owner only, and removed when it goes.
    QTemporaryFile file(QDir(how.folder).filePath(QStringLiteral("formdesk-check-XXXXXX")));
    if (!file.open())
        return checkInPlace(source, stop);
    // SQLite has a descriptor of its own: closing ours later would drop its locks.
    file.close();
    const std::shared_ptr<SqliteConnection> copy = openCopy(file.fileName());
    if (!copy)
        return checkInPlace(source, stop);
    std::optional<FileStamp> copiedAt;
    const int rc = copyInSteps(source, *copy, stop, how, copiedAt);
    if (stop.stop_requested() || isBusy(rc))
        return {};
    if (isDamage(rc))
        return WholeFileFinding(DbError::damaged(source.path()));
    if (rc != SQLITE_DONE)
        return checkInPlace(source, stop);
    return findingFor(readEveryPage(*copy, stop), source.path(), copiedAt);
}

} // namespace

std::optional<FileStamp> sqliteFileStamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    const QByteArray header = readFileStart(path, kStampedHeaderLength);
    if (header.size() < kStampedHeaderLength || !repair::startsAsSqlite(header) ||
        header[kWriteVersionOffset] != kRollbackJournal ||
        header[kWriteVersionOffset + 1] != kRollbackJournal)
        return std::nullopt;
    const auto modified =
        std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    if (std::chrono::system_clock::now().time_since_epoch() - modified < kSettledAfter)
        return std::nullopt;
    return FileStamp{static_cast<qint64>(info.st_size),
                     static_cast<qint64>(std::chrono::nanoseconds(modified).count()),
                     repair::bigEndianAt(header, repair::kChangeCounterOffset)};
}

WholeFileFinding checkSqliteFileWhole(const QString& path, std::stop_token stop,
                                      const CopyForCheck& how)
{
    try {
        const auto source = SqliteConnection::open(path, SqliteConnection::Access::ReadOnly);
        keepCacheSmall(*source);
        return checkThroughCopy(*source, stop, how);
    } catch (const DbError& error) {
        if (error.number() == dberr::Damaged && !stop.stop_requested())
            return WholeFileFinding(error);
        return {};
    }
}

} // namespace formdesk
