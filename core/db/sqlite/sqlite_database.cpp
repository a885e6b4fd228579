#include "core/db/sqlite/sqlite_database.h"

#include "core/db/database_files.h"
#include "core/db/shared/column_values.h"
#include "core/db/shared/sql_identifier.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/db/sqlite/sqlite_recordset.h"
#include "core/db/sqlite/sqlite_table.h"
#include "core/platform/window_shown.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>

namespace formdesk {

namespace {

// The keys a query of one column of keys gives, in its order.
std::vector<qint64> keysFrom(SqliteStatement& select)
{
    std::vector<qint64> keys;
    while (select.next())
        keys.push_back(select.integer(0));
    return keys;
}

std::vector<qint64> keysRead(const SqliteConnection& connection, const QString& sql)
{
    SqliteStatement select(connection, sql);
    return keysFrom(select);
}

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

// Rows from which on a scan of a table's keys gives its cached pages back.
constexpr std::size_t kLargeScan = 10'000;

// A date followed by a time of day, as a GLOB pattern.
constexpr const char* kDayAndTime =
    "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9][ T][0-9][0-9]:[0-9][0-9]*";

// The upkeeps' marks are bits 16 to 23 of the file header's user version
// (PRAGMA user_version), which SQLite never sets itself and the programs
// use for nothing else; a version number another tool keeps in the low bits
// stays. It stays right when others write the file afterwards: older builds,
// SQLite's own tools and formdesk-office leave it as it is and write dates
// as days; a file made anew (a conversion, an export, a delivered file)
// starts without it, so that its first opening makes the upkeep; the repair
// copies it with the rows, whose dates it copies as they are. A table of our
// own would instead be listed and copied among the file's tables, onto the
// office server too. The indexes are not trusted to the mark but looked up in
// the schema in the same read: an older build's repair copies the mark but
// makes only the indexes that build knows.
constexpr int kFirstMarkBit = 16;
constexpr int kLastMark = 7;

quint32 markBit(int mark)
{
    return 1U << (kFirstMarkBit + std::clamp(mark, 0, kLastMark));
}

quint32 userVersion(const SqliteConnection& connection)
{
    SqliteStatement read(connection, QStringLiteral("PRAGMA user_version"));
    return read.next() ? static_cast<quint32>(read.integer(0)) : 0;
}

// The name keepIndex gives the index of `columns` ("ActivityByExamDate").
QString indexName(const QString& table, const QStringList& columns)
{
    return table + QStringLiteral("By") + columns.join(QString());
}

// Rewrites the values of the date `columns` that carry a time of day to
// their day, in one statement.
void rewriteDatesAsDays(const SqliteConnection& connection, const SqliteTable& table,
                        const QStringList& columns)
{
    if (columns.isEmpty())
        return;
    QStringList carrying;
    QStringList assignments;
    for (const QString& column : columns) {
        const QString quoted = quoteIdentifier(table.columns()[table.requireIndex(column)].name);
        // The length first: most values are bare days, and GLOB is slow.
        carrying << QStringLiteral("(length(%1) > 10 AND %1 GLOB '%2')")
                        .arg(quoted, QLatin1String(kDayAndTime));
        assignments << QStringLiteral("%1 = CASE WHEN %1 GLOB '%2' THEN substr(%1, 1, 10) "
                                      "ELSE %1 END")
                           .arg(quoted, QLatin1String(kDayAndTime));
    }
    const QString where = carrying.join(QLatin1String(" OR "));
    SqliteStatement any(
        connection,
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(table.quotedName(), where));
    if (!any.next())
        return;
    any.reset();
    connection.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                           .arg(table.quotedName(), assignments.join(QLatin1String(", ")), where));
}

// A value of a column and the first row (in key order) that holds it.
struct FirstRow {
    qint64 key;
    QVariant value;
};

// Values are told apart as stored, byte by byte: whatever the column's own
// collation, names that differ in capitals are two.
bool hasIndexLeadingWith(const SqliteConnection& connection, const SqliteTable& table,
                         const QString& column, const QString& schema)
{
    SqliteStatement find(connection,
                         QStringLiteral("SELECT 1 FROM pragma_index_list(?1, ?3) AS list "
                                        "JOIN pragma_index_xinfo(list.name, ?3) AS first "
                                        "WHERE list.partial = 0 AND first.seqno = 0 AND "
                                        "first.name = ?2 COLLATE NOCASE AND first.coll = "
                                        "'BINARY' LIMIT 1"));
    find.bind(1, table.name());
    find.bind(2, column);
    find.bind(3, schema.isEmpty() ? QStringLiteral("main") : schema);
    return find.next();
}

// More values than this are read in one pass over the whole index.
constexpr int kWalkedValues = 200;

// Walks the index from value to value, each step one search of the index
// for the next value and one for its first row: a few searches for a column
// of a few values, however many rows hold them. False, with nothing read,
// for a column of more values than kWalkedValues.
bool walkIndex(const SqliteConnection& connection, const QString& table, const QString& column,
               std::vector<FirstRow>& firsts)
{
    SqliteStatement walk(
        connection,
        QStringLiteral("WITH RECURSIVE walk(value) AS (SELECT min(%1 COLLATE BINARY) FROM %2 "
                       "UNION ALL SELECT (SELECT min(%1 COLLATE BINARY) FROM %2 WHERE %1 COLLATE "
                       "BINARY > walk.value) FROM walk WHERE walk.value IS NOT NULL) "
                       "SELECT (SELECT min(rowid) FROM %2 WHERE %1 COLLATE BINARY = walk.value), "
                       "value FROM walk WHERE value IS NOT NULL LIMIT %3")
            .arg(column, table, QString::number(kWalkedValues + 1)));
    std::vector<FirstRow> read;
    while (walk.next())
        read.push_back({walk.integer(0), walk.column(1)});
    if (read.size() > static_cast<std::size_t>(kWalkedValues))
        return false;
    firsts = std::move(read);
    return true;
}

// One pass over the column: through its index where it has one.
std::vector<FirstRow> groupedFirstRows(const SqliteConnection& connection, const QString& table,
                                       const QString& column)
{
    SqliteStatement group(connection,
                          QStringLiteral("SELECT min(rowid), %1 FROM %2 WHERE %1 IS NOT NULL "
                                         "GROUP BY %1 COLLATE BINARY")
                              .arg(column, table));
    std::vector<FirstRow> firsts;
    while (group.next())
        firsts.push_back({group.integer(0), group.column(1)});
    return firsts;
}

} // namespace

