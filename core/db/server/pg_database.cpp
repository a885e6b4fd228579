/*
 * Serves one data file from the office server: each PgDatabase pairs a shared PgConnection and
 * PgCatalog with the file's path and the schema that holds its tables. open turns the path into a
 * server URI, connects, and refuses the file unless its schema exists; attach reuses the same
 * connection and catalog for another file on that server, so both files' transactions are one.
 * Table lookups go through the catalog and throw NoSuchTable when absent, while reads and
 * transaction control are handed to the connection. nested_ keeps one entry per level this object
 * opened.
 */
#include "core/db/server/pg_database.h"

#include "core/db/server/pg_connection.h"
#include "core/db/server/pg_recordset.h"
#include "core/db/server/pg_table.h"
#include "core/db/server/server_schema.h"

namespace formdesk {

namespace {

// Every level beginTransaction opens reuses this name; the server resolves a repeated savepoint
// name to its most recent one, which is the innermost level that commit and rollback end.
const QString kUnitSavepoint = QStringLiteral("unit");

} // namespace

QString lockKeyText(const QString& key)
{
    // Keys that differ only in case give the same text, so the hash in holdKeyUntilCommit maps
    // them to one advisory lock: "Ab" and "aB" both give "ab".
    return key.toCaseFolded();
}

PgDatabase::PgDatabase(std::shared_ptr<PgConnection> connection, std::shared_ptr<PgCatalog> catalog,
                       QString path, QString schema)
    : connection_(std::move(connection)), catalog_(std::move(catalog)), path_(std::move(path)),
      schema_(std::move(schema))
{
}

std::unique_ptr<PgDatabase> PgDatabase::open(const QString& path)
{
    const std::optional<ServerFile> file = serverFileOf(path);
    // A path that names no server fails here, before any connection is tried.
    if (!file)
        throw DbError(dberr::CannotOpen, QStringLiteral("'%1' names no office server.").arg(path),
                      path);
    // connect throws ServerNotReached itself; the catalog is new because this is the first file on
    // the new connection.
    std::unique_ptr<PgDatabase> database(new PgDatabase(PgConnection::connect(file->uri),
                                                        std::make_shared<PgCatalog>(), path,
                                                        serverSchemaFor(file->fileName)));
    // Checked before the database is handed out, so no caller holds a file whose tables are
    // missing; the unique_ptr frees it when this throws.
    database->requireSchema();
    return database;
}

void PgDatabase::requireSchema() const
{
    if (catalog_->hasSchema(*connection_, schema_))
        return;
    const std::optional<ServerFile> file = serverFileOf(path_);
    // The message names the file name when the path parses as a server file, else the raw path.
    throw DbError(dberr::FileNotFound,
                  QStringLiteral("The tables of %1 are missing on the office server %2: let the "
                                 "office's administrator set the server up (formdesk-office "
                                 "init).")
                      .arg(file ? file->fileName : path_, connection_->serverName()),
                  path_);
}

QStringList PgDatabase::tableNames() const
{
    return PgTable::namesIn(*connection_, schema_);
}

std::unique_ptr<Recordset> PgDatabase::openTable(const QString& table, const Criteria& criteria)
{
    // requireTable throws before any filter is built, so an unknown table never reaches
    // serverFilterFor.
    PgTable found = requireTable(table);
    const PgFilter filter = serverFilterFor(found, criteria);
    return PgRecordset::open(connection_, std::move(found), filter);
}

PgTable PgDatabase::requireTable(const QString& table) const
{
    std::optional<PgTable> found = catalog_->table(*connection_, schema_, table, path_);
    if (!found)
        throw DbError::noSuchTable(table, path_);
    return std::move(*found);
}

QStringList PgDatabase::columnNames(const QString& table)
{
    return requireTable(table).columnNames();
}

QString PgDatabase::changeMark(const QString& table)
{
    const PgTable found = requireTable(table);
    // The table's quoted name is bound as $1 and cast to regclass, so its oid comes from the
    // server. An empty table's max is null and coalesces to 0. Example: highest key 42 with 10
    // rows inserted, 5 updated and 2 deleted gives "42 17".
    const PgResult mark = connection_->run(
        QStringLiteral("SELECT coalesce((SELECT max(%1) FROM %2), 0)::text || ' ' || "
                       "(pg_catalog.pg_stat_get_tuples_inserted(c.oid) + "
                       "pg_catalog.pg_stat_get_tuples_updated(c.oid) + "
                       "pg_catalog.pg_stat_get_tuples_deleted(c.oid))::text "
                       "FROM (SELECT $1::pg_catalog.regclass::pg_catalog.oid AS oid) c")
            .arg(quoteIdentifier(found.keyColumn()), found.quotedName()),
        {found.quotedName()});
    // The FROM yields exactly one row, so any other count gives an empty mark.
    return mark.rows() == 1 ? mark.text(0, 0) : QString();
}

// One query, the rows with their keys in key order.
void PgDatabase::readRows(const QString& table, const QStringList& columns,
                          const std::function<void(RowValues&)>& take)
{
    const PgTable found = requireTable(table);
    const QString key = quoteIdentifier(found.keyColumn());
    const auto [selected, kinds] = found.select(columns);
    // The key is selected first and repeated in ORDER BY as %1; the requested columns start at
    // result column 1.
    const PgResult rows =
        connection_->run(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                             .arg(key, selected.join(QLatin1String(", ")), found.quotedName()));
    // One RowValues is reused for every row, so take sees the same object each call with its
    // values replaced.
    RowValues row;
    for (int at = 0; at < rows.rows(); ++at) {
        row.mark = Bookmark{rows.integer(at, 0), 0};
        takeServerValues(rows, at, 1, kinds, row.values);
        take(row);
    }
}

void PgDatabase::beginTransaction()
{
    // Read before begin, which opens a level: afterwards the connection is always in a transaction
    // and the outermost level would be recorded as nested.
    const bool nested = connection_->inTransaction();
    connection_->begin(kUnitSavepoint);
    nested_.push_back(nested);
}

void PgDatabase::commitTransaction()
{
    // A commit with no level open throws, while rollbackTransaction just returns, since it must
    // not throw.
    if (nested_.empty())
        throw DbError(dberr::General, QStringLiteral("No transaction is open ('%1')").arg(path_),
                      path_);
    // Popped before the commit is sent, so a commit that throws still closes this level here, as
    // PgTransaction::commit clears open_ first.
    nested_.pop_back();
    connection_->commit(kUnitSavepoint);
}

void PgDatabase::rollbackTransaction() noexcept
{
    if (nested_.empty())
        return;
    nested_.pop_back();
    connection_->rollback(kUnitSavepoint);
}

// Folded here, with the folding that the programs' own comparison without
// regard to case uses (QString::compare, the files' collation): the server's
// lower() depends on the database's collation (ASCII only under C), so that
// keys the programs take as one could take two locks.
void PgDatabase::holdKeyUntilCommit(const QString& key)
{
    // Nothing waits for the lock's answer: it goes with the lookup that follows.
    connection_->runLater(QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock("
                                         "pg_catalog.hashtextextended($1, 0))"),
                          {lockKeyText(key)});
}

void PgDatabase::sendEditsWithCommit()
{
    connection_->sendEditsWithCommit();
}

std::unique_ptr<Database> PgDatabase::attach(const QString& path, const QString&)
{
    const std::optional<ServerFile> file = serverFileOf(path);
    // The URIs are compared as text: the same server reached through a differently written URI is
    // refused too, since only an identical URI can share this connection.
    if (!file || file->uri != connection_->uri())
        throw DbError(dberr::CannotOpen,
                      QStringLiteral("'%1' is not on the office server %2: files on a server "
                                     "are kept together only with files on the same server.")
                          .arg(path, connection_->serverName()),
                      path);
    std::unique_ptr<PgDatabase> attached(
        new PgDatabase(connection_, catalog_, path, serverSchemaFor(file->fileName)));
    attached->requireSchema();
    return attached;
}

void PgDatabase::keepIndex(const QString& table, const QStringList& columns) noexcept
{
    // Every DbError is swallowed, as the method is noexcept and an index is only a speed-up.
    try {
        const std::optional<PgTable> found = catalog_->table(*connection_, schema_, table, path_);
        // Nothing is made for an unknown table, an empty column list, or while a transaction is
        // open.
        if (!found || columns.isEmpty() || connection_->inTransaction())
            return;
        QStringList stored;
        std::vector<bool> isText;
        for (const QString& column : columns) {
            const PgColumn& known = found->columns()[found->requireIndex(column)];
            stored << known.name;
            isText.push_back(known.kind == ColumnKind::Text);
        }
        // The name joins the table name, "By" and the stored column names: table "orders" with
        // columns "date" and "desk" gives "ordersBydatedesk".
        const QString name = found->name() + QStringLiteral("By") + stored.join(QString());
        // Only the name is checked within the schema: an index of that name on other columns
        // counts as present and none is made.
        const bool present =
            connection_
                ->run(QStringLiteral(
                          "SELECT 1 FROM pg_catalog.pg_indexes WHERE schemaname::text = $1 AND "
                          "indexname::text = $2"),
                      {schema_, name})
                .rows() > 0;
        if (!present)
            connection_->run(serverIndexStatement(schema_, found->name(), name, stored, isText));
    } catch (const DbError&) {
        // a desk may not make indexes: read without it
    }
}

} // namespace formdesk
