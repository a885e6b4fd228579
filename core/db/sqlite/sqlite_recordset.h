#pragma once

#include "core/db/shared/keyed_recordset.h"
#include "core/db/sqlite/sqlite_table.h"

#include <memory>

namespace formdesk {

class SqliteConnection;
class SqliteStatement;

// A record set over a SQLite table, its rows keyed by row id.
class SqliteRecordset final : public KeyedRecordset {
public:
    // readAll and forEachRow read a set of at most this many rows row by row
    // by key, a larger one in one scan of the table.
    static constexpr int kReadByKeyRows = 256;

    SqliteRecordset(std::shared_ptr<SqliteConnection> connection, SqliteTable table,
                    std::vector<qint64> keys);
    // A set whose keys are read behind it (see KeyedRecordset).
    SqliteRecordset(std::shared_ptr<SqliteConnection> connection, SqliteTable table,
                    std::future<std::vector<qint64>> coming, KeysReader readHere);
    ~SqliteRecordset() override;

    void forEachRow(const QStringList& columns,
                    const std::function<void(RowValues&)>& take) const override;

private:
    const TableShape& table() const override { return table_; }
    bool isStored(qint64 key) const override;
    std::unordered_set<qint64> matchingKeys(const Criteria& criteria) const override;
    std::optional<std::vector<QVariant>> storedRow(qint64 key) const override;
    qint64 store(const PendingRow& pending) override;
    bool remove(qint64 key) override;

    void readByKeys(const QStringList& selected, const std::vector<ColumnKind>& kinds,
                    const std::function<void(RowValues&)>& take) const;
    void readByScan(const QStringList& selected, const std::vector<ColumnKind>& kinds,
                    const std::function<void(RowValues&)>& take) const;
    qint64 insertPending(const PendingRow& pending);
    int updateRow(qint64 key, const ChangedColumns& changed) override;

    std::shared_ptr<SqliteConnection> connection_;
    SqliteTable table_;
    mutable std::unique_ptr<SqliteStatement> selectRow_;
    mutable std::unique_ptr<SqliteStatement> selectExists_;
};

} // namespace formdesk
