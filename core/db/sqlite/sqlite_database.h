#pragma once

#include "core/db/database.h"

#include <map>
#include <memory>
#include <vector>

namespace formdesk {

class SqliteConnection;
class SqliteTable;

// A database file in SQLite's format.
class SqliteDatabase final : public Database {
public:
    // Opens the existing file at `path` read-write and checks that it is an
    // intact database. Throws InvalidPath, FileNotFound, UnrecognizedFormat, Damaged or CannotOpen.
    static std::unique_ptr<SqliteDatabase> open(const QString& path, Database::Check check);
    // Opens another program's file only to read it, without this program's
    // journal settings; checks as Check::WhereRead.
    static std::unique_ptr<SqliteDatabase> openReadOnly(const QString& path);

    QString path() const override;
    QStringList tableNames() const override;
    std::unique_ptr<Recordset> openTable(const QString& table,
                                         const Criteria& criteria = {}) override;
    void readRows(const QString& table, const QStringList& columns,
                  const std::function<void(RowValues&)>& take) override;
    std::unique_ptr<Recordset> openTableKeysBehind(const QString& table) override;
    QStringList columnNames(const QString& table) override;
    // The file's: SQLite counts commits per file, not per table.
    QString changeMark(const QString& table) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() noexcept override;
    void keepIndex(const QString& table, const QStringList& columns) noexcept override;
    std::unique_ptr<Database> attach(const QString& path, const QString& schema) override;
    void keepOnce(const FileUpkeep& upkeep) noexcept override;
    std::vector<QVariant> distinctValues(const QString& table, const QString& column) override;
    // An attached file is detached.
    ~SqliteDatabase() override;

private:
    // The connection's own file, or (with a schema) a file attached to it.
    SqliteDatabase(std::shared_ptr<SqliteConnection> connection, QString schema = {},
                   QString attachedPath = {});
    void requireRollbackJournal(const QString& schema, const QString& path) const;
    std::vector<qint64> rowKeys(const SqliteTable& table, const Criteria& criteria) const;
    // The table of that name; throws NoSuchTable.
    SqliteTable requireTable(const QString& table) const;
    // What tells whether the file's rows may have changed since it was
    // taken: a commit by another connection, a row changed by this one, or
    // the file reopened under its name.
    struct ChangeStamp {
        qint64 dataVersion = -1; // none known
        qint64 changes = -1;
        quint64 generation = 0;
        bool known() const { return dataVersion >= 0; }
        bool operator==(const ChangeStamp&) const = default;
    };
    ChangeStamp changeStamp() const;
    // Whether the file carries the upkeep's mark and every index it keeps.
    bool upkeepDone(const FileUpkeep& upkeep) const;
    // The upkeep's dates made days and its mark set, in one transaction.
    void makeDatesDays(const FileUpkeep& upkeep) const;

    std::shared_ptr<SqliteConnection> connection_;
    QString schema_;
    QString attachedPath_;
    // One entry per open transaction of this database: whether it is a
    // savepoint inside an outer one.
    std::vector<bool> nested_;
    // The keys of each table last opened whole, while its rows are
    // unchanged: opening it again (a new form's record set) reads none.
    struct KnownKeys {
        ChangeStamp stamp;
        std::vector<qint64> keys;
    };
    mutable std::map<QString, KnownKeys> knownKeys_; // by the table's quoted name
};

} // namespace formdesk
