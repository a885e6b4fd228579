#include "core/db/sqlite/damaged_file.h"

#include "core/db/database.h"
#include "core/db/database_files.h"
#include "core/db/sqlite/sqlite_connection.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <chrono>
#include <climits>
#include <functional>
#include <set>
#include <sqlite3.h>
#include <thread>

namespace formdesk::repair {

namespace {

constexpr qint64 kPageCountOffset = 28;
constexpr QByteArrayView kSqliteMagic("SQLite format 3\0", 16);
constexpr std::chrono::seconds kLockWait{10};

sqlite3_file* mainFileOf(sqlite3* handle)
{
    sqlite3_file* file = nullptr;
    sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    return file && file->pMethods ? file : nullptr;
}

// Tries `take` until it works or the wait is over.
bool waitFor(const std::function<bool()>& take)
{
    const auto until = std::chrono::steady_clock::now() + kLockWait;
    while (!take()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

// --- The damaged file's bytes, read while no other program writes ---------

quint32 bigEndianAt(const QByteArray& bytes, qint64 offset)
{
    if (bytes.size() < offset + 4)
        return 0;
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

std::optional<quint32> changeCounterOf(const SqliteConnection& connection)
{
    sqlite3_file* file = mainFileOf(connection.handle());
    QByteArray counter(4, '\0');
    if (!file || file->pMethods->xRead(file, counter.data(), 4, kChangeCounterOffset) != SQLITE_OK)
        return std::nullopt;
    return bigEndianAt(counter, 0);
}

// The write lock needs the file open for writing.
HeldFile::HeldFile(const QString& path)
{
    const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
    if (sqlite3_open_v2(name.constData(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return;
    file_ = mainFileOf(handle_);
    held_ = file_ && waitFor([this] { return take() != SQLITE_BUSY; }) && refused_ == 0;
}

HeldFile::~HeldFile()
{
    release();
    sqlite3_close_v2(handle_);
}

std::optional<QByteArray> HeldFile::bytes() const
{
    sqlite3_int64 size = 0;
    if (!held_ || file_->pMethods->xFileSize(file_, &size) != SQLITE_OK || size > INT_MAX)
        return std::nullopt;
    QByteArray read(static_cast<qsizetype>(size), '\0');
    if (size > 0 &&
        file_->pMethods->xRead(file_, read.data(), static_cast<int>(size), 0) != SQLITE_OK)
        return std::nullopt;
    return read;
}

void HeldFile::release()
{
    if (held_)
        file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
    held_ = false;
}

// Both locks or none: a program that waits holding the shared lock would
// keep the one that holds the file from ever copying into it.
// SQLITE_OK when both are held, SQLITE_BUSY while another program
// holds the file; any other result (a file this user may not write) is
// kept in refused_.
int HeldFile::take()
{
    int rc = file_->pMethods->xLock(file_, SQLITE_LOCK_SHARED);
    if (rc == SQLITE_OK) {
        rc = file_->pMethods->xLock(file_, SQLITE_LOCK_RESERVED);
        if (rc != SQLITE_OK)
            file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
    }
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        refused_ = rc;
    return rc;
}

// --- The kept copy ---------------------------------------------------------

bool writeForOwnerOnly(const QString& path, const QByteArray& bytes)
{
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                     QFile::ReadOwner | QFile::WriteOwner))
        return false;
    const bool written = target.write(bytes) == bytes.size() && target.flush();
    target.close();
    if (!written)
        QFile::remove(path);
    return written;
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

bool keepOnDisk(const QString& copy)
{
    return syncToDisk(copy) && syncToDisk(folderOf(copy));
}

QByteArray readFileOrNothing(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// --- A file whose first page SQLite refuses --------------------------------

bool startsAsSqlite(const QByteArray& bytes)
{
    return bytes.startsWith(kSqliteMagic.toByteArray());
}

QByteArray withHeaderFor(QByteArray bytes, int pageSize)
{
    if (bytes.size() < 100)
        return bytes;
    const quint16 stored = pageSize == 65536 ? 1 : static_cast<quint16>(pageSize);
    qToBigEndian(stored, bytes.data() + 16);
    const char fixed[] = {1, 1, 0, 64, 32, 32};
    std::copy(std::begin(fixed), std::end(fixed), bytes.data() + 18);
    qToBigEndian(quint32{0}, bytes.data() + kPageCountOffset);
    return bytes;
}

Source::~Source()
{
    connection.reset();
    if (!mended.isEmpty())
        QFile::remove(mended);
}

namespace {

// The page sizes a mended header is tried with, the commonest first.
constexpr int kPageSizes[] = {4096, 1024, 512, 2048, 8192, 16384, 32768, 65536};

// Opens `file` as the source; false when no schema can be read from it.
bool readSchemaInto(Source& source, const QString& file)
{
    source.connection = SqliteConnection::open(file, SqliteConnection::Access::ReadOnly);
    std::optional<std::vector<SchemaEntry>> schema = readSchema(*source.connection);
    if (!schema)
        return false;
    source.schema = std::move(*schema);
    return true;
}

// Writes the bytes anew as the mended copy, the header mended for
// `pageSize`; false when they cannot be written.
bool mendFor(Source& source, const QByteArray& bytes, int pageSize)
{
    source.connection.reset();
    QFile::remove(source.mended);
    return writeForOwnerOnly(source.mended, withHeaderFor(bytes, pageSize));
}

// Whether the schema's own tree checks whole. A header mended with a page
// size larger or smaller than the file's still gives the schema's entries
// from the first page, while the tables' pages are then all out of place;
// SQLite's check of the schema's tree finds the first page's space wrong.
bool schemaChecksWhole(const SqliteConnection& connection)
{
    try {
        SqliteStatement check(connection,
                              QStringLiteral("PRAGMA integrity_check('sqlite_master')"));
        return check.next() && check.text(0) == QLatin1String("ok");
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

std::unique_ptr<Source> openSource(const QString& keptCopy, const QByteArray& bytes,
                                   const QTemporaryDir& work)
{
    auto source = std::make_unique<Source>();
    if (readSchemaInto(*source, keptCopy))
        return source;
    if (!startsAsSqlite(bytes))
        return nullptr;
    source->mended = work.filePath(QStringLiteral("mended"));
    // With the schema's tree itself damaged no page size checks whole: the
    // first one that reads the schema is taken.
    std::optional<int> firstReadable;
    for (const int pageSize : kPageSizes) {
        if (!mendFor(*source, bytes, pageSize))
            return nullptr;
        if (!readSchemaInto(*source, source->mended))
            continue;
        if (schemaChecksWhole(*source->connection))
            return source;
        if (!firstReadable)
            firstReadable = pageSize;
    }
    if (firstReadable && mendFor(*source, bytes, *firstReadable) &&
        readSchemaInto(*source, source->mended))
        return source;
    return nullptr;
}

// --- What could not be read -----------------------------------------------

namespace {

std::vector<RepairReport::ByteRange> asRanges(const std::set<qint64>& pages, qint64 pageSize)
{
    std::vector<RepairReport::ByteRange> ranges;
    for (const qint64 page : pages) {
        const qint64 from = (page - 1) * pageSize;
        if (!ranges.empty() && ranges.back().to == from)
            ranges.back().to = from + pageSize;
        else
            ranges.push_back({from, from + pageSize});
    }
    return ranges;
}

} // namespace

std::vector<RepairReport::ByteRange> unreadableParts(const SqliteConnection& source,
                                                     const QByteArray& bytes)
{
    std::set<qint64> pages;
    qint64 pageSize = 0;
    try {
        SqliteStatement size(source, QStringLiteral("PRAGMA page_size"));
        pageSize = size.next() ? size.integer(0) : 0;
        SqliteStatement check(source, QStringLiteral("PRAGMA integrity_check(200)"));
        static const QRegularExpression page(QStringLiteral("page (\\d+)"),
                                             QRegularExpression::CaseInsensitiveOption);
        while (check.next())
            for (auto match = page.globalMatch(check.text(0)); match.hasNext();)
                pages.insert(match.next().captured(1).toLongLong());
    } catch (const DbError&) {
    }
    if (pageSize <= 0)
        return {};
    std::vector<RepairReport::ByteRange> ranges = asRanges(pages, pageSize);
    const qint64 counted = static_cast<qint64>(bigEndianAt(bytes, kPageCountOffset)) * pageSize;
    if (counted > bytes.size())
        ranges.push_back({bytes.size(), counted});
    return ranges;
}

} // namespace formdesk::repair
