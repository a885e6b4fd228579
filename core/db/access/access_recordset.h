#pragma once

#include "core/db/access/access_filter.h"
#include "core/db/shared/keyset_recordset.h"

#include <memory>
#include <optional>

namespace formdesk {

class AccessFile;
class AccessTable;

// A read-only record set over an Access table (or its rows that match
// criteria), in stored order. Its rows are taken when it is first used;
// rows another program deletes later are passed over. Every write throws
// ReadOnly and changes nothing.
class AccessRecordset final : public KeysetRecordset {
public:
    AccessRecordset(std::shared_ptr<AccessFile> file, std::unique_ptr<AccessTable> table,
                    AccessFilter filter);
    ~AccessRecordset() override;

    int recordCount() const override;
    bool findFirst(const Criteria& criteria) override;

    QVariant value(const QString& column) const override;
    std::vector<RowValues> readAll(const QStringList& columns) const override;

    QStringList columns() const override;

protected:
    DbError readOnlyError() const override;
    void requireColumn(const QString& column) const override;

private:
    // The keys of the rows the filter selects, in stored order.
    std::vector<qint64> matchingKeys() const;
    bool isStored(qint64 key) const override;
    // The values of the current row, read once per row.
    const std::vector<QVariant>& currentRowValues() const;

    std::shared_ptr<AccessFile> file_;
    std::unique_ptr<AccessTable> table_;
    AccessFilter filter_;
    mutable std::optional<qint64> cachedKey_;
    mutable std::vector<QVariant> cachedValues_;
};

} // namespace formdesk
