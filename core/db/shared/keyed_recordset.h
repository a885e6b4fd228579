#pragma once

#include "core/db/shared/column_values.h"
#include "core/db/shared/keyset_recordset.h"
#include "core/db/shared/table_shape.h"
#include "core/db/shared/transaction_undo.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <unordered_set>

namespace formdesk {

// Keys read on a thread of their own while a set is made. The thread may hold
// back (until the window has been painted) until `hurry` is asked, which the
// set does when it first needs the keys, and when it goes without them.
struct KeysBehind {
    std::future<std::vector<qint64>> keys;
    std::stop_source hurry;
};

// A record set over a table whose rows have integer keys, in either engine:
// the keys taken when it opened, rows read and written live. Rows another
// program adds later are not in it; rows it deletes are passed over. The
// engine reads and writes rows by key; moves, bookmarks, finds, the pending
// row and its undo on rollback are the same in both.
class KeyedRecordset : public KeysetRecordset {
public:
    ~KeyedRecordset() override;

    int recordCount() const override;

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
    // The set shares ownership of its connection's undo list, so that the list
    // outlives the set whatever order the set's parts and its database go in.
    KeyedRecordset(std::shared_ptr<const TransactionUndo> connection, std::vector<qint64> keys);
    // Keys read behind the set: the set waits for `coming` when it is first
    // used; when that read failed, `readHere` reads them on the set's own
    // connection, where an error is told.
    KeyedRecordset(std::shared_ptr<const TransactionUndo> connection, KeysBehind coming,
                   KeysReader readHere);

    // The columns a store writes: those the pending row changed, quoted, with
    // their values.
    struct ChangedColumns {
        QStringList names;
        std::vector<QVariant> values;
        // Each one's parameter: `marker` and its number ("$3" or "?3"),
        // counted from 1.
        QStringList parameters(QChar marker) const;
        // "name = parameter" for each, as an UPDATE sets them.
        QStringList assignments(QChar marker) const;
    };

    // The table's name and columns.
    virtual const TableShape& table() const = 0;

    virtual std::unordered_set<qint64> matchingKeys(const Criteria& criteria) const = 0;
    // The stored values of a row in table order, or nothing when it is gone.
    virtual std::optional<std::vector<QVariant>> storedRow(qint64 key) const = 0;
    // Runs `store` in a transaction of its own, nested in an open one: what
    // it stores is kept only when it returns.
    virtual void inStoreTransaction(const std::function<void()>& store) = 0;
    // Adds a row with the changed columns (the others get the table's
    // defaults) and returns its key.
    virtual qint64 insertRow(const ChangedColumns& changed) = 0;
    // Sets the changed columns of the row of `key`; the rows it changed.
    virtual int updateRow(qint64 key, const ChangedColumns& changed) = 0;
    // Deletes a row; false when it was no longer stored.
    virtual bool remove(qint64 key) = 0;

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

private:
    // An added or edited row not stored yet, in stored form.
    struct PendingRow {
        enum class Kind { Add, Edit };
        Kind kind = Kind::Add;
        qint64 key = 0; // the edited row
        std::vector<QVariant> values;
        std::vector<bool> changed;
    };

    void leaveRow() override { discardPending(); }
    void discardPending() { pending_.reset(); }
    std::vector<QVariant> readRow(qint64 key) const;
    ChangedColumns changedColumns(const PendingRow& pending) const;
    // Stores the pending row in a transaction of its own and returns its key.
    // An edit that changed no column only checks that its row is there;
    // RecordDeleted when the row is gone.
    qint64 store(const PendingRow& pending);
    void keepUndoForTransaction();

    std::shared_ptr<const TransactionUndo> connection_;
    std::optional<PendingRow> pending_;
    std::optional<qint64> lastModified_;
};

// What the set of an engine holds besides: the connection it reads and
// writes on and its table, of that engine's kinds.
template <class Connection, class Table> class EngineRecordset : public KeyedRecordset {
public:
    EngineRecordset(std::shared_ptr<Connection> connection, Table table, std::vector<qint64> keys)
        : KeyedRecordset(connection, std::move(keys)), connection_(std::move(connection)),
          table_(std::move(table))
    {
    }
    // A set whose keys are read behind it (see KeyedRecordset).
    EngineRecordset(std::shared_ptr<Connection> connection, Table table, KeysBehind coming,
                    KeysReader readHere)
        : KeyedRecordset(connection, std::move(coming), std::move(readHere)),
          connection_(std::move(connection)), table_(std::move(table))
    {
    }

protected:
    const TableShape& table() const final { return table_; }

    const std::shared_ptr<Connection> connection_;
    const Table table_;
};

} // namespace formdesk