SqliteDatabase::SqliteDatabase(std::shared_ptr<SqliteConnection> connection, QString schema,
                               QString attachedPath)
    : connection_(std::move(connection)), schema_(std::move(schema)),
      attachedPath_(std::move(attachedPath))
{
}

SqliteDatabase::~SqliteDatabase()
{
    if (schema_.isEmpty())
        return;
    const QByteArray detach =
        QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(schema_)).toUtf8();
    sqlite3_exec(connection_->handle(), detach.constData(), nullptr, nullptr, nullptr);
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
    return schema_.isEmpty() ? connection_->path() : attachedPath_;
}

QStringList SqliteDatabase::tableNames() const
{
    return tableNamesIn(*connection_, schema_);
}

std::unique_ptr<Recordset> SqliteDatabase::openTable(const QString& table, const Criteria& criteria)
{
    SqliteTable found = requireTable(table);
    std::vector<qint64> keys = rowKeys(found, criteria);
    return std::make_unique<SqliteRecordset>(connection_, std::move(found), std::move(keys));
}

SqliteTable SqliteDatabase::requireTable(const QString& table) const
{
    std::optional<SqliteTable> found =
        SqliteTable::find(*connection_, table, schema_, attachedPath_);
    if (!found)
        throw DbError::noSuchTable(table, path());
    return std::move(*found);
}

QStringList SqliteDatabase::columnNames(const QString& table)
{
    return requireTable(table).columnNames();
}

// The keys are read on a connection of the reading thread's own, which sees
// the file as this one does outside a transaction: as it is committed.
// Inside one, or in an attached file, they are read here.
std::unique_ptr<Recordset> SqliteDatabase::openTableKeysBehind(const QString& table)
{
    if (!schema_.isEmpty() || connection_->inTransaction())
        return openTable(table);
    SqliteTable found = requireTable(table);
    const QString select =
        QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(found.quotedName());
    // After the window's first paint, which a read of a large table in step
    // with it slows down, unless the keys are wanted before.
    KeysBehind coming;
    coming.keys = std::async(
        std::launch::async, [file = connection_->path(), select, hurry = coming.hurry.get_token()] {
            windowShown::waitBeforeReading(hurry);
            const auto reader = SqliteConnection::open(file, SqliteConnection::Access::ReadOnly);
            return keysRead(*reader, select);
        });
    return std::make_unique<SqliteRecordset>(
        connection_, std::move(found), std::move(coming),
        [connection = connection_, select] { return keysRead(*connection, select); });
}

