#include "core/db/sqlite/sqlite_repair.h"

#include "core/db/conversion/delivered_schemas.h"
#include "core/db/database.h"
#include "core/db/database_files.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/db/sqlite/sqlite_table.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtEndian>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace formdesk {

namespace {

constexpr qint64 kFirstRowid = std::numeric_limits<qint64>::min();
constexpr qint64 kLastRowid = std::numeric_limits<qint64>::max();

// The rows of one table in rowid order, read past damaged parts: where a
// read fails, the next row id from which the table can be read again is
// searched (doubling, then halving the step), and reading goes on there.
class RowSalvage {
public:
    using Take = std::function<void(const std::vector<QVariant>& row)>;

    // `columns` is the select list; its first column must be the rowid.
    RowSalvage(const SqliteConnection& source, const QString& table, const QString& columns)
        : select_(source, QStringLiteral("SELECT %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid")
                              .arg(columns, quoteIdentifier(table)))
    {
    }

    void readAll(const Take& take)
    {
        qint64 from = kFirstRowid;
        while (!readFrom(from, take)) {
            const std::optional<qint64> next = firstReadableAfter(from);
            if (!next)
                return;
            from = *next;
        }
    }

private:
    // Reads the rows from `from` on; true at the end, false at a failure with
    // `from` just past the last row read.
    bool readFrom(qint64& from, const Take& take)
    {
        try {
            select_.bind(1, from);
            while (select_.next()) {
                const qint64 rowid = select_.integer(0);
                if (rowid < from)
                    return false; // out of order: the tree is damaged
                take(currentRow());
                if (rowid == kLastRowid)
                    return true;
                from = rowid + 1;
            }
            return true;
        } catch (const DbError&) {
            return false;
        }
    }

    std::vector<QVariant> currentRow() const
    {
        std::vector<QVariant> row;
        for (int i = 0; i < select_.columnCount(); ++i)
            row.push_back(select_.column(i));
        return row;
    }

    bool canReadFrom(qint64 from)
    {
        try {
            select_.bind(1, from);
            const bool ok = !select_.next() || select_.integer(0) >= from;
            select_.reset();
            return ok;
        } catch (const DbError&) {
            return false;
        }
    }

    // The smallest row id after `failed` from which reading works, or
    // nothing when no such row id is left. Distances are unsigned: row ids
    // span the whole signed range.
    std::optional<qint64> firstReadableAfter(qint64 failed)
    {
        const quint64 span = static_cast<quint64>(kLastRowid) - static_cast<quint64>(failed);
        const auto at = [failed](quint64 distance) {
            return static_cast<qint64>(static_cast<quint64>(failed) + distance);
        };
        if (span == 0)
            return std::nullopt;
        quint64 bad = 0;
        quint64 good = 1;
        while (!canReadFrom(at(good))) {
            if (good == span)
                return std::nullopt;
            bad = good;
            good = good > span / 2 ? span : good * 2;
        }
        while (good - bad > 1) {
            const quint64 middle = bad + (good - bad) / 2;
            (canReadFrom(at(middle)) ? good : bad) = middle;
        }
        return at(good);
    }

