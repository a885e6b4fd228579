/*
 * Moves and bookmarks of a record set whose rows are a keyset, with the keys either given when the
 * set opens or read at the first use through keyset(). Each move first calls leaveRow, so the
 * engine drops a pending add or edit, and then hands the Keyset a row check that asks the engine's
 * isStored. A bookmark is taken only on a current row that is not deleted. It is followed only
 * when it is this set's own, names a known key, and its row is still stored.
 */
#include "core/db/shared/keyset_recordset.h"

namespace formdesk {

KeysetRecordset::KeysetRecordset(std::vector<qint64> keys) : keyset_(std::move(keys)) {}

KeysetRecordset::KeysetRecordset(KeysReader readAtFirstUse)
    : keyset_(std::vector<qint64>{}), readKeys_(std::move(readAtFirstUse))
{
}

Keyset& KeysetRecordset::keyset() const
{
    // takeKeys clears readKeys_, so the reader runs until one read succeeds; a read that throws
    // leaves it set, and the next call reads again.
    if (readKeys_)
        takeKeys(readKeys_());
    return keyset_;
}

void KeysetRecordset::takeKeys(std::vector<qint64> keys) const
{
    keyset_ = Keyset(std::move(keys));
    // With the reader cleared, hasKeys() is true and keyset() never reads again.
    readKeys_ = nullptr;
}

Keyset::RowExists KeysetRecordset::rowExists() const
{
    // The lambda captures this, so it must not outlive the record set.
    return [this](qint64 key) { return isStored(key); };
}

void KeysetRecordset::requireCurrentRow() const
{
    if (!keyset().onRow())
        throw DbError::noCurrentRecord();
    if (keyset().currentDeleted())
        throw DbError::recordDeleted();
}

void KeysetRecordset::rowGone(qint64 key) const
{
    // The row is marked first, so a later setBookmark to it throws at isDeleted without asking the
    // engine again.
    keyset().markDeleted(key);
    throw DbError::recordDeleted();
}

void KeysetRecordset::requireOwnRow(const Bookmark& mark) const
{
    // Another set's bookmark may name a key of this one: it is refused all the
    // same, whichever row it would land on.
    if (!isOwn(mark) || !keyset().contains(mark.key))
        throw DbError::invalidBookmark();
}

void KeysetRecordset::moveTo(qint64 key)
{
    leaveRow();
    keyset().moveTo(key);
}

void KeysetRecordset::moveFirst()
{
    // leaveRow runs even when the move then throws, so a pending edit is dropped either way.
    leaveRow();
    if (!keyset().moveFirst(rowExists()))
        throw DbError::noCurrentRecord();
}

void KeysetRecordset::moveLast()
{
    leaveRow();
    if (!keyset().moveLast(rowExists()))
        throw DbError::noCurrentRecord();
}

void KeysetRecordset::moveNext()
{
    leaveRow();
    if (keyset().eof())
        throw DbError::noCurrentRecord();
    keyset().moveNext(rowExists());
}

void KeysetRecordset::movePrevious()
{
    leaveRow();
    if (keyset().bof())
        throw DbError::noCurrentRecord();
    keyset().movePrevious(rowExists());
}

Bookmark KeysetRecordset::bookmark() const
{
    requireCurrentRow();
    return bookmarkOf(keyset().currentKey());
}

void KeysetRecordset::setBookmark(const Bookmark& mark)
{
    requireOwnRow(mark);
    // A row already known as deleted is refused without calling isStored; only a key not yet
    // marked is checked with the engine.
    if (keyset().isDeleted(mark.key))
        throw DbError::recordDeleted();
    if (!isStored(mark.key))
        rowGone(mark.key);
    moveTo(mark.key);
}

} // namespace formdesk
