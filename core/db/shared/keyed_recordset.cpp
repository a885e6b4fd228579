/*
 * Implements the engine-independent part of a keyed record set: positions and moves come from the
 * Keyset of KeysetRecordset, while each value is read live by key through the engine's storedRow.
 * Writes go through pending_, which addNew or edit opens, setValue fills and update hands to
 * insertRow or updateRow inside inStoreTransaction. The first store in a database transaction
 * saves a copy of the keyset, pending row and lastModified_ in the connection's undo list so a
 * rollback can restore them. Keys may come from a thread of their own, wrapped by keysReadBehind.
 */
#include "core/db/shared/keyed_recordset.h"

#include "core/db/shared/sql_identifier.h"

namespace formdesk {

namespace {

// Keys read behind the set, or, when that read failed, by `readHere`. A read
// still holding back is hurried when the keys are wanted, and when the set
// goes without them, so that neither waits for the window.
KeysetRecordset::KeysReader keysReadBehind(KeysBehind coming, KeysetRecordset::KeysReader readHere)
{
    // When the last copy of the reader goes, the destructor asks the thread to stop holding back,
    // so it does not wait for the window.
    struct Pending {
        KeysBehind coming;
        ~Pending() { coming.hurry.request_stop(); }
    };
    // Shared so that every copy of the reader uses one future; after its get the future is no
    // longer valid, so any later call reads here.
    auto behind = std::make_shared<Pending>();
    behind->coming = std::move(coming);
    return [behind, readHere = std::move(readHere)] {
        if (behind->coming.keys.valid()) {
            // Asked before get, so the thread stops waiting for the window before this thread
            // blocks on it.
            behind->coming.hurry.request_stop();
            try {
                return behind->coming.keys.get();
            } catch (...) {
                // read here instead, where what went wrong is told
            }
        }
        return readHere();
    };
}

} // namespace

KeyedRecordset::KeyedRecordset(std::shared_ptr<const TransactionUndo> connection,
                               std::vector<qint64> keys)
    : KeysetRecordset(std::move(keys)), connection_(std::move(connection))
{
}

KeyedRecordset::KeyedRecordset(std::shared_ptr<const TransactionUndo> connection, KeysBehind coming,
                               KeysReader readHere)
    : KeysetRecordset(keysReadBehind(std::move(coming), std::move(readHere))),
      connection_(std::move(connection))
{
}

KeyedRecordset::~KeyedRecordset()
{
    // The undo entry captures this set, so it must leave the list before the set goes.
    connection_->forgetUndo(this);
}

// A store inside a transaction of the database goes when the transaction
// rolls back: the set then goes back to its rows, position and pending row
// of before its first store in it, as if the stores had been refused.
void KeyedRecordset::keepUndoForTransaction()
{
    // Only the first store in a transaction saves state, so a rollback returns to the state from
    // before all its stores.
    if (!connection_->inTransaction() || connection_->remembersUndo(this))
        return;
    connection_->rememberUndo(
        this, [this, keyset = keyset(), pending = pending_, last = lastModified_]() {
            this->keyset() = keyset;
            pending_ = pending;
            lastModified_ = last;
        });
}

std::vector<int> KeyedRecordset::requireIndexes(const QStringList& columns) const
{
    std::vector<int> indexes;
    indexes.reserve(static_cast<std::size_t>(columns.size()));
    for (const QString& column : columns)
        indexes.push_back(table().requireIndex(column));
    return indexes;
}

std::vector<QVariant> KeyedRecordset::readRow(qint64 key) const
{
    std::optional<std::vector<QVariant>> values = storedRow(key);
    if (!values)
        rowGone(key);
    return std::move(*values);
}

int KeyedRecordset::recordCount() const
{
    // Empty criteria match every stored row: of 5 keys with 2 deleted by another program, the
    // count becomes 3.
    const std::unordered_set<qint64> stored = matchingKeys({});
    keyset().forgetGone([&stored](qint64 key) { return stored.count(key) != 0; });
    return keyset().liveCount();
}

void KeyedRecordset::returnTo(const Bookmark& mark)
{
    requireOwnRow(mark);
    moveTo(mark.key);
}

bool KeyedRecordset::findFirst(const Criteria& criteria)
{
    // The engine finds the matching keys; the first live one in set order, not key order, becomes
    // current.
    const std::unordered_set<qint64> matching = matchingKeys(criteria);
    const std::optional<qint64> found =
        keyset().firstLive([&matching](qint64 key) { return matching.count(key) != 0; });
    if (!found)
        return false;
    moveTo(*found);
    return true;
}

KeyedRecordset::ChangedColumns KeyedRecordset::changedColumns(const PendingRow& pending) const
{
    ChangedColumns changed;
    for (std::size_t i = 0; i < pending.values.size(); ++i) {
        if (!pending.changed[i])
            continue;
        changed.names << quoteIdentifier(table().columns()[i].name);
        changed.values.push_back(pending.values[i]);
    }
    return changed;
}

QStringList KeyedRecordset::ChangedColumns::parameters(QChar marker) const
{
    QStringList parameters;
    // Numbered from 1: two values with '$' give "$1" and "$2".
    for (std::size_t i = 1; i <= values.size(); ++i)
        parameters << marker + QString::number(i);
    return parameters;
}

QStringList KeyedRecordset::ChangedColumns::assignments(QChar marker) const
{
    const QStringList parameters = this->parameters(marker);
    QStringList assignments;
    for (qsizetype i = 0; i < names.size(); ++i)
        assignments << names[i] + QStringLiteral(" = ") + parameters[i];
    return assignments;
}

qint64 KeyedRecordset::store(const PendingRow& pending)
{
    const ChangedColumns changed = changedColumns(pending);
    qint64 key = pending.key;
    inStoreTransaction([&] {
        // A pending edit with no changed column stores nothing and only checks that its row is
        // still there; an update that changes no row means the row is gone.
        if (pending.kind == PendingRow::Kind::Add)
            key = insertRow(changed);
        else if (changed.values.empty() ? !isStored(key) : updateRow(key, changed) == 0)
            rowGone(key);
    });
    return key;
}

QVariant KeyedRecordset::value(const QString& column) const
{
    const int index = table().requireIndex(column);
    const ColumnKind kind = table().columns()[index].kind;
    // A pending row's values win, so a value set but not yet updated reads back at once.
    if (pending_)
        return fromStoredValue(pending_->values[index], kind);
    requireCurrentRow();
    return fromStoredValue(readRow(keyset().currentKey())[index], kind);
}

std::vector<QVariant> KeyedRecordset::currentValues(const QStringList& columns) const
{
    const std::vector<int> indexes = requireIndexes(columns);
    std::vector<QVariant> stored;
    if (pending_) {
        stored = pending_->values;
    } else {
        requireCurrentRow();
        stored = readRow(keyset().currentKey());
    }
    std::vector<QVariant> values;
    values.reserve(indexes.size());
    for (const int index : indexes)
        values.push_back(fromStoredValue(stored[static_cast<std::size_t>(index)],
                                         table().columns()[static_cast<std::size_t>(index)].kind));
    return values;
}

std::vector<RowValues> KeyedRecordset::readAll(const QStringList& columns) const
{
    std::vector<RowValues> rows;
    rows.reserve(static_cast<std::size_t>(keyset().size()));
    forEachRow(columns, [&rows](RowValues& row) { rows.push_back(std::move(row)); });
    return rows;
}

void KeyedRecordset::scanInKeyOrder(const std::function<std::optional<qint64>()>& nextKey,
                                    const std::function<void(RowValues&)>& fill,
                                    const std::function<void(RowValues&)>& take) const
{
    const auto places = static_cast<std::size_t>(keyset().size());
    const bool inPlaceOrder = keyset().placesFollowKeys();
    // Buffers for each place are made only when places do not follow keys; otherwise one row is
    // reused.
    std::vector<RowValues> byPlace(inPlaceOrder ? 0 : places);
    std::vector<bool> seen(places, false);
    RowValues row;
    while (const std::optional<qint64> key = nextKey()) {
        const std::optional<int> place = keyset().livePlaceOf(*key);
        if (!place)
            continue;
        const auto at = static_cast<std::size_t>(*place);
        RowValues& target = inPlaceOrder ? row : byPlace[at];
        target.mark = bookmarkOf(*key);
        fill(target);
        seen[at] = true;
        if (inPlaceOrder)
            take(row);
    }
    // A row of the set the read never met is marked deleted.
    keyset().forgetUnseen(seen);
    if (!inPlaceOrder)
        for (std::size_t i = 0; i < places; ++i)
            if (seen[i])
                take(byPlace[i]);
}

void KeyedRecordset::addNew()
{
    const std::size_t count = table().columns().size();
    // Every value starts Null and unchanged, so insertRow writes only the set columns and the
    // table's defaults fill the rest.
    pending_ = PendingRow{PendingRow::Kind::Add, 0, std::vector<QVariant>(count),
                          std::vector<bool>(count, false)};
}

void KeyedRecordset::edit()
{
    requireCurrentRow();
    const qint64 key = keyset().currentKey();
    // The whole stored row is copied; unchanged columns are not written back.
    std::vector<QVariant> values = readRow(key);
    pending_ = PendingRow{PendingRow::Kind::Edit, key, std::move(values),
                          std::vector<bool>(table().columns().size(), false)};
}

void KeyedRecordset::setValue(const QString& column, const QVariant& value)
{
    const int index = table().requireIndex(column);
    if (!pending_)
        throw DbError::updateWithoutEdit();
    // A refused value (3421) leaves the pending row as it was.
    pending_->values[index] = toStoredValue(value, table().columns()[index].kind);
    pending_->changed[index] = true;
}

void KeyedRecordset::update()
{
    if (!pending_)
        throw DbError::updateWithoutEdit();
    // Saved before the store, so the undo holds the keyset without the row about to be appended.
    keepUndoForTransaction();
    // A failed store leaves the table as it was and the pending row as it is.
    const bool adding = pending_->kind == PendingRow::Kind::Add;
    const qint64 key = store(*pending_);
    if (adding)
        keyset().append(key);
    lastModified_ = key;
    // Reached only when the store succeeded.
    discardPending();
}

void KeyedRecordset::cancelUpdate()
{
    if (!pending_)
        throw DbError::updateWithoutEdit();
    discardPending();
}

void KeyedRecordset::deleteCurrent()
{
    requireCurrentRow();
    keepUndoForTransaction();
    discardPending();
    const qint64 key = keyset().currentKey();
    // The key is marked deleted even when another program had removed the row, and only then is
    // RecordDeleted thrown.
    const bool wasStored = remove(key);
    keyset().markDeleted(key);
    if (!wasStored)
        throw DbError::recordDeleted();
}

Bookmark KeyedRecordset::lastModified() const
{
    // Only update sets the key; a rollback can put it back to none.
    if (!lastModified_)
        throw DbError::invalidBookmark();
    return bookmarkOf(*lastModified_);
}

} // namespace formdesk
