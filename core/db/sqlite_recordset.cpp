/*
 * Reads and writes a SQLite table through the row ids taken when the set opened, each read going
 * to the table live by rowid. addNew or edit starts a pending row in stored form, setValue fills
 * it, and update writes only its changed columns inside a savepoint, then drops it. Any move,
 * bookmark or successful find drops the pending row unstored. Inside a database transaction the
 * first store hands the connection an undo closure that puts the key set, pending row and last
 * modified key back if the transaction rolls back. Whenever a read or store finds a row gone from
 * the table, the key set marks it deleted so that later moves pass over it.
 */
#include "core/db/sqlite_recordset.h"

#include "core/db/sqlite_connection.h"

namespace formdesk {

namespace {

// The values of the row `select` stands on, from its column `first`.
void takeValues(const SqliteStatement& select, int first, const std::vector<ColumnKind>& kinds,
                RowValues& row)
{
    // The same RowValues is reused for every row, so the values of the row before must go first;
    // `first` is 1 in a scan, whose column 0 is the rowid.
    row.values.clear();
    row.values.reserve(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        row.values.push_back(fromStoredValue(select.column(static_cast<int>(i) + first), kinds[i]));
}

} // namespace

SqliteRecordset::SqliteRecordset(std::shared_ptr<SqliteConnection> connection, SqliteTable table,
                                 std::vector<qint64> keys)
    : connection_(std::move(connection)), table_(std::move(table)), keyset_(std::move(keys))
{
}

SqliteRecordset::~SqliteRecordset()
{
    // The undo closure from keepUndoForTransaction writes through `this`, so it must leave the
    // connection before the set does.
    connection_->forgetUndo(this);
}

// A store inside a transaction of the database goes when the transaction
// rolls back: the set then goes back to its rows, position and pending row
// of before its first store in it, as if the stores had been refused.
void SqliteRecordset::keepUndoForTransaction()
{
    // Only the first store of a transaction keeps undo, so a later store cannot replace the state
    // of before the first with a state in between; outside a transaction nothing is kept.
    if (!connection_->inTransaction() || connection_->remembersUndo(this))
        return;
    connection_->rememberUndo(this,
                              [this, keyset = keyset_, pending = pending_, last = lastModified_]() {
                                  keyset_ = keyset;
                                  pending_ = pending;
                                  lastModified_ = last;
                              });
}

Keyset::RowExists SqliteRecordset::rowExists() const
{
    // The key set calls this while moving, so that it can pass over rows that another program
    // deleted.
    return [this](qint64 key) { return isStored(key); };
}

bool SqliteRecordset::isStored(qint64 key) const
{
    // Prepared on first use and then reused; reset after each lookup so that the next bind starts
    // it over.
    if (!selectExists_)
        selectExists_ = std::make_unique<SqliteStatement>(
            *connection_,
            QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1").arg(table_.quotedName()));
    selectExists_->bind(1, key);
    const bool stored = selectExists_->next();
    selectExists_->reset();
    return stored;
}

std::unordered_set<qint64> SqliteRecordset::storedKeys() const
{
    // With empty criteria there is no where clause: every row id of the table, rows outside this
    // set included.
    return matchingKeys({});
}

std::unordered_set<qint64> SqliteRecordset::matchingKeys(const Criteria& criteria) const
{
    const SqliteFilter filter = filterFor(table_, criteria);
    SqliteStatement select(
        *connection_,
        QStringLiteral("SELECT rowid FROM %1%2").arg(table_.quotedName(), filter.whereClause));
    // Parameters are numbered from 1 in the order filterFor gave its values.
    for (std::size_t i = 0; i < filter.values.size(); ++i)
        select.bind(static_cast<int>(i) + 1, filter.values[i]);
    std::unordered_set<qint64> keys;
    while (select.next())
        keys.insert(select.integer(0));
    return keys;
}

std::vector<QVariant> SqliteRecordset::readRow(qint64 key) const
{
    if (!selectRow_)
        selectRow_ = std::make_unique<SqliteStatement>(
            *connection_, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                              .arg(table_.columnList(), table_.quotedName()));
    selectRow_->bind(1, key);
    // A row that is gone is marked in the key set, so moves pass over it afterwards.
    if (!selectRow_->next()) {
        keyset_.markDeleted(key);
        throw DbError::recordDeleted();
    }
    std::vector<QVariant> values;
    values.reserve(table_.columns().size());
    // The columns come in table order, the order value() indexes them by.
    for (int i = 0; i < selectRow_->columnCount(); ++i)
        values.push_back(selectRow_->column(i));
    selectRow_->reset();
    return values;
}

void SqliteRecordset::requireCurrentRow() const
{
    // With no current row the error is NoCurrentRecord, even when the row was deleted.
    if (!keyset_.onRow())
        throw DbError::noCurrentRecord();
    if (keyset_.currentDeleted())
        throw DbError::recordDeleted();
}

int SqliteRecordset::recordCount() const
{
    const std::unordered_set<qint64> stored = storedKeys();
    // Keys no longer in the table are dropped; rows other programs added are never counted. Keys
    // 1, 2 and 3 with 2 deleted elsewhere count 2.
    keyset_.forgetGone([&stored](qint64 key) { return stored.count(key) != 0; });
    return keyset_.liveCount();
}

void SqliteRecordset::moveFirst()
{
    // Moving drops a pending row unstored, as cancelUpdate does.
    discardPending();
    if (!keyset_.moveFirst(rowExists()))
        throw DbError::noCurrentRecord();
}

void SqliteRecordset::moveLast()
{
    discardPending();
    if (!keyset_.moveLast(rowExists()))
        throw DbError::noCurrentRecord();
}

void SqliteRecordset::moveNext()
{
    discardPending();
    // Only a set already at eof refuses the move; the matching check for movePrevious is bof.
    if (keyset_.eof())
        throw DbError::noCurrentRecord();
    keyset_.moveNext(rowExists());
}

void SqliteRecordset::movePrevious()
{
    discardPending();
    if (keyset_.bof())
        throw DbError::noCurrentRecord();
    keyset_.movePrevious(rowExists());
}

Bookmark SqliteRecordset::bookmark() const
{
    requireCurrentRow();
    return bookmarkOf(keyset_.currentKey());
}

void SqliteRecordset::setBookmark(const Bookmark& mark)
{
    // Another set's bookmark may name a key of this one: it is refused all the
    // same, whichever row it would land on.
    if (!isOwn(mark) || !keyset_.contains(mark.key))
        throw DbError::invalidBookmark();
    // A key known to be deleted is refused without a query; one deleted since by another program
    // is found by asking the table.
    if (keyset_.isDeleted(mark.key))
        throw DbError::recordDeleted();
    if (!isStored(mark.key)) {
        keyset_.markDeleted(mark.key);
        throw DbError::recordDeleted();
    }
    // The pending row is dropped only once the bookmark is accepted, so a refused one leaves it as
    // it was.
    discardPending();
    keyset_.moveTo(mark.key);
}

bool SqliteRecordset::findFirst(const Criteria& criteria)
{
    // The search covers the whole set from its first live row, not from the current row, and finds
    // only keys that are both in the set and in the table; when nothing matches, neither the
    // position nor the pending row changes.
    const std::unordered_set<qint64> matching = matchingKeys(criteria);
    const std::optional<qint64> found =
        keyset_.firstLive([&matching](qint64 key) { return matching.count(key) != 0; });
    if (!found)
        return false;
    discardPending();
    keyset_.moveTo(*found);
    return true;
}

QVariant SqliteRecordset::value(const QString& column) const
{
    const int index = table_.requireIndex(column);
    const ColumnKind kind = table_.columns()[index].kind;
    // A pending row answers without a current row (after addNew at eof), converted back from its
    // stored form.
    if (pending_)
        return fromStoredValue(pending_->values[index], kind);
    requireCurrentRow();
    // Each call reads the whole row from the table again, so it always sees the value now stored.
    return fromStoredValue(readRow(keyset_.currentKey())[index], kind);
}

std::vector<RowValues> SqliteRecordset::readAll(const QStringList& columns) const
{
    std::vector<RowValues> rows;
    rows.reserve(static_cast<std::size_t>(keyset_.size()));
    forEachRow(columns, [&rows](RowValues& row) { rows.push_back(std::move(row)); });
    return rows;
}

void SqliteRecordset::forEachRow(const QStringList& columns,
                                 const std::function<void(RowValues&)>& take) const
{
    QStringList selected;
    std::vector<ColumnKind> kinds;
    kinds.reserve(columns.size());
    for (const QString& column : columns) {
        const SqliteColumn& found = table_.columns()[table_.requireIndex(column)];
        selected << quoteIdentifier(found.name);
        kinds.push_back(found.kind);
    }
    // A set of 256 keys is read by key; one of 257 is read in a scan.
    if (keyset_.size() <= kReadByKeyRows)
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
    // Places whose rows were not found, deleted ones included, stay false, and forgetUnseen drops
    // them after the loop.
    std::vector<bool> seen(static_cast<std::size_t>(keyset_.size()), false);
    RowValues row;
    for (int place = 0; place < keyset_.size(); ++place) {
        const qint64 key = keyset_.keyAt(place);
        if (keyset_.isDeleted(key))
            continue;
        select.bind(1, key);
        if (!select.next())
            continue;
        row.mark = bookmarkOf(key);
        takeValues(select, 0, kinds, row);
        seen[static_cast<std::size_t>(place)] = true;
        take(row);
    }
    keyset_.forgetUnseen(seen);
}

// One scan of the table in key order. Each row of the set is handed over at
// once when the set's places follow the keys, as they nearly always do;
// otherwise the rows are first put at their places. Rows of the table outside
// the set are passed over; a row of the set the scan did not meet was deleted
// by another program.
void SqliteRecordset::readByScan(const QStringList& selected, const std::vector<ColumnKind>& kinds,
                                 const std::function<void(RowValues&)>& take) const
{
    SqliteStatement select(*connection_,
                           QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                               .arg(selected.join(QLatin1String(", ")), table_.quotedName()));
    const auto places = static_cast<std::size_t>(keyset_.size());
    // When places follow keys, each row goes out as the scan meets it; otherwise every row is held
    // in byPlace until the scan ends.
    const bool inPlaceOrder = keyset_.placesFollowKeys();
    std::vector<RowValues> byPlace(inPlaceOrder ? 0 : places);
    std::vector<bool> seen(places, false);
    RowValues row;
    while (select.next()) {
        const qint64 key = select.integer(0);
        // Nothing for a key outside the set or marked deleted.
        const std::optional<int> place = keyset_.livePlaceOf(key);
        if (!place)
            continue;
        const auto at = static_cast<std::size_t>(*place);
        RowValues& target = inPlaceOrder ? row : byPlace[at];
        target.mark = bookmarkOf(key);
        takeValues(select, 1, kinds, target);
        seen[at] = true;
        if (inPlaceOrder)
            take(row);
    }
    keyset_.forgetUnseen(seen);
    if (!inPlaceOrder)
        for (std::size_t i = 0; i < places; ++i)
            if (seen[i])
                take(byPlace[i]);
}

void SqliteRecordset::addNew()
{
    const std::size_t columnCount = table_.columns().size();
    // Every value starts as a null QVariant and none is marked changed; any earlier pending row is
    // replaced.
    pending_ = PendingRow{PendingRow::Kind::Add, 0, std::vector<QVariant>(columnCount),
                          std::vector<bool>(columnCount, false)};
}

void SqliteRecordset::edit()
{
    requireCurrentRow();
    const qint64 key = keyset_.currentKey();
    // Throws RecordDeleted when another program deleted the row.
    std::vector<QVariant> values = readRow(key);
    pending_ = PendingRow{PendingRow::Kind::Edit, key, std::move(values),
                          std::vector<bool>(table_.columns().size(), false)};
}

void SqliteRecordset::setValue(const QString& column, const QVariant& value)
{
    // An unknown column is reported before a missing pending row.
    const int index = table_.requireIndex(column);
    if (!pending_)
        throw DbError::updateWithoutEdit();
    // A refused value (3421) leaves the pending row as it was.
    pending_->values[index] = toStoredValue(value, table_.columns()[index].kind);
    // Only marked columns go into the INSERT or UPDATE; all others keep their stored or default
    // values.
    pending_->changed[index] = true;
}

void SqliteRecordset::update()
{
    if (!pending_)
        throw DbError::updateWithoutEdit();
    // Undo is taken before the savepoint, from the state of before this store.
    keepUndoForTransaction();
    // A failed store leaves the table as it was and the pending row as it is.
    SqliteSavepoint transaction(*connection_);
    const bool adding = pending_->kind == PendingRow::Kind::Add;
    const qint64 key = adding ? insertPending() : updatePending();
    transaction.commit();
    // An added row joins the set at its end and becomes reachable by moves.
    if (adding)
        keyset_.append(key);
    lastModified_ = key;
    discardPending();
}

qint64 SqliteRecordset::insertPending()
{
    QStringList names;
    QStringList parameters;
    std::vector<QVariant> values;
    for (std::size_t i = 0; i < pending_->values.size(); ++i) {
        if (!pending_->changed[i])
            continue;
        names << quoteIdentifier(table_.columns()[i].name);
        values.push_back(pending_->values[i]);
        // Numbered after the push: with columns 0 and 2 changed, the SQL gets (a, c) VALUES (?1,
        // ?2).
        parameters << QStringLiteral("?") + QString::number(values.size());
    }
    const QString sql =
        values.empty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_.quotedName())
                       : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table_.quotedName(), names.join(QLatin1String(", ")),
                                  parameters.join(QLatin1String(", ")));
    SqliteStatement insert(*connection_, sql);
    for (std::size_t i = 0; i < values.size(); ++i)
        insert.bind(static_cast<int>(i) + 1, values[i]);
    insert.run();
    // Read right after the run, on the same connection, before another insert can change it.
    return connection_->lastInsertedRowid();
}

qint64 SqliteRecordset::updatePending()
{
    QStringList assignments;
    std::vector<QVariant> values;
    for (std::size_t i = 0; i < pending_->values.size(); ++i) {
        if (!pending_->changed[i])
            continue;
        values.push_back(pending_->values[i]);
        assignments << QStringLiteral("%1 = ?%2")
                           .arg(quoteIdentifier(table_.columns()[i].name),
                                QString::number(values.size()));
    }
    const qint64 key = pending_->key;
    // An edit with nothing changed writes nothing, yet still reports a row that another program
    // deleted.
    if (values.empty()) {
        if (!isStored(key)) {
            keyset_.markDeleted(key);
            throw DbError::recordDeleted();
        }
        return key;
    }
    // The key is bound last: two assignments ?1 and ?2, then WHERE rowid = ?3.
    values.push_back(key);
    SqliteStatement change(*connection_,
                           QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                               .arg(table_.quotedName(), assignments.join(QLatin1String(", ")),
                                    QString::number(values.size())));
    for (std::size_t i = 0; i < values.size(); ++i)
        change.bind(static_cast<int>(i) + 1, values[i]);
    change.run();
    // An UPDATE that matched no row means the row is gone.
    if (connection_->changedRows() == 0) {
        keyset_.markDeleted(key);
        throw DbError::recordDeleted();
    }
    return key;
}

void SqliteRecordset::cancelUpdate()
{
    if (!pending_)
        throw DbError::updateWithoutEdit();
    discardPending();
}

void SqliteRecordset::deleteCurrent()
{
    requireCurrentRow();
    keepUndoForTransaction();
    discardPending();
    const qint64 key = keyset_.currentKey();
    SqliteStatement remove(
        *connection_, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(table_.quotedName()));
    remove.bind(1, key);
    remove.run();
    // No changed row means another program deleted it first; it is marked deleted either way, and
    // then reported.
    const bool wasStored = connection_->changedRows() != 0;
    keyset_.markDeleted(key);
    if (!wasStored)
        throw DbError::recordDeleted();
}

Bookmark SqliteRecordset::lastModified() const
{
    // Only a successful update sets it; deletes leave it, and a rolled back transaction puts back
    // the earlier value.
    if (!lastModified_)
        throw DbError::invalidBookmark();
    return bookmarkOf(*lastModified_);
}

} // namespace formdesk
