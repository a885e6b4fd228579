#pragma once

#include "core/db/keyed_recordset.h"
#include "core/db/pg_table.h"

#include <memory>

namespace formdesk {

class PgConnection;

// A record set over a table on the office server, its rows keyed by the
// table's identity column.
class PgRecordset final : public KeyedRecordset {
public:
    // readAll and forEachRow ask for a set of at most this many rows by its
    // keys, for a larger one the whole table.
    static constexpr int kReadByKeyRows = 256;

    PgRecordset(std::shared_ptr<PgConnection> connection, PgTable table, std::vector<qint64> keys);

    void forEachRow(const QStringList& columns,
                    const std::function<void(RowValues&)>& take) const override;

private:
    const TableShape& table() const override { return table_; }
    bool isStored(qint64 key) const override;
    std::unordered_set<qint64> matchingKeys(const Criteria& criteria) const override;
    std::optional<std::vector<QVariant>> storedRow(qint64 key) const override;
    qint64 store(const PendingRow& pending) override;
    bool remove(qint64 key) override;

    qint64 insertPending(const PendingRow& pending);
    qint64 updatePending(const PendingRow& pending);
    std::optional<std::vector<QVariant>> readStoredRow(qint64 key) const;
    QString key() const;

    std::shared_ptr<PgConnection> connection_;
    PgTable table_;
    // A row read whole to learn that it is stored, inside a transaction,
    // kept for the read of it that follows (a bookmark set, then the row
    // edited): while the connection has run nothing since, it is what a read
    // would give.
    struct CheckedRow {
        qint64 key = 0;
        quint64 command = 0;
        std::vector<QVariant> values;
    };
    mutable std::optional<CheckedRow> checked_;
};

} // namespace formdesk