void SqliteDatabase::readRows(const QString& table, const QStringList& columns,
                              const std::function<void(RowValues&)>& take)
{
    const SqliteTable found = requireTable(table);
    const auto [selected, kinds] = found.select(columns);
    SqliteStatement select(*connection_,
                           QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                               .arg(selected.join(QLatin1String(", ")), found.quotedName()));
    RowValues row;
    while (select.next()) {
        row.mark = Bookmark{select.integer(0), 0};
        takeColumnValues(select, 1, kinds, row.values);
        take(row);
    }
}

std::vector<qint64> SqliteDatabase::rowKeys(const SqliteTable& table,
                                            const Criteria& criteria) const
{
    const ChangeStamp stamp = criteria.empty() ? changeStamp() : ChangeStamp{};
    const QString name = table.quotedName();
    if (const auto known = knownKeys_.find(name);
        stamp.known() && known != knownKeys_.end() && known->second.stamp == stamp)
        return known->second.keys;
    const SqliteFilter filter = filterFor(table, criteria);
    SqliteStatement select(
        *connection_,
        QStringLiteral("SELECT rowid FROM %1%2 ORDER BY rowid").arg(name, filter.whereClause));
    for (std::size_t i = 0; i < filter.values.size(); ++i)
        select.bind(static_cast<int>(i) + 1, filter.values[i]);
    std::vector<qint64> keys = keysFrom(select);
    // A scan of a large table filled the page cache with pages that the
    // reads by key that follow seldom need again.
    select.reset();
    if (keys.size() >= kLargeScan)
        sqlite3_db_release_memory(connection_->handle());
    // Taken before the read and the same after it: nothing changed meanwhile.
    if (stamp.known() && changeStamp() == stamp)
        knownKeys_[name] = KnownKeys{stamp, keys};
    return keys;
}

// None known inside a transaction (its own uncommitted rows come and go),
// for an attached file, or when the file cannot be asked.
SqliteDatabase::ChangeStamp SqliteDatabase::changeStamp() const
{
    if (!schema_.isEmpty() || connection_->inTransaction())
        return {};
    try {
        SqliteStatement version(*connection_, QStringLiteral("PRAGMA data_version"));
        if (!version.next())
            return {};
        return ChangeStamp{version.integer(0), sqlite3_total_changes64(connection_->handle()),
                           connection_->generation()};
    } catch (const DbError&) {
        return {}; // the keys are read, and what keeps them from it told there
    }
}

QString SqliteDatabase::changeMark(const QString& /*table*/)
{
    const ChangeStamp stamp = changeStamp();
    if (!stamp.known())
        return {};
    return QStringLiteral("%1 %2 %3")
        .arg(stamp.dataVersion)
        .arg(stamp.changes)
        .arg(stamp.generation);
}

void SqliteDatabase::beginTransaction()
{
    // IMMEDIATE takes the write lock now, of every attached file too: no
    // store inside waits for it, and the record sets' own savepoints nest
    // inside.
    const bool nested = connection_->inTransaction();
    if (!nested)
        connection_->reopenIfReplaced();
    connection_->execute(nested ? QStringLiteral("SAVEPOINT unit")
                                : QStringLiteral("BEGIN IMMEDIATE"));
    nested_.push_back(nested);
}

void SqliteDatabase::commitTransaction()
{
    if (nested_.empty())
        throw DbError(dberr::General, QStringLiteral("No transaction is open ('%1')").arg(path()),
                      path());
    const bool nested = nested_.back();
    nested_.pop_back();
    try {
        if (nested) {
            connection_->execute(QStringLiteral("RELEASE unit"));
            return;
        }
        connection_->execute(QStringLiteral("COMMIT"));
        connection_->dropUndo();
    } catch (const DbError&) {
        rollBackOpenTransaction(*connection_);
        throw;
    }
}

