#pragma once

#include "core/db/database.h"
#include "core/db/sent_together.h"
#include "core/db/server_uri.h"

#include <memory>
#include <vector>

namespace formdesk {

class PgCatalog;
class PgConnection;
class PgTable;

// The text a lock key is hashed from on the server: the key case folded as
// the programs compare texts without regard to case, so that every key that
// compares equal to it gives the same text.
QString lockKeyText(const QString& key);

// One data file on the office server: the schema that holds its tables
// (serverSchemaFor), on a connection that the files attached to it share.
class PgDatabase final : public Database, public SendsTogether {
public:
    // Connects to the file's server. Throws ServerNotReached when the server
    // cannot be used, FileNotFound when its tables are missing there.
    static std::unique_ptr<PgDatabase> open(const QString& path);

    QString path() const override { return path_; }
    QStringList tableNames() const override;
    std::unique_ptr<Recordset> openTable(const QString& table,
                                         const Criteria& criteria = {}) override;
    void readRows(const QString& table, const QStringList& columns,
                  const std::function<void(RowValues&)>& take) override;
    QStringList columnNames(const QString& table) override;
    // The table's highest key and the server's counts of the rows it
    // inserted, updated and deleted in it: no row is read. A form added
    // shows at once, a change or deletion once the other desk's server
    // session has handed its counts on (at the end of its transaction, at
    // most a few seconds later).
    QString changeMark(const QString& table) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() noexcept override;
    void holdKeyUntilCommit(const QString& key) override;
    void sendEditsWithCommit() override;
    // Another file on the same server, on this connection; CannotOpen for a
    // file elsewhere (another server, a folder).
    std::unique_ptr<Database> attach(const QString& path, const QString& schema) override;
    // Made where the desk's role may (an administrator's); a desk's is left
    // to the office tool.
    void keepIndex(const QString& table, const QStringList& columns) noexcept override;

private:
    PgDatabase(std::shared_ptr<PgConnection> connection, std::shared_ptr<PgCatalog> catalog,
               QString path, QString schema);
    // Throws FileNotFound when the schema of `path` is not on the server.
    void requireSchema() const;
    // The table of that name; throws NoSuchTable.
    PgTable requireTable(const QString& table) const;

    std::shared_ptr<PgConnection> connection_;
    // Shared with the files attached on the same connection.
    std::shared_ptr<PgCatalog> catalog_;
    QString path_;
    QString schema_;
    // One entry per open transaction of this database: whether it is a
    // savepoint inside an outer one.
    std::vector<bool> nested_;
};

} // namespace formdesk
