#pragma once

#include "core/db/database.h"

#include <memory>

namespace formdesk {

class SqliteConnection;

// A database file in SQLite's format.
class SqliteDatabase final : public Database {
public:
    // Opens the existing file at `path` read-write and checks that it is an
    // intact database. Throws 3044, 3024, 3343, 3049 or 3051.
    static std::unique_ptr<SqliteDatabase> open(const QString& path, Database::Check check);
    // Opens another program's file only to read it, without this program's
    // journal settings; checks as Check::WhereRead.
    static std::unique_ptr<SqliteDatabase> openReadOnly(const QString& path);

    QString path() const override;
    QStringList tableNames() const override;
    std::unique_ptr<Recordset> openTable(const QString& table,
                                         const Criteria& criteria = {}) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() noexcept override;
    void keepIndex(const QString& table, const QStringList& columns) noexcept override;

private:
    explicit SqliteDatabase(std::shared_ptr<SqliteConnection> connection);

    std::shared_ptr<SqliteConnection> connection_;
};

} // namespace formdesk
