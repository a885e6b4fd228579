/*
 * The SQLite side of a keyed record set: lookups, row reads and stores by rowid for the shared
 * EngineRecordset. Row reads choose between key-by-key lookups and one table scan, depending on
 * the keyset's size. Point lookups reuse two statements that are prepared on first use and kept on
 * the object. Inserts, updates and deletes each prepare a fresh statement. They then read the
 * connection's last rowid or change count right after running it.
 */
#include "core/db/sqlite/sqlite_recordset.h"

#include "core/db/sqlite/sqlite_connection.h"

namespace formdesk {

namespace {

// SQLite's numbered parameters: "?1".
constexpr QChar kMarker = QLatin1Char('?');

} // namespace

// Statements go before the connection they were prepared on.
SqliteRecordset::~SqliteRecordset() = default;

bool SqliteRecordset::isStored(qint64 key) const
{
    // Prepared once per record set and rebound on each call; the reset after stepping lets the
    // next call bind again.
    if (!selectExists_)
        selectExists_ = std::make_unique<SqliteStatement>(
            *connection_,
            QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1").arg(table_.quotedName()));
    selectExists_->bind(1, key);
    const bool stored = selectExists_->next();
    selectExists_->reset();
    return stored;
}

std::unordered_set<qint64> SqliteRecordset::matchingKeys(const Criteria& criteria) const
{
    // The filter's parameters are numbered in the order of its values, so value i binds as i+1. A
    // date condition contributes two values, the day and its '~' bound.
    const SqliteFilter filter = filterFor(table_, criteria);
    SqliteStatement select(
        *connection_,
        QStringLiteral("SELECT rowid FROM %1%2").arg(table_.quotedName(), filter.whereClause));
    for (std::size_t i = 0; i < filter.values.size(); ++i)
        select.bind(static_cast<int>(i) + 1, filter.values[i]);
    std::unordered_set<qint64> keys;
    while (select.next())
        keys.insert(select.integer(0));
    return keys;
}

std::optional<std::vector<QVariant>> SqliteRecordset::storedRow(qint64 key) const
{
    if (!selectRow_)
        selectRow_ = std::make_unique<SqliteStatement>(
            *connection_, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                              .arg(table_.columnList(), table_.quotedName()));
    selectRow_->bind(1, key);
    if (!selectRow_->next())
        return std::nullopt;
    std::vector<QVariant> values;
    values.reserve(table_.columns().size());
    for (int i = 0; i < selectRow_->columnCount(); ++i)
        values.push_back(selectRow_->column(i));
    selectRow_->reset();
    return values;
}

void SqliteRecordset::forEachRow(const QStringList& columns,
                                 const std::function<void(RowValues&)>& take) const
{
    const auto [selected, kinds] = table_.select(columns);
    // With kReadByKeyRows at 256, a keyset of 256 keys is read key by key, and one of 257 is read
    // in one scan.
    if (keyset().size() <= kReadByKeyRows)
        readByKeys(selected, kinds, take);
    else
        readByScan(selected, kinds, take);
}

// Each row of a small set looked up by its key, in set order: a scan would
// read the whole table for a few of its rows.
void SqliteRecordset::readByKeys(const QStringList& selected, const std::vector<ColumnKind>& kinds,
                                 const std::function<void(RowValues&)>& take) const
{
    SqliteStatement select(*connection_,
                           QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                               .arg(selected.join(QLatin1String(", ")), table_.quotedName()));
    // One flag per keyset place. Places whose key is deleted or no longer found stay false, and
    // forgetUnseen gets them.
    std::vector<bool> seen(static_cast<std::size_t>(keyset().size()), false);
    RowValues row;
    for (int place = 0; place < keyset().size(); ++place) {
        const qint64 key = keyset().keyAt(place);
        if (keyset().isDeleted(key))
            continue;
        select.bind(1, key);
        // The key has no row now, as when it was removed since the keyset was taken; it is skipped
        // and left unseen.
        if (!select.next())
            continue;
        row.mark = bookmarkOf(key);
        // Values start at column 0 because this select has no rowid column; readByScan starts at
        // 1, after the rowid.
        takeColumnValues(select, 0, kinds, row.values);
        seen[static_cast<std::size_t>(place)] = true;
        take(row);
    }
    keyset().forgetUnseen(seen);
}

// One scan of the table in key order.
void SqliteRecordset::readByScan(const QStringList& selected, const std::vector<ColumnKind>& kinds,
                                 const std::function<void(RowValues&)>& take) const
{
    SqliteStatement select(*connection_,
                           QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                               .arg(selected.join(QLatin1String(", ")), table_.quotedName()));
    // The first callback yields each scanned row's rowid in ascending order and nullopt at the
    // end; the second reads that row's values past the rowid.
    scanInKeyOrder(
        [&select]() -> std::optional<qint64> {
            if (!select.next())
                return std::nullopt;
            return select.integer(0);
        },
        [&](RowValues& row) { takeColumnValues(select, 1, kinds, row.values); }, take);
}

void SqliteRecordset::inStoreTransaction(const std::function<void()>& store)
{
    SqliteSavepoint transaction(*connection_);
    store();
    transaction.commit();
}

qint64 SqliteRecordset::insertRow(const ChangedColumns& changed)
{
    // With no changed columns, the row takes every column's default. Otherwise names and
    // parameters pair in order, and values bind from 1.
    const QString sql =
        changed.values.empty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_.quotedName())
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table_.quotedName(), changed.names.join(QLatin1String(", ")),
                       changed.parameters(kMarker).join(QLatin1String(", ")));
    SqliteStatement insert(*connection_, sql);
    for (std::size_t i = 0; i < changed.values.size(); ++i)
        insert.bind(static_cast<int>(i) + 1, changed.values[i]);
    insert.run();
    // Read on the same connection right after the insert, so it is this insert's rowid.
    return connection_->lastInsertedRowid();
}

int SqliteRecordset::updateRow(qint64 key, const ChangedColumns& changed)
{
    // The key's parameter follows the values: with two changed columns, the values are ?1 and ?2
    // and the key is ?3.
    SqliteStatement change(*connection_,
                           QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                               .arg(table_.quotedName(),
                                    changed.assignments(kMarker).join(QLatin1String(", ")),
                                    QString::number(changed.values.size() + 1)));
    for (std::size_t i = 0; i < changed.values.size(); ++i)
        change.bind(static_cast<int>(i) + 1, changed.values[i]);
    change.bind(static_cast<int>(changed.values.size()) + 1, key);
    change.run();
    // This is 0 when no row has that key.
    return connection_->changedRows();
}

bool SqliteRecordset::remove(qint64 key)
{
    SqliteStatement remove(
        *connection_, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(table_.quotedName()));
    remove.bind(1, key);
    remove.run();
    // This is false when no row had that key.
    return connection_->changedRows() != 0;
}

} // namespace formdesk