void SqliteDatabase::rollbackTransaction() noexcept
{
    const bool nested = !nested_.empty() && nested_.back();
    if (!nested_.empty())
        nested_.pop_back();
    if (nested && connection_->inTransaction())
        sqlite3_exec(connection_->handle(), "ROLLBACK TO unit; RELEASE unit", nullptr, nullptr,
                     nullptr);
    else
        rollBackOpenTransaction(*connection_);
}

std::unique_ptr<Database> SqliteDatabase::attach(const QString& path, const QString& schema)
{
    const QString resolved = resolveCaseInsensitive(path);
    requireOwnFormat(resolved);
    // A file replaced under this connection's name is followed before the
    // attachment, which a later reopening would lose.
    connection_->reopenIfReplaced();
    requireRollbackJournal(QString(), connection_->path());
    try {
        // Without SQLITE_OPEN_URI the name is a plain path, opened with this
        // connection's own flags: read-write, never created.
        SqliteStatement attach(*connection_, QStringLiteral("ATTACH DATABASE ?1 AS ?2"));
        attach.bind(1, QFileInfo(resolved).absoluteFilePath());
        attach.bind(2, schema);
        attach.run();
    } catch (const DbError& error) {
        throw error.aboutFile(resolved);
    }
    std::unique_ptr<SqliteDatabase> attached(new SqliteDatabase(connection_, schema, resolved));
    try {
        // Reads its list of tables: a file that is no database is refused now.
        SqliteStatement(*connection_,
                        QStringLiteral("SELECT count(*) FROM %1").arg(masterTable(schema)))
            .run();
        requireRollbackJournal(schema, resolved);
        // Per file: the attached one starts at SQLite's default.
        connection_->execute(
            QStringLiteral("PRAGMA %1.synchronous = EXTRA").arg(quoteIdentifier(schema)));
    } catch (const DbError& error) {
        throw error.aboutFile(resolved);
    }
    return attached;
}

// SQLite commits two files together only while both keep a rollback journal:
// a file in write-ahead mode is turned back, as every own file is at open;
// one that another program holds in that mode is refused.
void SqliteDatabase::requireRollbackJournal(const QString& schema, const QString& path) const
{
    const QString pragma =
        QStringLiteral("PRAGMA %1journal_mode")
            .arg(schema.isEmpty() ? QString() : quoteIdentifier(schema) + QLatin1Char('.'));
    const auto mode = [&] {
        SqliteStatement journal(*connection_, pragma);
        return journal.next() ? journal.text(0).toLower() : QString();
    };
    static const QStringList kRollbackJournals = {
        QStringLiteral("delete"), QStringLiteral("truncate"), QStringLiteral("persist")};
    if (kRollbackJournals.contains(mode()))
        return;
    try {
        // Never waits: a program that holds the file in that mode keeps it.
        connection_->executeWithoutWaiting(pragma + QStringLiteral(" = DELETE"));
    } catch (const DbError&) {
        // told below
    }
    if (kRollbackJournals.contains(mode()))
        return;
    throw DbError(dberr::CannotOpen,
                  QStringLiteral("'%1' is kept in write-ahead mode by another program; this "
                                 "program writes it only with a rollback journal. Close the "
                                 "other program and try again.")
                      .arg(path),
                  path);
}

// A file's upkeep, once made, costs one read of the header and the schema
// at each opening.
void SqliteDatabase::keepOnce(const FileUpkeep& upkeep) noexcept
{
    // An attached file's upkeep is made where it is opened on its own.
    if (!schema_.isEmpty() || connection_->inTransaction())
        return;
    try {
        if (upkeepDone(upkeep))
            return;
        for (const QStringList& columns : upkeep.indexes)
            keepIndex(upkeep.table, columns);
        for (const QString& column : upkeep.foldedIndexes)
            makeIndex(upkeep.table, {column}, QLatin1String(kAsciiFoldedCollation));
        if (!upkeep.dayColumns.isEmpty() && (userVersion(*connection_) & markBit(upkeep.mark)) == 0)
            makeDatesDays(upkeep);
    } catch (const DbError&) {
        // made at a later opening; read as days all the same
    }
}

