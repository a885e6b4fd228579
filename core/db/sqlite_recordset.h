#pragma once

#include "core/db/database.h"
#include "core/db/database_keyset.h"
#include "core/db/sqlite_table.h"

#include <memory>
#include <optional>
#include <unordered_set>

namespace formdesk {

class SqliteConnection;
class SqliteStatement;

// A record set over a SQLite table: the row ids taken when it opened, read
// and written live. Rows another program adds later are not in it; rows it
// deletes are passed over.
class SqliteRecordset final : public Recordset {
public:
    // readAll and forEachRow read a set of at most this many rows row by row
    // by key, a larger one in one scan of the table.
    static constexpr int kReadByKeyRows = 256;

    SqliteRecordset(std::shared_ptr<SqliteConnection> connection, SqliteTable table,
                    std::vector<qint64> keys);
    ~SqliteRecordset() override;

    bool bof() const override { return keyset_.bof(); }
    bool eof() const override { return keyset_.eof(); }
    int recordCount() const override;

    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;

    Bookmark bookmark() const override;
    void setBookmark(const Bookmark& mark) override;
    bool findFirst(const Criteria& criteria) override;

    QVariant value(const QString& column) const override;
    std::vector<RowValues> readAll(const QStringList& columns) const override;
    void forEachRow(const QStringList& columns,
                    const std::function<void(RowValues&)>& take) const override;

    void addNew() override;
    void edit() override;
    void setValue(const QString& column, const QVariant& value) override;
    void update() override;
    void cancelUpdate() override;
    void deleteCurrent() override;
    Bookmark lastModified() const override;

    QStringList columns() const override { return table_.columnNames(); }

private:
    // An added or edited row not stored yet, in stored form.
    struct PendingRow {
        enum class Kind { Add, Edit };
        Kind kind = Kind::Add;
        qint64 key = 0; // the edited row
        std::vector<QVariant> values;
        std::vector<bool> changed;
    };

    Keyset::RowExists rowExists() const;
    bool isStored(qint64 key) const;
    std::unordered_set<qint64> storedKeys() const;
    std::unordered_set<qint64> matchingKeys(const Criteria& criteria) const;
    // The stored values of a row; RecordDeleted when it is gone.
    std::vector<QVariant> readRow(qint64 key) const;
    void readByKeys(const QStringList& selected, const std::vector<ColumnKind>& kinds,
                    const std::function<void(RowValues&)>& take) const;
    void readByScan(const QStringList& selected, const std::vector<ColumnKind>& kinds,
                    const std::function<void(RowValues&)>& take) const;
    // Throws NoCurrentRecord without a current row, RecordDeleted when it was deleted.
    void requireCurrentRow() const;
    void discardPending() { pending_.reset(); }
    void keepUndoForTransaction();
    qint64 insertPending();
    qint64 updatePending();

    std::shared_ptr<SqliteConnection> connection_;
    SqliteTable table_;
    // Moves and counts learn of rows another program deleted.
    mutable Keyset keyset_;
    mutable std::unique_ptr<SqliteStatement> selectRow_;
    mutable std::unique_ptr<SqliteStatement> selectExists_;
    std::optional<PendingRow> pending_;
    std::optional<qint64> lastModified_;
};

} // namespace formdesk
