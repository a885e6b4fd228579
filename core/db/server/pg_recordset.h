#pragma once

#include "core/db/sent_together.h"
#include "core/db/server/pg_table.h"
#include "core/db/shared/keyed_recordset.h"

#include <map>
#include <memory>

namespace formdesk {

class PgConnection;

// A record set over a table on the office server, its rows keyed by the
// table's identity column.
class PgRecordset final : public EngineRecordset<PgConnection, PgTable>, public ReadsAhead {
public:
    // readAll and forEachRow ask for a set of at most this many rows by its
    // keys, for a larger one the whole table.
    static constexpr int kReadByKeyRows = 256;

    // The set of the rows of `table` that `filter` selects.
    static std::unique_ptr<PgRecordset> open(std::shared_ptr<PgConnection> connection,
                                             PgTable table, const PgFilter& filter);

    void forEachRow(const QStringList& columns,
                    const std::function<void(RowValues&)>& take) const override;
    void readAheadForEdit() override;

private:
    // Rows by key, each in table order.
    using Rows = std::map<qint64, std::vector<QVariant>>;

    PgRecordset(std::shared_ptr<PgConnection> connection, PgTable table, std::vector<qint64> keys);

    bool isStored(qint64 key) const override;
    std::unordered_set<qint64> matchingKeys(const Criteria& criteria) const override;
    std::optional<std::vector<QVariant>> storedRow(qint64 key) const override;
    std::optional<std::vector<QVariant>> readStoredRow(qint64 key) const;
    QString storedRowQuery() const;
    // The key and the columns `quoted` of the set's rows, in key order.
    PgResult readColumns(const QStringList& quoted) const;
    // The columns of a result row from `first` on, in table order.
    std::vector<QVariant> rowOf(const PgResult& result, int row, int first) const;
    QString key() const;

    // Each store runs in a savepoint, so that one the server refuses leaves
    // an open transaction usable.
    void inStoreTransaction(const std::function<void()>& store) override;
    qint64 insertRow(const ChangedColumns& changed) override;
    int updateRow(qint64 key, const ChangedColumns& changed) override;
    bool remove(qint64 key) override;

    // Rows read inside a transaction, while the connection has run nothing
    // since: what a read would give now, without the round trip. A set that
    // opens in a transaction reads its rows with its keys (a small one), so
    // that looking a row up, checking it and editing it cost one.
    void keepRead(Rows rows) const;
    const Rows* stillRead() const;
    bool allLiveRowsIn(const Rows& rows) const;

    mutable Rows read_;
    mutable quint64 readAt_ = 0;
};

} // namespace formdesk
