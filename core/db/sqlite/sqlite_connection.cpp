#include "core/db/sqlite/sqlite_connection.h"

#include "core/db/shared/column_values.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace formdesk {

namespace {

// How long a statement waits while the other program holds the file.
constexpr std::chrono::milliseconds kBusyTimeout{5000};
// The pauses between two tries to take the file are short, with some jitter:
// SQLite's own wait pauses up to 100 ms, and a program saving again and again
// takes the file back in each of those pauses, so that the other waits in
// vain. After a while the pauses grow, since on a network share each try asks
// the server.
constexpr std::chrono::milliseconds kShortPausesFor{100};
constexpr int kShortPauseUs = 100;
constexpr int kLongPauseUs = 1000;

// SQLite copies the bound bytes (SQLITE_TRANSIENT, spelled without the C cast).
const sqlite3_destructor_type kCopyBoundBytes =
    reinterpret_cast<sqlite3_destructor_type>(static_cast<std::intptr_t>(-1));

int compareFolded(void*, int leftBytes, const void* left, int rightBytes, const void* right)
{
    const QStringView a(static_cast<const char16_t*>(left), leftBytes / 2);
    const QStringView b(static_cast<const char16_t*>(right), rightBytes / 2);
    return a.compare(b, Qt::CaseInsensitive);
}

int constraintErrorNumber(int extendedCode)
{
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID: return dberr::DuplicateKey;
    case SQLITE_CONSTRAINT_NOTNULL: return dberr::FieldRequired;
    case SQLITE_CONSTRAINT_CHECK: return dberr::ValidationRule;
    default: return dberr::General;
    }
}

int errorNumberFor(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return dberr::Damaged;
    case SQLITE_CONSTRAINT: return constraintErrorNumber(rc);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return dberr::Locked;
    case SQLITE_READONLY: return dberr::ReadOnly;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return dberr::CannotOpen;
    default: return dberr::General;
    }
}

// Offices keep the data folder on a network share, where SQLite's
// write-ahead log does not work, and both programs write the same files: every
// file keeps the rollback journal (one that another tool left in write-ahead
// mode is turned back, when no other program has it open). A save that has
// returned survives a power cut: each commit waits until the journal, the
// file and the journal's removal are on the disk. FULL alone does not wait
// for the removal, and a journal that comes back after a power cut undoes the
// commit.
// Returns the journal mode SQLite answers: "wal" when another program
// keeps the file open in write-ahead mode.
QByteArray useDurableRollbackJournal(sqlite3* db)
{
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    // Asked again: the change fails, without an answer, while another
    // program has the file open in write-ahead mode.
    QByteArray mode;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_exec(db, "PRAGMA synchronous = EXTRA", nullptr, nullptr, nullptr);
    return mode.toLower();
}

// A file another program holds in write-ahead mode is not written: on a
// network share that mode does not keep the desks apart.
DbError stuckInWriteAhead(const QString& path)
{
    return DbError(dberr::CannotOpen,
                   QStringLiteral("%1 is kept in write-ahead mode by another program that has it "
                                  "open, and this program does not write it in that mode. Close "
                                  "every other program that uses the file, on every desk, then "
                                  "start again; nothing was written to the file.")
                       .arg(path),
                   path);
}

// SQLite's busy handler: true (1) to try again after a pause.
int waitBriefly(void* context, int tries)
{
    auto& wait = *static_cast<SqliteConnection::Wait*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        wait.since = now;
    const auto waited = now - wait.since;
    if (waited >= wait.limit)
        return 0;
    const int pauseUs = waited < kShortPausesFor ? kShortPauseUs : kLongPauseUs;
    // Up to three times the pause: two programs waiting do not try in step.
    std::this_thread::sleep_for(
        std::chrono::microseconds(pauseUs + QRandomGenerator::global()->bounded(2 * pauseUs)));
    return 1;
}

// A write the disk refused for want of room (or a limit on the file's size)
// comes as SQLITE_FULL, or as an I/O error whose system error says so.
bool isDiskFull(sqlite3* db, int rc)
{
    if ((rc & 0xff) == SQLITE_FULL)
        return true;
    if ((rc & 0xff) != SQLITE_IOERR || !db)
        return false;
    const int system = sqlite3_system_errno(db);
    return system == ENOSPC || system == EFBIG || system == EDQUOT;
}

} // namespace

SqliteConnection::SqliteConnection(sqlite3* db, QString path) : db_(db), path_(std::move(path))
{
    wait_.limit = kBusyTimeout;
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(db_);
}

