#pragma once

#include "core/db/database.h"
#include "core/db/shared/database_keyset.h"

#include <functional>
#include <vector>

namespace formdesk {

// A record set whose rows are a keyset: the keys of its rows in set order and
// the position in them. Moves, bookmarks and the checks of the current row
// are the same in every engine; the engine tells whether a row is still
// stored and what leaving the current row drops.
class KeysetRecordset : public Recordset {
public:
    // Reads the set's keys in set order.
    using KeysReader = std::function<std::vector<qint64>()>;

    bool bof() const override { return keyset().bof(); }
    bool eof() const override { return keyset().eof(); }

    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;

    Bookmark bookmark() const override;
    void setBookmark(const Bookmark& mark) override;

protected:
    explicit KeysetRecordset(std::vector<qint64> keys);
    // A set whose keys `readAtFirstUse` reads when it is first used; a read
    // that throws is tried again at the next use.
    explicit KeysetRecordset(KeysReader readAtFirstUse);

    // The set's keys, read first when they were not yet. Moves and counts
    // learn of rows another program deleted.
    Keyset& keyset() const;
    // Whether the keys are in (read, or given when the set opened).
    bool hasKeys() const { return !readKeys_; }
    // Keys read along with the rows of a first use, instead of reading them
    // on their own.
    void takeKeys(std::vector<qint64> keys) const;

    // Whether the row of `key` is still stored; another program may have
    // deleted it.
    virtual bool isStored(qint64 key) const = 0;
    // What leaving the current row drops (a pending add or edit): a move,
    // a bookmark or a find leaves it.
    virtual void leaveRow() {}

    // Throws NoCurrentRecord without a current row, RecordDeleted when it was deleted.
    void requireCurrentRow() const;
    // The row of `key` is gone: it counts as deleted from now on. Throws RecordDeleted.
    [[noreturn]] void rowGone(qint64 key) const;
    // Throws InvalidBookmark unless `mark` was given by this set for one of its rows.
    void requireOwnRow(const Bookmark& mark) const;
    // Leaves the current row for the row of `key`, one of the set's.
    void moveTo(qint64 key);

private:
    Keyset::RowExists rowExists() const;

    mutable Keyset keyset_;
    mutable KeysReader readKeys_;
};

} // namespace formdesk