    SqliteStatement select_;
};

struct SchemaEntry {
    QString type;
    QString name;
    QString table;
    QString sql;
};

bool isInternal(const SchemaEntry& entry)
{
    return entry.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::vector<SchemaEntry> schemaEntries(const SqliteConnection& connection)
{
    RowSalvage salvage(connection, QStringLiteral("sqlite_master"),
                       QStringLiteral("rowid, type, name, tbl_name, sql"));
    std::vector<SchemaEntry> entries;
    salvage.readAll([&entries](const std::vector<QVariant>& row) {
        entries.push_back(
            {row[1].toString(), row[2].toString(), row[3].toString(), row[4].toString()});
    });
    return entries;
}

// The schema as far as it can be read; nothing when the file is not a
// database or no entry of its schema can be read.
std::optional<std::vector<SchemaEntry>> readSchema(const SqliteConnection& source)
{
    try {
        // Lets SQLite pass over schema entries it cannot parse.
        source.execute(QStringLiteral("PRAGMA writable_schema = ON"));
        std::vector<SchemaEntry> entries = schemaEntries(source);
        // Without a table there is nothing to keep.
        if (entries.empty())
            return std::nullopt;
        return entries;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// The tables and indexes of the schema the programs deliver the file with:
// this text is the programs' own, and is run as it stands.
std::vector<SchemaEntry> deliveredEntries(const QString& path)
{
    const QString sql = deliveredSchemaFor(QFileInfo(path).fileName());
    if (sql.isEmpty())
        return {};
    QTemporaryFile file;
    if (!file.open())
        return {};
    const std::shared_ptr<SqliteConnection> scratch = SqliteConnection::create(file.fileName());
    scratch->execute(sql);
    return schemaEntries(*scratch);
}

const SchemaEntry* findEntry(const std::vector<SchemaEntry>& entries, const QString& type,
                             const QString& name)
{
    for (const SchemaEntry& entry : entries)
        if (entry.type == type && sameName(entry.name, name))
            return &entry;
    return nullptr;
}

// Lets a statement taken from a damaged file's schema do one thing only:
// create the one table or index it names, in the main file. SQLite asks
// while preparing; whatever else the text would do (attach, drop, create a
// trigger or a view, read other tables, write elsewhere) is refused there.
struct SchemaGuard {
    int allowedAction;
    QString name;
    QStringList tables; // the tables an index may be on
};

bool isSchemaTable(const char* table)
{
    return table && (sqlite3_stricmp(table, "sqlite_master") == 0 ||
                     sqlite3_stricmp(table, "sqlite_schema") == 0);
}

int guardSchemaStatement(void* context, int action, const char* first, const char* second,
                         const char* database, const char*)
{
    const auto& guard = *static_cast<const SchemaGuard*>(context);
    const bool inMain = database && std::strcmp(database, "main") == 0;
    const bool named = first && sameName(QString::fromUtf8(first), guard.name);
    switch (action) {
    case SQLITE_CREATE_TABLE:
        // SQLite makes sqlite_sequence itself for an AUTOINCREMENT key.
        return action == guard.allowedAction && inMain &&
                       (named || sqlite3_stricmp(first, "sqlite_sequence") == 0)
                   ? SQLITE_OK
                   : SQLITE_DENY;
    case SQLITE_CREATE_INDEX:
        return action == guard.allowedAction && inMain && named &&
                       guard.tables.contains(QString::fromUtf8(second), Qt::CaseInsensitive)
                   ? SQLITE_OK
                   : SQLITE_DENY;
    case SQLITE_REINDEX:
        return guard.allowedAction == SQLITE_CREATE_INDEX && named ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_READ:
        // An index reads the columns of its own table.
        if (guard.allowedAction == SQLITE_CREATE_INDEX && inMain && first &&
            guard.tables.contains(QString::fromUtf8(first), Qt::CaseInsensitive))
            return SQLITE_OK;
        [[fallthrough]];
    case SQLITE_INSERT:
    case SQLITE_UPDATE: return inMain && isSchemaTable(first) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION: return SQLITE_OK; // in defaults and checks, not called here
    default: return SQLITE_DENY;
    }
}

// Runs `sql` when it is exactly one statement that passes `guard`; false
// when it is refused or fails.
bool runGuarded(const SqliteConnection& target, const QString& sql, const SchemaGuard& guard)
{
    const QByteArray text = sql.toUtf8();
    sqlite3* db = target.handle();
    sqlite3_set_authorizer(db, guardSchemaStatement, const_cast<SchemaGuard*>(&guard));
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    int rc =
        sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement, &tail);
    const QByteArray rest = tail ? QByteArray(tail).trimmed() : QByteArray();
    const bool one = rc == SQLITE_OK && statement && (rest.isEmpty() || rest == ";");
    // The guard stays while the statement runs: SQLite may prepare it again.
    if (one)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    return one && rc == SQLITE_DONE;
}

bool createTable(const SqliteConnection& target, const SchemaEntry& entry,
                 const std::vector<SchemaEntry>& delivered)
{
    if (const SchemaEntry* own = findEntry(delivered, QStringLiteral("table"), entry.name)) {
        target.execute(own->sql);
        return true;
    }
    return runGuarded(target, entry.sql, SchemaGuard{SQLITE_CREATE_TABLE, entry.name, {}});
}

// Whether the rebuilt table has a column that is its row id
// ("RowKey" INTEGER PRIMARY KEY): the row id then comes with that column.
bool hasRowidColumn(const SqliteConnection& target, const QString& table)
{
    SqliteStatement keys(target, QStringLiteral("SELECT count(*), max(upper(type) = 'INTEGER') "
                                                "FROM pragma_table_info(?1) WHERE pk > 0"));
    keys.bind(1, table);
    return keys.next() && keys.integer(0) == 1 && keys.integer(1) == 1;
}

// The damaged file's columns that the rebuilt table has too.
std::optional<QStringList> sharedColumns(const SqliteConnection& source, const SqliteTable& rebuilt)
{
    const std::optional<SqliteTable> damaged = SqliteTable::find(source, rebuilt.name());
    if (!damaged)
        return std::nullopt;
    QStringList columns;
    for (const SqliteColumn& column : rebuilt.columns())
        if (damaged->indexOf(column.name) >= 0)
            columns << quoteIdentifier(column.name);
    return columns;
}

// Copies every row that can be read; returns how many the rebuilt table
// refused.
int copyReadableRows(const SqliteConnection& source, const SqliteConnection& target,
                     const QString& table)
{
    const std::optional<SqliteTable> rebuilt = SqliteTable::find(target, table);
    if (!rebuilt)
        return 0;
    int refused = 0;
    try {
        const std::optional<QStringList> shared = sharedColumns(source, *rebuilt);
        if (!shared)
            return 0;
        // The salvage reads the row id first; it is stored as it was unless a
        // column of the table carries it.
        const int first = hasRowidColumn(target, rebuilt->name()) ? 1 : 0;
        const QStringList read = QStringList{QStringLiteral("rowid")} + *shared;
        const QStringList written = read.mid(first);
        QStringList parameters;
        for (qsizetype i = 0; i < written.size(); ++i)
            parameters << QStringLiteral("?") + QString::number(i + 1);
        SqliteStatement insert(target,
                               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(rebuilt->quotedName(), written.join(QLatin1String(", ")),
                                        parameters.join(QLatin1String(", "))));
        RowSalvage salvage(source, table, read.join(QLatin1String(", ")));
        salvage.readAll([&insert, &refused, first](const std::vector<QVariant>& row) {
            try {
                for (std::size_t i = first; i < row.size(); ++i)
                    insert.bind(static_cast<int>(i) - first + 1, row[i]);
                insert.run();
            } catch (const DbError&) {
                ++refused;
            }
        });
    } catch (const DbError&) {
        // The table cannot be read at all: it stays empty.
    }
    return refused;
}

bool hasSequenceTable(const SqliteConnection& target)
{
    SqliteStatement lookup(target, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = "
                                                  "'table' AND name = 'sqlite_sequence'"));
    return lookup.next();
}

// Raises the target's last given row id of `table` to `seq`; SQLite made the
// table sqlite_sequence itself with the first AUTOINCREMENT table.
void raiseSequence(const SqliteConnection& target, const QVariant& table, const QVariant& seq)
{
    SqliteStatement raise(target, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) "
                                                 "WHERE name = ?1"));
    raise.bind(1, table);
    raise.bind(2, seq);
    raise.run();
    if (target.changedRows() != 0)
        return;
    SqliteStatement add(target,
                        QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 "
                                       "WHERE EXISTS (SELECT 1 FROM sqlite_master WHERE type = "
                                       "'table' AND name = ?1)"));
    add.bind(1, table);
    add.bind(2, seq);
    add.run();
}