// Opens `path` with this program's settings; throws DbError. `wait` is the
// busy handler's state, owned by the connection.
sqlite3* SqliteConnection::openHandle(const QString& path, int flags, Wait* wait)
{
    // An absolute name: SQLite would read a relative "file:..." as a URI.
    const QByteArray fileName = QFileInfo(path).absoluteFilePath().toUtf8();
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time (a reader behind the
    // window has its own): SQLite's locking of each call is not needed.
    const int rc = sqlite3_open_v2(fileName.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails; it carries the
        // message.
        const SqliteConnection failed(db, path);
        throw failed.errorFor(rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, waitBriefly, wait);
    if ((flags & SQLITE_OPEN_READWRITE) != 0 && useDurableRollbackJournal(db) == "wal") {
        sqlite3_close_v2(db);
        throw stuckInWriteAhead(path);
    }
    // Room for a large table's pages, so that a set opened over it and then
    // read whole reads the file once, not twice.
    sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, kFoldedCollation, SQLITE_UTF16, nullptr, compareFolded,
                                nullptr);
    return db;
}

std::shared_ptr<SqliteConnection> SqliteConnection::openWithFlags(const QString& path, int flags)
{
    std::shared_ptr<SqliteConnection> connection(new SqliteConnection(nullptr, path));
    connection->db_ = openHandle(path, flags, &connection->wait_);
    connection->flags_ = flags;
    connection->identity_ = FileIdentity::of(path);
    return connection;
}

SqliteConnection::FileIdentity SqliteConnection::FileIdentity::of(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino), true};
}

void SqliteConnection::reopenIfReplaced() const
{
    if (!identity_.known || !sqlite3_get_autocommit(db_))
        return;
    const FileIdentity now = FileIdentity::of(path_);
    if (!now.known || (now.device == identity_.device && now.inode == identity_.inode))
        return;
    // Another file has the name now (a repair put it there): writes go to
    // it, not to the old one that no longer has a name.
    sqlite3* replacement = openHandle(path_, flags_, &wait_);
    sqlite3_close_v2(db_);
    db_ = replacement;
    identity_ = now;
    ++generation_;
}

std::shared_ptr<SqliteConnection> SqliteConnection::open(const QString& path, Access access)
{
    return openWithFlags(path, access == Access::ReadWrite ? SQLITE_OPEN_READWRITE
                                                           : SQLITE_OPEN_READONLY);
}

