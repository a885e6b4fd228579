#include "core/db/sqlite_database.h"

#include "core/db/database_files.h"
#include "core/db/sqlite_connection.h"
#include "core/db/sqlite_recordset.h"
#include "core/db/sqlite_table.h"

#include <QDir>
#include <QFileInfo>

namespace formdesk {

namespace {

void requireOwnFormat(const QString& path)
{
    requireExistingFile(path);
    // SQLite would take it for a damaged database, and start-up would send an
    // intact file of another program to repair.
    if (isAccessFile(path))
        throw DbError::unrecognizedFormat(path);
    // SQLite takes an empty file for an empty database; here it is a file
    // that lost its content.
    if (QFileInfo(path).size() == 0)
        throw DbError::damaged(path);
}

// Reads every page once: damage anywhere shows at open, where start-up
// repairs it, rather than in the middle of later work. The files are small
// enough for this to take milliseconds.
void requireIntact(const SqliteConnection& connection)
{
    SqliteStatement check(connection, QStringLiteral("PRAGMA quick_check(1)"));
    if (!check.next() || check.text(0) != QLatin1String("ok"))
        throw connection.damagedError();
}

// Reads the header and the list of tables only: a file that is not a
// database at all is still refused at open.
void requireReadableSchema(const SqliteConnection& connection)
{
    SqliteStatement count(connection, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    count.next();
}

} // namespace

SqliteDatabase::SqliteDatabase(std::shared_ptr<SqliteConnection> connection)
    : connection_(std::move(connection))
{
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const QString& path, Database::Check check)
{
    const QString resolved = resolveCaseInsensitive(path);
    requireOwnFormat(resolved);
    auto connection = SqliteConnection::open(resolved, SqliteConnection::Access::ReadWrite);
    if (check == Database::Check::WholeFile)
        requireIntact(*connection);
    else
        requireReadableSchema(*connection);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(std::move(connection)));
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openReadOnly(const QString& path)
{
    const QString resolved = resolveCaseInsensitive(path);
    requireOwnFormat(resolved);
    auto connection = SqliteConnection::open(resolved, SqliteConnection::Access::ReadOnly);
    try {
        requireReadableSchema(*connection);
    } catch (const DbError& error) {
        // Reading it would need a write: a journal (or write-ahead log) the
        // other program left, which only that program may play back.
        if (error.number() != dberr::ReadOnly)
            throw;
        throw DbError(dberr::CannotOpen,
                      QStringLiteral("%1 holds a change the Form 8710-1 program did not finish, "
                                     "and cannot be read until that program finishes it. Start "
                                     "the Form 8710-1 program once and close it again, then try "
                                     "again.")
                          .arg(resolved),
                      resolved);
    }
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(std::move(connection)));
}

QString SqliteDatabase::path() const
{
    return connection_->path();
}

QStringList SqliteDatabase::tableNames() const
{
    SqliteStatement select(*connection_,
                           QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                          "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                          "ORDER BY rowid"));
    QStringList names;
    while (select.next())
        names << select.text(0);
    return names;
}

std::unique_ptr<Recordset> SqliteDatabase::openTable(const QString& table, const Criteria& criteria)
{
    std::optional<SqliteTable> found = SqliteTable::find(*connection_, table);
    if (!found)
        throw DbError::noSuchTable(table, path());
    const SqliteFilter filter = filterFor(*found, criteria);
    SqliteStatement select(*connection_, QStringLiteral("SELECT rowid FROM %1%2 ORDER BY rowid")
                                             .arg(found->quotedName(), filter.whereClause));
    for (std::size_t i = 0; i < filter.values.size(); ++i)
        select.bind(static_cast<int>(i) + 1, filter.values[i]);
    std::vector<qint64> keys;
    while (select.next())
        keys.push_back(select.integer(0));
    return std::make_unique<SqliteRecordset>(connection_, std::move(*found), std::move(keys));
}

void SqliteDatabase::beginTransaction()
{
    // IMMEDIATE takes the write lock now: no store inside waits for it, and
    // the record sets' own savepoints nest inside.
    connection_->reopenIfReplaced();
    connection_->execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteDatabase::commitTransaction()
{
    try {
        connection_->execute(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        rollBackOpenTransaction(*connection_);
        throw;
    }
}

void SqliteDatabase::rollbackTransaction() noexcept
{
    rollBackOpenTransaction(*connection_);
}

// The index is named after its table and columns ("ActivityByExamDate"), so
// that it is found again. Older files and older builds of the programs read
// and write the table as before: SQLite keeps the index up to date for them.
void SqliteDatabase::keepIndex(const QString& table, const QStringList& columns) noexcept
{
    try {
        const std::optional<SqliteTable> found = SqliteTable::find(*connection_, table);
        if (!found || columns.isEmpty())
            return;
        QStringList stored;
        QStringList quoted;
        for (const QString& column : columns) {
            stored << found->columns()[found->requireIndex(column)].name;
            quoted << quoteIdentifier(stored.back());
        }
        const QString name = found->name() + QStringLiteral("By") + stored.join(QString());
        SqliteStatement known(*connection_, QStringLiteral("SELECT 1 FROM sqlite_master WHERE "
                                                           "type = 'index' AND name = ?1"));
        known.bind(1, name);
        if (known.next())
            return;
        // Never waits: the other program's save goes first, a later open
        // makes the index.
        connection_->executeWithoutWaiting(
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                .arg(quoteIdentifier(name), found->quotedName(), quoted.join(QLatin1String(", "))));
    } catch (const DbError&) {
        // read without the index
    }
}

} // namespace formdesk
