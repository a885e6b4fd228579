#pragma once

#include "core/db/access/access_filter.h"
#include "core/db/database.h"
#include "core/db/shared/database_keyset.h"

#include <memory>
#include <optional>

namespace formdesk {

class AccessFile;
class AccessTable;

// A read-only record set over an Access table (or its rows that match
// criteria), in stored order. Its rows are taken when it is first used;
// rows another program deletes later are passed over. Every write throws
// ReadOnly and changes nothing.
class AccessRecordset final : public Recordset {
public:
    AccessRecordset(std::shared_ptr<AccessFile> file, std::unique_ptr<AccessTable> table,
                    AccessFilter filter);
    ~AccessRecordset() override;

    bool bof() const override { return keyset().bof(); }
    bool eof() const override { return keyset().eof(); }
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

    void addNew() override;
    void edit() override;
    void setValue(const QString& column, const QVariant& value) override;
    void update() override;
    void cancelUpdate() override;
    void deleteCurrent() override;
    Bookmark lastModified() const override;

    QStringList columns() const override;

private:
    Keyset& keyset() const;
    Keyset::RowExists rowExists() const;
    void requireCurrentRow() const;
    // The values of the current row, read once per row.
    const std::vector<QVariant>& currentRowValues() const;

    std::shared_ptr<AccessFile> file_;
    std::unique_ptr<AccessTable> table_;
    AccessFilter filter_;
    // Taken at the first use: opening a table reads only its definition.
    mutable std::optional<Keyset> keyset_;
    mutable std::optional<qint64> cachedKey_;
    mutable std::vector<QVariant> cachedValues_;
};

} // namespace formdesk