bool SqliteDatabase::upkeepDone(const FileUpkeep& upkeep) const
{
    QStringList names;
    for (const QStringList& columns : upkeep.indexes)
        names << indexName(upkeep.table, columns);
    for (const QString& column : upkeep.foldedIndexes)
        names << indexName(upkeep.table, {column});
    QStringList parameters;
    for (qsizetype i = 0; i < names.size(); ++i)
        parameters << QStringLiteral("?%1").arg(i + 2);
    SqliteStatement read(*connection_,
                         QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), "
                                        "(SELECT count(*) FROM pragma_index_list(?1) WHERE name "
                                        "COLLATE NOCASE IN (%1))")
                             .arg(parameters.join(QLatin1String(", "))));
    read.bind(1, upkeep.table);
    for (qsizetype i = 0; i < names.size(); ++i)
        read.bind(static_cast<int>(i) + 2, names[i]);
    if (!read.next())
        return false;
    const bool marked = upkeep.dayColumns.isEmpty() ||
                        (static_cast<quint32>(read.integer(0)) & markBit(upkeep.mark)) != 0;
    return marked && read.integer(1) == static_cast<qint64>(names.size());
}

void SqliteDatabase::makeDatesDays(const FileUpkeep& upkeep) const
{
    const std::optional<SqliteTable> found = SqliteTable::find(*connection_, upkeep.table);
    if (!found)
        return;
    // Never waits: the other program's save goes first, a later opening
    // makes the dates days.
    connection_->executeWithoutWaiting(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        rewriteDatesAsDays(*connection_, *found, upkeep.dayColumns);
        const quint32 marks = userVersion(*connection_) | markBit(upkeep.mark);
        connection_->execute(
            QStringLiteral("PRAGMA user_version = %1").arg(static_cast<qint32>(marks)));
        connection_->execute(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        rollBackOpenTransaction(*connection_);
        throw;
    }
}

std::vector<QVariant> SqliteDatabase::distinctValues(const QString& table, const QString& column)
{
    const SqliteTable found = requireTable(table);
    const TableColumn& stored = found.columns()[found.requireIndex(column)];
    const QString quoted = quoteIdentifier(stored.name);
    std::vector<FirstRow> firsts;
    const bool walked = hasIndexLeadingWith(*connection_, found, stored.name, schema_) &&
                        walkIndex(*connection_, found.quotedName(), quoted, firsts);
    if (!walked)
        firsts = groupedFirstRows(*connection_, found.quotedName(), quoted);
    std::sort(firsts.begin(), firsts.end(),
              [](const FirstRow& a, const FirstRow& b) { return a.key < b.key; });
    FirstOfEachText values;
    for (FirstRow& first : firsts)
        values.offer(fromStoredValue(first.value, stored.kind));
    return values.take();
}

// The index is named after its table and columns ("ActivityByExamDate"), so
// that it is found again. Older files and older builds of the programs read
// and write the table as before: SQLite keeps the index up to date for them.
void SqliteDatabase::keepIndex(const QString& table, const QStringList& columns) noexcept
{
    // An attached file's indexes are kept where it is opened on its own.
    if (!schema_.isEmpty())
        return;
    try {
        makeIndex(table, columns, QString());
    } catch (const DbError&) {
        // read without the index
    }
}

void SqliteDatabase::makeIndex(const QString& table, const QStringList& columns,
                               const QString& collation) const
{
    const std::optional<SqliteTable> found = SqliteTable::find(*connection_, table);
    if (!found || columns.isEmpty())
        return;
    QStringList stored;
    QStringList keys;
    for (const QString& column : columns) {
        stored << found->columns()[found->requireIndex(column)].name;
        keys << quoteIdentifier(stored.back()) +
                    (collation.isEmpty() ? QString() : QStringLiteral(" COLLATE ") + collation);
    }
    const QString name = indexName(found->name(), stored);
    SqliteStatement known(*connection_, QStringLiteral("SELECT 1 FROM sqlite_master WHERE "
                                                       "type = 'index' AND name = ?1"));
    known.bind(1, name);
    if (known.next())
        return;
    // Never waits: the other program's save goes first, a later open makes
    // the index.
    connection_->executeWithoutWaiting(
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
            .arg(quoteIdentifier(name), found->quotedName(), keys.join(QLatin1String(", "))));
}

} // namespace formdesk