// The row ids AUTOINCREMENT tables gave out: without them a rebuilt table
// whose last rows were deleted would give their ids out again.
void copySequences(const SqliteConnection& source, const SqliteConnection& target)
{
    try {
        if (!hasSequenceTable(target))
            return;
        RowSalvage salvage(source, QStringLiteral("sqlite_sequence"),
                           QStringLiteral("rowid, name, seq"));
        salvage.readAll([&target](const std::vector<QVariant>& row) {
            try {
                raiseSequence(target, row[1], row[2]);
            } catch (const DbError&) {
                // A value the target refuses: the copied rows set this one.
            }
        });
    } catch (const DbError&) {
        // Unreadable: the copied rows set the sequences as far as they go.
    }
}

void copyUserVersion(const SqliteConnection& source, const SqliteConnection& target)
{
    try {
        SqliteStatement read(source, QStringLiteral("PRAGMA user_version"));
        if (read.next())
            target.execute(QStringLiteral("PRAGMA user_version = %1").arg(read.integer(0)));
    } catch (const DbError&) {
    }
}

void executeIgnoringFailure(const SqliteConnection& target, const QString& sql)
{
    try {
        target.execute(sql);
    } catch (const DbError&) {
    }
}

// The indexes: the delivered ones, and for a table the programs do not
// deliver, each index of the damaged schema that creates only itself.
// Views and triggers of a damaged file are not made again: their text
// would run later, on every save.
void createIndexes(const SqliteConnection& target, const std::vector<SchemaEntry>& schema,
                   const std::vector<SchemaEntry>& delivered, const QStringList& foreignTables)
{
    for (const SchemaEntry& own : delivered)
        if (own.type == QLatin1String("index") && !own.sql.isEmpty())
            executeIgnoringFailure(target, own.sql);
    for (const SchemaEntry& entry : schema)
        if (entry.type == QLatin1String("index") && !isInternal(entry) && !entry.sql.isEmpty() &&
            foreignTables.contains(entry.table, Qt::CaseInsensitive))
            runGuarded(target, entry.sql,
                       SchemaGuard{SQLITE_CREATE_INDEX, entry.name, foreignTables});
}

