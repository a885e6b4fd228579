/*
 * Opens a desk file that lives on an office server. The path is mapped to a server URI and a
 * schema, the schema is checked to exist, and the resulting database hands out record sets, nested
 * transactions and advisory key locks over one shared PgConnection. attach reuses that connection
 * for another schema on the same server, so files attached together run in the same transactions.
 * nested_ gets one entry per begin, and commit and rollback pop it before ending the connection's
 * innermost level; every level uses the savepoint name "unit".
 */
#include "core/db/pg_database.h"

#include "core/db/pg_connection.h"
#include "core/db/pg_recordset.h"
#include "core/db/pg_table.h"
#include "core/db/server_schema.h"

namespace formdesk {

namespace {

// One name serves every level because each commit or rollback ends only the innermost level.
const QString kUnitSavepoint = QStringLiteral("unit");

} // namespace

PgDatabase::PgDatabase(std::shared_ptr<PgConnection> connection, QString path, QString schema)
    : connection_(std::move(connection)), path_(std::move(path)), schema_(std::move(schema))
{
}

std::unique_ptr<PgDatabase> PgDatabase::open(const QString& path)
{
    // A path that maps to no server file is CannotOpen; FileNotFound is reserved for a server that
    // lacks the file's schema.
    const std::optional<ServerFile> file = serverFileOf(path);
    if (!file)
        throw DbError(dberr::CannotOpen, QStringLiteral("'%1' names no office server.").arg(path),
                      path);
    auto connection = PgConnection::connect(file->uri);
    const QString schema = serverSchemaFor(file->fileName);
    // This check runs before the database exists, so a missing schema throws here and the
    // connection, held only by this local shared_ptr, is released.
    requireSchema(*connection, path, schema);
    return std::unique_ptr<PgDatabase>(new PgDatabase(std::move(connection), path, schema));
}

void PgDatabase::requireSchema(const PgConnection& connection, const QString& path,
                               const QString& schema)
{
    // The schema name is bound as $1 and compared as text, so only an exact, case-sensitive match
    // counts.
    const bool present =
        connection
            .run(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname::text = $1"), {schema})
            .rows() > 0;
    if (present)
        return;
    // This lookup only names the file in the message; when the path maps to nothing, the path
    // itself is named.
    const std::optional<ServerFile> file = serverFileOf(path);
    throw DbError(dberr::FileNotFound,
                  QStringLiteral("The tables of %1 are missing on the office server %2: let the "
                                 "office's administrator set the server up (formdesk-office "
                                 "init).")
                      .arg(file ? file->fileName : path, connection.serverName()),
                  path);
}

QStringList PgDatabase::tableNames() const
{
    return PgTable::namesIn(*connection_, schema_);
}

std::unique_ptr<Recordset> PgDatabase::openTable(const QString& table, const Criteria& criteria)
{
    std::optional<PgTable> found = PgTable::find(*connection_, schema_, table, path_);
    if (!found)
        throw DbError::noSuchTable(table, path_);
    // whereClause is pasted directly after the table name, and its values are bound in
    // filter.values.
    const PgFilter filter = serverFilterFor(*found, criteria);
    const QString key = quoteIdentifier(found->keyColumn());
    // Only the keys are read here, in key order; the record set reads column values later by key.
    // For example, matching rows with keys 7, 3 and 9 give keys {3, 7, 9}.
    const PgResult rows = connection_->run(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1")
                                               .arg(key, found->quotedName(), filter.whereClause),
                                           filter.values);
    std::vector<qint64> keys;
    keys.reserve(static_cast<std::size_t>(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row)
        keys.push_back(rows.integer(row, 0));
    return std::make_unique<PgRecordset>(connection_, std::move(*found), std::move(keys));
}

void PgDatabase::beginTransaction()
{
    // This records whether the level is a savepoint inside an open transaction. It is pushed only
    // after begin succeeds, so a begin that throws leaves nested_ unchanged.
    const bool nested = connection_->inTransaction();
    connection_->begin(kUnitSavepoint);
    nested_.push_back(nested);
}

void PgDatabase::commitTransaction()
{
    // Without a begin through this object, commit throws instead of ending a level that another
    // PgDatabase on the shared connection (via attach) began.
    if (nested_.empty())
        throw DbError(dberr::General, QStringLiteral("No transaction is open ('%1')").arg(path_),
                      path_);
    // The entry is popped before the commit runs, so if commit throws, this level is already
    // counted as ended.
    nested_.pop_back();
    connection_->commit(kUnitSavepoint);
}

void PgDatabase::rollbackTransaction() noexcept
{
    // rollback is noexcept, so a rollback with no open level does nothing.
    if (nested_.empty())
        return;
    nested_.pop_back();
    connection_->rollback(kUnitSavepoint);
}

void PgDatabase::holdKeyUntilCommit(const QString& key)
{
    // The key is lower-cased and hashed to a 64-bit advisory lock that the server releases at
    // transaction end, so keys differing only in case share one lock. Outside a transaction, the
    // lock ends with this command.
    connection_->run(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(lower($1), 0))"),
                     {key});
}

std::unique_ptr<Database> PgDatabase::attach(const QString& path, const QString&)
{
    const std::optional<ServerFile> file = serverFileOf(path);
    // URIs are compared as strings; a different spelling of the same server is refused.
    if (!file || file->uri != connection_->uri())
        throw DbError(dberr::CannotOpen,
                      QStringLiteral("'%1' is not on the office server %2: files on a server "
                                     "are kept together only with files on the same server.")
                          .arg(path, connection_->serverName()),
                      path);
    const QString schema = serverSchemaFor(file->fileName);
    requireSchema(*connection_, path, schema);
    // This shares connection_, so both databases use the same connection and the same
    // transactions.
    return std::unique_ptr<Database>(new PgDatabase(connection_, path, schema));
}

void PgDatabase::keepIndex(const QString& table, const QStringList& columns) noexcept
{
    // Best effort: a DbError from any step is swallowed. Inside a transaction nothing is made, so
    // the index statement never runs inside a desk's transaction.
    try {
        const std::optional<PgTable> found = PgTable::find(*connection_, schema_, table, path_);
        if (!found || columns.isEmpty() || connection_->inTransaction())
            return;
        QStringList stored;
        std::vector<bool> isText;
        for (const QString& column : columns) {
            const PgColumn& known = found->columns()[found->requireIndex(column)];
            stored << known.name;
            isText.push_back(known.kind == ColumnKind::Text);
        }
        // The name uses the names the table stores. For example, table "Orders" with columns
        // "Name" and "Date" gives "OrdersByNameDate".
        const QString name = found->name() + QStringLiteral("By") + stored.join(QString());
        const bool present =
            connection_
                ->run(QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname::text = $1 AND "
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
