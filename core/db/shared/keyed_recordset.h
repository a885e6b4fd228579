#pragma once

#include "core/db/database.h"
#include "core/db/shared/column_values.h"
#include "core/db/shared/database_keyset.h"
#include "core/db/shared/table_shape.h"
#include "core/db/shared/transaction_undo.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <unordered_set>

namespace formdesk {

// A record set over a table whose rows have integer keys, in either engine:
// the keys taken when it opened, rows read and written live. Rows another
// program adds later are not in it; rows it deletes are passed over. The
// engine reads and writes rows by key; moves, bookmarks, finds, the pending
// row and its undo on rollback are the same in both.
class KeyedRecordset : public Recordset {
public:
    ~KeyedRecordset() override;

    bool bof() const override { return keyset().bof(); }
    bool eof() const override { return keyset().eof(); }
    int recordCount() const override;

    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;

    Bookmark bookmark() const override;
    void setBookmark(const Bookmark& mark) override;
    void returnTo(const Bookmark& mark) override;
    bool findFirst(const Criteria& criteria) override;

    QVariant value(const QString& column) const override;
    std::vector<QVariant> currentValues(const QStringList& columns) const override;
    std::vector<RowValues> readAll(const QStringList& columns) const override;

    void addNew() override;
    void edit() override;
    void setValue(const QString& column, const QVariant& value) override;
    void update() override;
    void cancelUpdate() override;
    void deleteCurrent() override;
    Bookmark lastModified() const override;

    QStringList columns() const override { return table().columnNames(); }

protected:
    // An added or edited row not stored yet, in stored form.
    struct PendingRow {
        enum class Kind { Add, Edit };
        Kind kind = Kind::Add;
        qint64 key = 0; // the edited row
        std::vector<QVariant> values;
        std::vector<bool> changed;
    };

    // The set shares ownership of its connection's undo list, so that the list
    // outlives the set whatever order the set's parts and its database go in.
    KeyedRecordset(std::shared_ptr<const TransactionUndo> connection, std::vector<qint64> keys);
    // Keys read behind the set: the set waits for `coming` when it is first
    // used; when that read failed, `readHere` reads them on the set's own
    // connection, where an error is told.
    using KeysReader = std::function<std::vector<qint64>()>;
    KeyedRecordset(std::shared_ptr<const TransactionUndo> connection,
                   std::future<std::vector<qint64>> coming, KeysReader readHere);

    // The columns a store writes: those the pending row changed, quoted, with
    // their values and each one's parameter (`marker` and its number, "$3" or
    // "?3", counted from 1).
    struct ChangedColumns {
        QStringList names;
        QStringList parameters;
        std::vector<QVariant> values;
        // "name = parameter" for each, as an UPDATE sets them.
        QStringList assignments() const;
    };
    ChangedColumns changedColumns(const PendingRow& pending, QChar marker) const;
    // Stores a pending edit: its changed columns (parameters marked with
    // `marker`), or, when it changed none, only a check that its row is
    // there. RecordDeleted when the row is gone.
    qint64 storeEdit(const PendingRow& pending, QChar marker);
    // Sets the changed columns of the row of `key`; the rows it changed.
    virtual int updateRow(qint64 key, const ChangedColumns& changed) = 0;

    // The table's name and columns.
    virtual const TableShape& table() const = 0;

    virtual bool isStored(qint64 key) const = 0;
    virtual std::unordered_set<qint64> matchingKeys(const Criteria& criteria) const = 0;
    // The stored values of a row in table order, or nothing when it is gone.
    virtual std::optional<std::vector<QVariant>> storedRow(qint64 key) const = 0;
    // Stores the pending row in a transaction of its own (nested in an open
    // one) and returns its key; a row edited that is gone: rowGone.
    virtual qint64 store(const PendingRow& pending) = 0;
    // Deletes a row; false when it was no longer stored.
    virtual bool remove(qint64 key) = 0;

    // The row of `key` is gone: it counts as deleted from now on. Throws RecordDeleted.
    [[noreturn]] void rowGone(qint64 key) const;
    // The indexes of the named columns (NoSuchField for an unknown one).
    std::vector<int> requireIndexes(const QStringList& columns) const;

    // Hands over, in set order, the rows a read of the table in key order
    // meets: `nextKey` gives the key of the next row read (nothing at the
    // end), `fill` takes that row's values. Each row is handed over at once
    // when the set's places follow the keys, as they nearly always do;
    // otherwise the rows are first put at their places. Rows outside the set
    // are passed over; a row of the set the read did not meet was deleted by
    // another program.
    void scanInKeyOrder(const std::function<std::optional<qint64>()>& nextKey,
                        const std::function<void(RowValues&)>& fill,
                        const std::function<void(RowValues&)>& take) const;

    // The set's keys, once those read behind it are in. Moves and counts
    // learn of rows another program deleted.
    Keyset& keyset() const;

private:
    void settleKeys() const;

    mutable Keyset keyset_;
    mutable std::future<std::vector<qint64>> keysComing_;
    mutable KeysReader readKeysHere_;
    Keyset::RowExists rowExists() const;
    std::vector<QVariant> readRow(qint64 key) const;
    // Throws NoCurrentRecord without a current row, RecordDeleted when it was deleted.
    void requireCurrentRow() const;
    void discardPending() { pending_.reset(); }
    void keepUndoForTransaction();

    std::shared_ptr<const TransactionUndo> connection_;
    std::optional<PendingRow> pending_;
    std::optional<qint64> lastModified_;
};

} // namespace formdesk