// Tables first and filled, then the indexes; a delivered table that the
// damaged schema lost is made empty.
void rebuild(const SqliteConnection& source, const SqliteConnection& target,
             const std::vector<SchemaEntry>& schema, const std::vector<SchemaEntry>& delivered,
             RepairReport& report)
{
    target.execute(QStringLiteral("BEGIN"));
    QStringList made;
    QStringList foreignTables;
    for (const SchemaEntry& entry : schema) {
        if (entry.type != QLatin1String("table") || isInternal(entry) || entry.sql.isEmpty() ||
            made.contains(entry.name, Qt::CaseInsensitive))
            continue;
        try {
            if (!createTable(target, entry, delivered))
                continue;
        } catch (const DbError&) {
            continue;
        }
        made << entry.name;
        if (!findEntry(delivered, QStringLiteral("table"), entry.name))
            foreignTables << entry.name;
        if (const int refused = copyReadableRows(source, target, entry.name))
            report.refused.push_back({entry.name, refused});
    }
    for (const SchemaEntry& own : delivered)
        if (own.type == QLatin1String("table") && !isInternal(own) &&
            !made.contains(own.name, Qt::CaseInsensitive))
            target.execute(own.sql);
    createIndexes(target, schema, delivered, foreignTables);
    copySequences(source, target);
    copyUserVersion(source, target);
    target.execute(QStringLiteral("COMMIT"));
}

// --- The damaged file's bytes, read while no other program writes ---------

constexpr qint64 kChangeCounterOffset = 24;
constexpr qint64 kPageCountOffset = 28;
constexpr QByteArrayView kSqliteMagic("SQLite format 3\0", 16);
constexpr std::chrono::seconds kLockWait{10};

