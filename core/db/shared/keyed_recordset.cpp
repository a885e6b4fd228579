#include "core/db/shared/keyed_recordset.h"

#include "core/db/shared/sql_identifier.h"

namespace formdesk {

KeyedRecordset::KeyedRecordset(std::shared_ptr<const TransactionUndo> connection,
                               std::vector<qint64> keys)
    : keyset_(std::move(keys)), connection_(std::move(connection))
{
}

KeyedRecordset::KeyedRecordset(std::shared_ptr<const TransactionUndo> connection,
                               std::future<std::vector<qint64>> coming, KeysReader readHere)
    : keyset_(std::vector<qint64>{}), keysComing_(std::move(coming)),
      readKeysHere_(std::move(readHere)), connection_(std::move(connection))
{
}

Keyset& KeyedRecordset::keyset() const
{
    if (readKeysHere_)
        settleKeys();
    return keyset_;
}

void KeyedRecordset::settleKeys() const
{
    std::optional<std::vector<qint64>> keys;
    if (keysComing_.valid()) {
        try {
            keys = keysComing_.get();
        } catch (...) {
            // read here instead, where what went wrong is told
        }
    }
    if (!keys)
        keys = readKeysHere_();
    keyset_ = Keyset(std::move(*keys));
    readKeysHere_ = nullptr;
}

KeyedRecordset::~KeyedRecordset()
{
    connection_->forgetUndo(this);
}

// A store inside a transaction of the database goes when the transaction
// rolls back: the set then goes back to its rows, position and pending row
// of before its first store in it, as if the stores had been refused.
void KeyedRecordset::keepUndoForTransaction()
{
    if (!connection_->inTransaction() || connection_->remembersUndo(this))
        return;
    connection_->rememberUndo(
        this, [this, keyset = keyset(), pending = pending_, last = lastModified_]() {
            keyset_ = keyset;
            pending_ = pending;
            lastModified_ = last;
        });
}

Keyset::RowExists KeyedRecordset::rowExists() const
{
    return [this](qint64 key) { return isStored(key); };
}

void KeyedRecordset::rowGone(qint64 key) const
{
    keyset().markDeleted(key);
    throw DbError::recordDeleted();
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

void KeyedRecordset::requireCurrentRow() const
{
    if (!keyset().onRow())
        throw DbError::noCurrentRecord();
    if (keyset().currentDeleted())
        throw DbError::recordDeleted();
}

int KeyedRecordset::recordCount() const
{
    const std::unordered_set<qint64> stored = matchingKeys({});
    keyset().forgetGone([&stored](qint64 key) { return stored.count(key) != 0; });
    return keyset().liveCount();
}

void KeyedRecordset::moveFirst()
{
    discardPending();
    if (!keyset().moveFirst(rowExists()))
        throw DbError::noCurrentRecord();
}

void KeyedRecordset::moveLast()
{
    discardPending();
    if (!keyset().moveLast(rowExists()))
        throw DbError::noCurrentRecord();
}

void KeyedRecordset::moveNext()
{
    discardPending();
    if (keyset().eof())
        throw DbError::noCurrentRecord();
    keyset().moveNext(rowExists());
}

void KeyedRecordset::movePrevious()
{
    discardPending();
    if (keyset().bof())
        throw DbError::noCurrentRecord();
    keyset().movePrevious(rowExists());
}

Bookmark KeyedRecordset::bookmark() const
{
    requireCurrentRow();
    return bookmarkOf(keyset().currentKey());
}

void KeyedRecordset::setBookmark(const Bookmark& mark)
{
    // Another set's bookmark may name a key of this one: it is refused all the
    // same, whichever row it would land on.
    if (!isOwn(mark) || !keyset().contains(mark.key))
        throw DbError::invalidBookmark();
    if (keyset().isDeleted(mark.key))
        throw DbError::recordDeleted();
    if (!isStored(mark.key))
        rowGone(mark.key);
    discardPending();
    keyset().moveTo(mark.key);
}

void KeyedRecordset::returnTo(const Bookmark& mark)
{
    if (!isOwn(mark) || !keyset().contains(mark.key))
        throw DbError::invalidBookmark();
    discardPending();
    keyset().moveTo(mark.key);
}

bool KeyedRecordset::findFirst(const Criteria& criteria)
{
    const std::unordered_set<qint64> matching = matchingKeys(criteria);
    const std::optional<qint64> found =
        keyset().firstLive([&matching](qint64 key) { return matching.count(key) != 0; });
    if (!found)
        return false;
    discardPending();
    keyset().moveTo(*found);
    return true;
}

KeyedRecordset::ChangedColumns KeyedRecordset::changedColumns(const PendingRow& pending,
                                                              QChar marker) const
{
    ChangedColumns changed;
    for (std::size_t i = 0; i < pending.values.size(); ++i) {
        if (!pending.changed[i])
            continue;
        changed.names << quoteIdentifier(table().columns()[i].name);
        changed.values.push_back(pending.values[i]);
        changed.parameters << marker + QString::number(changed.values.size());
    }
    return changed;
}

qint64 KeyedRecordset::storeEdit(const PendingRow& pending, QChar marker)
{
    const ChangedColumns changed = changedColumns(pending, marker);
    const bool stored =
        changed.values.empty() ? isStored(pending.key) : updateRow(pending.key, changed) != 0;
    if (!stored)
        rowGone(pending.key);
    return pending.key;
}

QStringList KeyedRecordset::ChangedColumns::assignments() const
{
    QStringList assignments;
    for (qsizetype i = 0; i < names.size(); ++i)
        assignments << names[i] + QStringLiteral(" = ") + parameters[i];
    return assignments;
}

QVariant KeyedRecordset::value(const QString& column) const
{
    const int index = table().requireIndex(column);
    const ColumnKind kind = table().columns()[index].kind;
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
    keyset().forgetUnseen(seen);
    if (!inPlaceOrder)
        for (std::size_t i = 0; i < places; ++i)
            if (seen[i])
                take(byPlace[i]);
}

void KeyedRecordset::addNew()
{
    const std::size_t count = table().columns().size();
    pending_ = PendingRow{PendingRow::Kind::Add, 0, std::vector<QVariant>(count),
                          std::vector<bool>(count, false)};
}

void KeyedRecordset::edit()
{
    requireCurrentRow();
    const qint64 key = keyset().currentKey();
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
    keepUndoForTransaction();
    // A failed store leaves the table as it was and the pending row as it is.
    const bool adding = pending_->kind == PendingRow::Kind::Add;
    const qint64 key = store(*pending_);
    if (adding)
        keyset().append(key);
    lastModified_ = key;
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
    const bool wasStored = remove(key);
    keyset().markDeleted(key);
    if (!wasStored)
        throw DbError::recordDeleted();
}

Bookmark KeyedRecordset::lastModified() const
{
    if (!lastModified_)
        throw DbError::invalidBookmark();
    return bookmarkOf(*lastModified_);
}

} // namespace formdesk
