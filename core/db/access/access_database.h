#pragma once

#include "core/db/database.h"

#include <memory>

namespace formdesk {

class AccessFile;

// An Access file, read through libmdb and never written: every write, a
// transaction too, throws ReadOnly.
class AccessDatabase final : public Database {
public:
    // Throws InvalidPath, FileNotFound, Damaged or (an ACE file libmdb cannot
    // read) UnrecognizedFormat.
    static std::unique_ptr<AccessDatabase> open(const QString& path);
    ~AccessDatabase() override;

    QString path() const override;
    QStringList tableNames() const override;
    std::unique_ptr<Recordset> openTable(const QString& table,
                                         const Criteria& criteria = {}) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() noexcept override {}
    // An Access file is never written: it is read without an index.
    void keepIndex(const QString&, const QStringList&) noexcept override {}

private:
    explicit AccessDatabase(std::shared_ptr<AccessFile> file);

    std::shared_ptr<AccessFile> file_;
};

} // namespace formdesk