quint32 bigEndianAt(const QByteArray& bytes, qint64 offset)
{
    if (bytes.size() < offset + 4)
        return 0;
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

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

// The change counter as the file holds it now; read through the handle of
// `connection`, which holds the lock.
std::optional<quint32> changeCounterOf(const SqliteConnection& connection)
{
    sqlite3_file* file = mainFileOf(connection.handle());
    QByteArray counter(4, '\0');
    if (!file || file->pMethods->xRead(file, counter.data(), 4, kChangeCounterOffset) != SQLITE_OK)
        return std::nullopt;
    return bigEndianAt(counter, 0);
}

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

// The kept copy is on the disk, under its name, before the damaged file
// changes: a power loss then loses neither.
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

// The header with a page size put in and the values every file of ours has;
// the page count is left to the file's size.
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

// --- What could not be read -----------------------------------------------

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

// The pages SQLite's check names, and the part the header counts that the
// file no longer holds.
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

// --- Rebuilding ------------------------------------------------------------

// The damaged file taken for writing: other programs read it, none writes it
// until the lock is let go. Its bytes are read through SQLite's own handle:
// a descriptor of ours closed on the file would drop the locks that other
// connections of this program hold on it. The handle runs no statement:
// SQLite reads nothing of the file, and plays no journal back, before the
// locks are held.
class HeldFile {
public:
    // The write lock needs the file open for writing.
    explicit HeldFile(const QString& path)
    {
        const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
        if (sqlite3_open_v2(name.constData(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return;
        file_ = mainFileOf(handle_);
        held_ = file_ && waitFor([this] { return take() != SQLITE_BUSY; }) && refused_ == 0;
    }
    ~HeldFile()
    {
        release();
        sqlite3_close_v2(handle_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    std::optional<QByteArray> bytes() const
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

    void release()
    {
        if (held_)
            file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
        held_ = false;
    }

private:
    // Both locks or none: a program that waits holding the shared lock would
    // keep the one that holds the file from ever copying into it.
    // SQLITE_OK when both are held, SQLITE_BUSY while another program
    // holds the file; any other result (a file this user may not write) is
    // kept in refused_.
    int take()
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

    sqlite3* handle_ = nullptr;
    sqlite3_file* file_ = nullptr;
    int refused_ = 0;
    bool held_ = false;
};

// What the rebuild reads: the kept copy, or when SQLite refuses its first
// page, a copy with the header mended.
struct Source {
    std::shared_ptr<SqliteConnection> connection;
    std::vector<SchemaEntry> schema;
    QString mended;
    ~Source()
    {
        connection.reset();
        if (!mended.isEmpty())
            QFile::remove(mended);
    }
};

std::unique_ptr<Source> openSource(const QString& keptCopy, const QByteArray& bytes,
                                   const QTemporaryDir& work)
{
    auto source = std::make_unique<Source>();
    source->connection = SqliteConnection::open(keptCopy, SqliteConnection::Access::ReadOnly);
    if (auto schema = readSchema(*source->connection)) {
        source->schema = std::move(*schema);
        return source;
    }
    if (!startsAsSqlite(bytes))
        return nullptr;
    source->mended = work.filePath(QStringLiteral("mended"));
    for (const int pageSize : {4096, 1024, 512, 2048, 8192, 16384, 32768, 65536}) {
        source->connection.reset();
        QFile::remove(source->mended);
        if (!writeForOwnerOnly(source->mended, withHeaderFor(bytes, pageSize)))
            return nullptr;
        source->connection =
            SqliteConnection::open(source->mended, SqliteConnection::Access::ReadOnly);
        if (auto schema = readSchema(*source->connection)) {
            source->schema = std::move(*schema);
            return source;
        }
    }
    return nullptr;
}

bool isIntact(const QString& file)
{
    try {
        const auto connection = SqliteConnection::open(file, SqliteConnection::Access::ReadOnly);
        SqliteStatement check(*connection, QStringLiteral("PRAGMA quick_check(1)"));
        return check.next() && check.text(0) == QLatin1String("ok");
    } catch (const DbError&) {
        return false;
    }
}

// Builds the new file in `work`; empty when it cannot.
QString buildRepairedFile(const QString& path, const Source& source, const QTemporaryDir& work,
                          RepairReport& report)
{
    const QString rebuilt = work.filePath(QFileInfo(path).fileName());
    try {
        rebuild(*source.connection, *SqliteConnection::create(rebuilt), source.schema,
                deliveredEntries(path), report);
    } catch (const DbError&) {
        QFile::remove(rebuilt);
        return {};
    }
    QFile::setPermissions(rebuilt, QFile::ReadOwner | QFile::WriteOwner);
    return rebuilt;
}

// --- Putting the rebuilt content in place ----------------------------------

enum class Copy { Done, Again, CannotOpen, Failed };

// Copies the rebuilt file's pages into the damaged file itself, through a
// connection of its own: the name stays on the same file, and every program
// that has it open reads the new content at its next look (SQLite compares
// the change counter). The first step takes the file for writing; when it
// changed since `counterSeen`, nothing is copied and the repair starts over.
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
        Copy result = Copy::Failed;
        if (rc == SQLITE_OK) {
            const std::optional<quint32> counter = changeCounterOf(*target);
            if (counter && *counter != counterSeen)
                result = Copy::Again;
            else if (counter)
                result = sqlite3_backup_step(backup, -1) == SQLITE_DONE ? Copy::Done : Copy::Failed;
        } else if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
            result = Copy::Again;
        } else if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) {
            result = Copy::CannotOpen;
        }
        rc = sqlite3_backup_finish(backup);
        return result == Copy::Done && rc != SQLITE_OK ? Copy::Failed : result;
    } catch (const DbError& error) {
        return error.number() == dberr::Damaged ? Copy::CannotOpen : Copy::Failed;
    }
}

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

// Only for a file SQLite cannot open at all, after every program has closed
// it: the rebuilt file takes its name.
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

// The rebuilt file starts where the damaged one's change counter stands:
// a program that has the damaged file open compares the counter with the one
// it read last, and a rebuilt file that happened to end on the same number
// would leave it reading its old pages. SQLite counts this copy on.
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

enum class Round { Over, Again };

Round repairOnce(const QString& path, const ReplaceConsent& mayReplace, RepairReport& report)
{
    std::optional<HeldFile> held;
    std::optional<QByteArray> bytes;
    try {
        held.emplace(path);
        bytes = held->bytes();
    } catch (const DbError&) {
    }
    if (!bytes)
        return Round::Over;
    // Read now that no other program can be writing the file: a journal
    // there now was left by a crash; one another desk had while it saved went
    // before this program got the lock.
    const QByteArray journal = readFileOrNothing(path + QStringLiteral("-journal"));
    // The repair's own files are made in a folder of its owner's only, so
    // that nobody can put a link where one is written; the rebuilt file
    // leaves it by one rename.
    const QTemporaryDir work(folderOf(path) + QStringLiteral("/.repairing-XXXXXX"));
    if (!work.isValid())
        return Round::Over;
    const QString copy = keptCopyName(path, QStringLiteral("damaged"));
    if (!writeForOwnerOnly(copy, *bytes) || !keepOnDisk(copy)) {
        QFile::remove(copy);
        return Round::Over;
    }
    QString rebuilt;
    if (startsAsSqlite(*bytes) && isIntact(copy)) {
        // Another program repaired it while this one waited.
        report.outcome = RepairReport::Outcome::AlreadyRepaired;
    } else if (std::unique_ptr<Source> source = openSource(copy, *bytes, work)) {
        report.unreadable = unreadableParts(*source->connection, *bytes);
        rebuilt = buildRepairedFile(path, *source, work, report);
    }
    held.reset();
    const quint32 counterSeen = bigEndianAt(*bytes, kChangeCounterOffset);
    Copy copied = Copy::Failed;
    if (!rebuilt.isEmpty() && continueChangeCounter(rebuilt, counterSeen))
        copied = copyInPlace(rebuilt, path, counterSeen);
    if (copied == Copy::CannotOpen) {
        const bool agreed = mayReplace && mayReplace(path);
        copied = agreed && replaceUnderName(rebuilt, path, copy) ? Copy::Done : Copy::Failed;
        if (!agreed)
            report.outcome = RepairReport::Outcome::Declined;
    }
    QFile::remove(rebuilt);
    if (copied != Copy::Done) {
        QFile::remove(copy);
        report.refused.clear();
        report.unreadable.clear();
        return copied == Copy::Again ? Round::Again : Round::Over;
    }
    if (!journal.isEmpty())
        writeForOwnerOnly(copy + QStringLiteral("-journal"), journal);
    report.outcome = RepairReport::Outcome::Repaired;
    report.keptCopy = copy;
    return Round::Over;
}

// Rounds before a file that another program keeps changing is given up.
constexpr int kRounds = 20;

} // namespace

RepairReport repairSqliteFile(const QString& path, const ReplaceConsent& mayReplace)
{
    RepairReport report;
    // An Access file is intact, only not ours: it is left alone, unread and
    // uncopied.
    if (!QFileInfo(path).isFile() || isAccessFile(path))
        return report;
    for (int round = 0; round < kRounds; ++round) {
        report = RepairReport();
        if (repairOnce(path, mayReplace, report) == Round::Over)
            return report;
    }
    return RepairReport();
}

} // namespace formdesk
