#pragma once

#include "core/db/shared/keyed_recordset.h"
#include "core/db/sqlite/sqlite_table.h"

#include <memory>

namespace formdesk {

class SqliteConnection;
class SqliteStatement;

// A record set over a SQLite table, its rows keyed by row id.
class SqliteRecordset final : public EngineRecordset<SqliteConnection, SqliteTable> {
public:
    // readAll and forEachRow read a set of at most this many rows row by row
    // by key, a larger one in one scan of the table.
    static constexpr int kReadByKeyRows = 256;

    using EngineRecordset::EngineRecordset;
    ~SqliteRecordset() override;

    void forEachRow(const QStringList& columns,
                    const std::function<void(RowValues&)>& take) const override;

private:
    bool isStored(qint64 key) const override;
    std::unordered_set<qint64> matchingKeys(const Criteria& criteria) const override;
    std::optional<std::vector<QVariant>> storedRow(qint64 key) const override;
    void readByKeys(const QStringList& selected, const std::vector<ColumnKind>& kinds,
                    const std::function<void(RowValues&)>& take) const;
    void readByScan(const QStringList& selected, const std::vector<ColumnKind>& kinds,
                    const std::function<void(RowValues&)>& take) const;

    // A store runs in a savepoint: nested in an open transaction, or one of
    // its own.
    void inStoreTransaction(const std::function<void()>& store) override;
    qint64 insertRow(const ChangedColumns& changed) override;
    int updateRow(qint64 key, const ChangedColumns& changed) override;
    bool remove(qint64 key) override;

    mutable std::unique_ptr<SqliteStatement> selectRow_;
    mutable std::unique_ptr<SqliteStatement> selectExists_;
};

} // namespace formdesk