std::shared_ptr<SqliteConnection> SqliteConnection::create(const QString& path)
{
    return openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

std::shared_ptr<SqliteConnection> SqliteConnection::inMemory()
{
    return openWithFlags(QStringLiteral("in-memory"),
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
}

void SqliteConnection::execute(const QString& sql) const
{
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw errorFor(rc);
}

void SqliteConnection::executeWithoutWaiting(const QString& sql) const
{
    wait_.limit = std::chrono::milliseconds::zero();
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    wait_.limit = kBusyTimeout;
    if (rc != SQLITE_OK)
        throw errorFor(rc);
}

qint64 SqliteConnection::lastInsertedRowid() const
{
    return sqlite3_last_insert_rowid(db_);
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

int SqliteConnection::changedRows() const
{
    return sqlite3_changes(db_);
}

DbError SqliteConnection::errorFor(int rc) const
{
    const int number = errorNumberFor(rc);
    if (number == dberr::Damaged)
        return damagedError();
    if (isDiskFull(db_, rc))
        return DbError(
            dberr::DiskFull,
            QStringLiteral("Not enough space on the disk to write '%1'.").arg(filesNamed()), path_);
    const char* message =
        db_ && sqlite3_errcode(db_) != SQLITE_OK ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return DbError(
        number, QStringLiteral("%1 ('%2')").arg(QString::fromUtf8(message), filesNamed()), path_);
}

// A transaction over attached files may have failed in any of them: the
// user learns of every file it wrote.
QString SqliteConnection::filesNamed() const
{
    QStringList files{path_};
    if (!db_)
        return path_;
    // Schema 0 is the connection's own file, 1 the temporary one.
    for (int i = 2; const char* schema = sqlite3_db_name(db_, i); ++i)
        files << QString::fromUtf8(sqlite3_db_filename(db_, schema));
    return files.join(QStringLiteral("', '"));
}

DbError SqliteConnection::damagedError() const
{
    return DbError::damaged(path_);
}

SqliteStatement::SqliteStatement(const SqliteConnection& connection, const QString& sql)
    : connection_(connection), sql_(sql.toUtf8())
{
    prepare();
}

void SqliteStatement::prepare()
{
    generation_ = connection_.generation();
    const int rc = sqlite3_prepare_v2(connection_.handle(), sql_.constData(),
                                      static_cast<int>(sql_.size()), &statement_, nullptr);
    if (rc != SQLITE_OK)
        throw connection_.errorFor(rc);
}

void SqliteStatement::followReopen()
{
    if (generation_ == connection_.generation() || stepped_)
        return;
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    prepare();
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement_);
}

void SqliteStatement::bind(int index, const QVariant& value)
{
    reset();
    followReopen();
    const QVariant stored = toStoredValue(value);
    int rc = SQLITE_OK;
    switch (stored.typeId()) {
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(statement_, index, stored.toLongLong());
        break;
    case QMetaType::Double: rc = sqlite3_bind_double(statement_, index, stored.toDouble()); break;
    case QMetaType::QString: {
        const QByteArray utf8 = stored.toString().toUtf8();
        rc = sqlite3_bind_text64(statement_, index, utf8.constData(),
                                 static_cast<sqlite3_uint64>(utf8.size()), kCopyBoundBytes,
                                 SQLITE_UTF8);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = stored.toByteArray();
        rc = sqlite3_bind_blob64(statement_, index, bytes.constData(),
                                 static_cast<sqlite3_uint64>(bytes.size()), kCopyBoundBytes);
        break;
    }
    default: rc = sqlite3_bind_null(statement_, index); break;
    }
    if (rc != SQLITE_OK)
        throw connection_.errorFor(rc);
}

bool SqliteStatement::next()
{
    followReopen();
    stepped_ = true;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const DbError error = connection_.errorFor(rc);
    sqlite3_reset(statement_);
    stepped_ = false;
    throw error;
}

void SqliteStatement::run()
{
    while (next()) {
    }
}

void SqliteStatement::reset()
{
    if (stepped_)
        sqlite3_reset(statement_);
    stepped_ = false;
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(statement_);
}

QVariant SqliteStatement::column(int index) const
{
    switch (sqlite3_column_type(statement_, index)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement_, index)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement_, index));
    case SQLITE_TEXT: return QVariant(text(index));
    case SQLITE_BLOB: {
        const void* bytes = sqlite3_column_blob(statement_, index);
        return QVariant(
            QByteArray(static_cast<const char*>(bytes), sqlite3_column_bytes(statement_, index)));
    }
    default: return QVariant();
    }
}

qint64 SqliteStatement::integer(int index) const
{
    return sqlite3_column_int64(statement_, index);
}

QString SqliteStatement::text(int index) const
{
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    return QString::fromUtf8(utf8, sqlite3_column_bytes(statement_, index));
}

QStringList firstColumnOf(const SqliteConnection& connection, const QString& sql,
                          const QString& argument)
{
    SqliteStatement select(connection, sql);
    if (!argument.isNull())
        select.bind(1, argument);
    QStringList values;
    while (select.next())
        values << select.text(0);
    return values;
}

void rollBackOpenTransaction(const SqliteConnection& connection) noexcept
{
    // SQLite may have ended the transaction itself (on a full disk, say).
    if (!sqlite3_get_autocommit(connection.handle()))
        sqlite3_exec(connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    connection.runUndo();
}

SqliteSavepoint::SqliteSavepoint(const SqliteConnection& connection)
    : connection_(connection), outermost_(sqlite3_get_autocommit(connection.handle()) != 0)
{
    if (outermost_)
        connection_.reopenIfReplaced();
    connection_.execute(QStringLiteral("SAVEPOINT store"));
}

SqliteSavepoint::~SqliteSavepoint()
{
    if (open_)
        rollBack();
}

void SqliteSavepoint::rollBack() noexcept
{
    // Releasing an outermost savepoint commits, and that is what may have
    // failed: only a plain ROLLBACK surely ends the transaction.
    if (outermost_)
        rollBackOpenTransaction(connection_);
    else
        sqlite3_exec(connection_.handle(), "ROLLBACK TO store; RELEASE store", nullptr, nullptr,
                     nullptr);
}

void SqliteSavepoint::commit()
{
    connection_.execute(QStringLiteral("RELEASE store"));
    open_ = false;
    if (outermost_)
        connection_.dropUndo();
}

} // namespace formdesk
