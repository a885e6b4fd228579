#include "core/db/sqlite_repair.h"

#include "core/db/database.h"
#include "core/db/database_files.h"
#include "core/db/sqlite_connection.h"
#include "core/db/sqlite_table.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <limits>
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
    QString sql;
};

bool isInternal(const SchemaEntry& entry)
{
    return entry.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// The schema as far as it can be read; nothing when the file is not a
// database or no entry of its schema can be read.
std::optional<std::vector<SchemaEntry>> readSchema(const SqliteConnection& source)
{
    try {
        // Lets SQLite pass over schema entries it cannot parse.
        source.execute(QStringLiteral("PRAGMA writable_schema = ON"));
        RowSalvage salvage(source, QStringLiteral("sqlite_master"),
                           QStringLiteral("rowid, type, name, sql"));
        std::vector<SchemaEntry> entries;
        salvage.readAll([&entries](const std::vector<QVariant>& row) {
            entries.push_back({row[1].toString(), row[2].toString(), row[3].toString()});
        });
        // Without a table there is nothing to keep.
        if (entries.empty())
            return std::nullopt;
        return entries;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

void copyReadableRows(const SqliteConnection& source, const SqliteConnection& target,
                      const QString& table)
{
    const std::optional<SqliteTable> rebuilt = SqliteTable::find(target, table);
    if (!rebuilt)
        return;
    const QString columns = QStringLiteral("rowid, ") + rebuilt->columnList();
    QStringList parameters;
    for (std::size_t i = 0; i <= rebuilt->columns().size(); ++i)
        parameters << QStringLiteral("?") + QString::number(i + 1);
    SqliteStatement insert(
        target, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(rebuilt->quotedName(), columns, parameters.join(QLatin1String(", "))));
    try {
        RowSalvage salvage(source, table, columns);
        salvage.readAll([&insert](const std::vector<QVariant>& row) {
            try {
                for (std::size_t i = 0; i < row.size(); ++i)
                    insert.bind(static_cast<int>(i) + 1, row[i]);
                insert.run();
            } catch (const DbError&) {
                // A row the rebuilt table refuses is lost like a damaged one.
            }
        });
    } catch (const DbError&) {
        // The table cannot be read at all: it stays empty.
    }
}

void executeIgnoringFailure(const SqliteConnection& target, const QString& sql)
{
    try {
        target.execute(sql);
    } catch (const DbError&) {
    }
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

// Tables first and filled, then indexes, views and triggers (which must not
// fire while rows are copied).
void rebuild(const SqliteConnection& source, const SqliteConnection& target,
             const std::vector<SchemaEntry>& schema)
{
    target.execute(QStringLiteral("BEGIN"));
    for (const SchemaEntry& entry : schema) {
        if (entry.type != QLatin1String("table") || isInternal(entry) || entry.sql.isEmpty())
            continue;
        try {
            target.execute(entry.sql);
        } catch (const DbError&) {
            continue;
        }
        copyReadableRows(source, target, entry.name);
    }
    for (const SchemaEntry& entry : schema)
        if (entry.type != QLatin1String("table") && !isInternal(entry) && !entry.sql.isEmpty())
            executeIgnoringFailure(target, entry.sql);
    copySequences(source, target);
    copyUserVersion(source, target);
    target.execute(QStringLiteral("COMMIT"));
}

// The copy holds the applicants' data: it is made readable by its owner only
// from its first byte on, whatever the damaged file allowed.
bool copyForOwnerOnly(const QString& from, const QString& to)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                                          QFile::ReadOwner | QFile::WriteOwner))
        return false;
    constexpr qint64 kChunk = 1 << 20;
    bool copied = true;
    while (copied && !source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        copied = source.error() == QFileDevice::NoError &&
                 target.write(chunk) == static_cast<qint64>(chunk.size());
    }
    copied = copied && target.flush();
    target.close();
    if (!copied)
        QFile::remove(to);
    return copied;
}

QString keepDamagedCopy(const QString& path)
{
    const QString copy = keptCopyName(path, QStringLiteral("damaged"));
    return copyForOwnerOnly(path, copy) ? copy : QString();
}

// A journal left beside the damaged file belongs to its old content: beside
// the rebuilt file it would be played back into it. It goes with the copy.
constexpr const char* kJournalSuffixes[] = {"-journal", "-wal"};

void moveJournals(const QString& from, const QString& to)
{
    for (const char* suffix : kJournalSuffixes)
        if (QFileInfo::exists(from + QLatin1String(suffix)) &&
            QFile::rename(from + QLatin1String(suffix), to + QLatin1String(suffix)))
            QFile::setPermissions(to + QLatin1String(suffix), QFile::ReadOwner | QFile::WriteOwner);
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// The kept copy is on the disk, under its name, before the damaged file may
// be replaced: a power loss then loses neither.
bool keepOnDisk(const QString& copy)
{
    return syncToDisk(copy) && syncToDisk(folderOf(copy));
}

bool replaceFile(const QString& rebuilt, const QString& path)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(rebuilt).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    return !error;
}

// Builds the new file beside the damaged one; empty when it cannot.
QString buildRepairedFile(const QString& path, const QString& damagedCopy)
{
    const std::shared_ptr<SqliteConnection> source =
        SqliteConnection::open(damagedCopy, SqliteConnection::Access::ReadOnly);
    const std::optional<std::vector<SchemaEntry>> schema = readSchema(*source);
    if (!schema)
        return {};
    QTemporaryFile file(path + QStringLiteral(".rebuilding-XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QString rebuilt = file.fileName();
    file.close();
    try {
        rebuild(*source, *SqliteConnection::create(rebuilt), *schema);
    } catch (const DbError&) {
        QFile::remove(rebuilt);
        return {};
    }
    QFile::setPermissions(rebuilt, QFile::ReadOwner | QFile::WriteOwner);
    return rebuilt;
}

} // namespace

bool repairSqliteFile(const QString& path, QString* keptCopy)
{
    // An Access file is intact, only not ours: it is left alone, unread and
    // uncopied.
    if (!QFileInfo(path).isFile() || isAccessFile(path))
        return false;
    const QString copy = keepDamagedCopy(path);
    if (copy.isEmpty())
        return false;
    if (!keepOnDisk(copy)) {
        QFile::remove(copy);
        return false;
    }
    QString rebuilt;
    try {
        rebuilt = buildRepairedFile(path, copy);
    } catch (const DbError&) {
    }
    if (rebuilt.isEmpty()) {
        QFile::remove(copy);
        return false;
    }
    moveJournals(path, copy);
    if (!replaceFile(rebuilt, path)) {
        moveJournals(copy, path);
        QFile::remove(rebuilt);
        QFile::remove(copy);
        return false;
    }
    QFile::remove(path + QStringLiteral("-shm"));
    // The rename is lost on a power loss until the folder is on the disk.
    syncToDisk(folderOf(path));
    if (keptCopy)
        *keptCopy = copy;
    return true;
}

} // namespace formdesk
