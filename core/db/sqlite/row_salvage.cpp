#include "core/db/sqlite/row_salvage.h"

#include "core/db/conversion/delivered_schemas.h"
#include "core/db/database.h"
#include "core/db/sqlite/schema_guard.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/db/sqlite/sqlite_table.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <functional>
#include <limits>
#include <sqlite3.h>

namespace formdesk::repair {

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

bool isInternal(const SchemaEntry& entry)
{
    return entry.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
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

const SchemaEntry* findEntry(const std::vector<SchemaEntry>& entries, const QString& type,
                             const QString& name)
{
    for (const SchemaEntry& entry : entries)
        if (entry.type == type && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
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

} // namespace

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

// The delivered text is the programs' own, and is run as it stands.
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

} // namespace formdesk::repair
