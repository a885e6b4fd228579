/*
 * Copies every table of a SQLite file into the same-named tables of a server schema, or the
 * reverse, inside one transaction per call. The file's table list drives both directions; each
 * table's target rows are deleted first and then filled. Only columns present on both sides,
 * matched without regard to case, are carried, and the server's key is paired with the file's
 * rowid so that rows keep their keys. Each call returns the row count copied per table.
 */
#include "core/db/conversion/server_copy.h"

#include "core/db/database.h"
#include "core/db/server/pg_connection.h"
#include "core/db/server/pg_table.h"
#include "core/db/server_uri.h"
#include "core/db/shared/column_values.h"
#include "core/db/shared/sql_identifier.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/db/sqlite/sqlite_table.h"

#include <algorithm>

namespace formdesk {

namespace {

// Rows per INSERT: a few round trips for a large table, within the server's
// limit of bound values.
int rowsPerInsert(std::size_t columns)
{
    // 4000 bound values per statement, split over the columns: 9 columns give 444 rows (3996
    // values), and more than 4000 columns still give 1 row.
    return std::max(1, 4000 / static_cast<int>(std::max<std::size_t>(columns, 1)));
}

// The columns of the file's table that the server's table has too, with
// their kinds on the server; the server's key comes first.
struct CopiedColumns {
    QStringList names;
    std::vector<ColumnKind> kinds;
};

CopiedColumns copiedColumns(const PgTable& server, const std::vector<QString>& fileColumns)
{
    CopiedColumns copied;
    // The key always comes first and is always an integer, whether or not the file has a column of
    // that name: the file side reads it as rowid.
    copied.names << server.keyColumn();
    copied.kinds.push_back(ColumnKind::Integer);
    for (const PgColumn& column : server.columns()) {
        if (column.name == server.keyColumn())
            continue;
        if (std::none_of(fileColumns.begin(), fileColumns.end(), [&](const QString& name) {
                return name.compare(column.name, Qt::CaseInsensitive) == 0;
            }))
            continue;
        // The server's spelling is used on both sides; SQLite matches column names without regard
        // to ASCII case.
        copied.names << column.name;
        copied.kinds.push_back(column.kind);
    }
    return copied;
}

std::vector<QString> sqliteColumns(const SqliteConnection& file, const QString& table)
{
    std::vector<QString> names;
    // The table name is bound as a parameter rather than spliced into the SQL.
    for (const QString& name :
         firstColumnOf(file, QStringLiteral("SELECT name FROM pragma_table_info(?1)"), table))
        names.push_back(name);
    return names;
}

// The file's key of a row: its integer primary key is SQLite's rowid.
QString sqliteSelectList(const CopiedColumns& copied)
{
    // Position 0 holds the server's key name in copied.names; the file reads rowid there instead.
    QStringList selected{QStringLiteral("rowid")};
    for (qsizetype i = 1; i < copied.names.size(); ++i)
        selected << quoteIdentifier(copied.names[i]);
    return selected.join(QLatin1String(", "));
}

PgTable requireServerTable(const PgConnection& server, const QString& schema, const QString& table)
{
    std::optional<PgTable> found = PgTable::find(server, schema, table, server.uri());
    // A file table missing on the server stops the whole copy.
    if (!found)
        throw DbError::noSuchTable(table, serverDataFolder(server.uri()) + schema);
    return std::move(*found);
}

void insertBatch(const PgConnection& server, const PgTable& table, const CopiedColumns& copied,
                 std::vector<QVariant>& values)
{
    // An empty batch sends no statement, so the final flush after an exact multiple of the batch
    // size does nothing.
    if (values.empty())
        return;
    const auto width = static_cast<std::size_t>(copied.names.size());
    QStringList rows;
    for (std::size_t row = 0; row < values.size() / width; ++row) {
        QStringList parameters;
        for (std::size_t column = 0; column < width; ++column)
            parameters << QStringLiteral("$") + QString::number(row * width + column + 1);
        rows << QLatin1Char('(') + parameters.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    server.run(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                   .arg(table.quotedName(), quotedIdentifierList(copied.names),
                        rows.join(QLatin1String(", "))),
               values);
    // Cleared so the caller gathers the next batch into the same vector.
    values.clear();
}

int copyTableToServer(const SqliteConnection& file, const QString& name, const PgConnection& server,
                      const QString& schema)
{
    const PgTable table = requireServerTable(server, schema, name);
    const CopiedColumns copied = copiedColumns(table, sqliteColumns(file, name));
    // The server's rows go first, so the table ends with only the file's rows; this runs in the
    // caller's transaction.
    server.run(QStringLiteral("DELETE FROM %1").arg(table.quotedName()));
    SqliteStatement select(file, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                     .arg(sqliteSelectList(copied), quoteIdentifier(name)));
    const int batch = rowsPerInsert(static_cast<std::size_t>(copied.names.size()));
    std::vector<QVariant> values;
    int rows = 0;
    while (select.next()) {
        for (qsizetype i = 0; i < copied.names.size(); ++i) {
            const ColumnKind kind = copied.kinds[static_cast<std::size_t>(i)];
            // A date as the file's readers see it: one with a time of day is its day.
            const QVariant stored = select.column(static_cast<int>(i));
            values.push_back(kind == ColumnKind::Date ? toStoredValue(fromStoredValue(stored, kind))
                                                      : stored);
        }
        // A batch is sent each time a full batch of rows has been gathered; the remainder goes out
        // after the loop.
        if (++rows % batch == 0)
            insertBatch(server, table, copied, values);
    }
    insertBatch(server, table, copied, values);
    // Rows were inserted with explicit keys, which do not advance the key's sequence; this sets it
    // so the next nextval returns the largest key plus 1, e.g. 58 after 57, or 1 for an empty
    // table (false makes the given value the next one returned).
    server.run(QStringLiteral("SELECT pg_catalog.setval(pg_catalog.pg_get_serial_sequence($1, $2), "
                              "coalesce((SELECT pg_catalog.max(%1) FROM %2), 0) + 1, false)")
                   .arg(quoteIdentifier(table.keyColumn()), table.quotedName()),
               {table.quotedName(), table.keyColumn()});
    return rows;
}

int copyTableToFile(const PgConnection& server, const QString& schema, const QString& name,
                    const SqliteConnection& file)
{
    const PgTable table = requireServerTable(server, schema, name);
    const CopiedColumns copied = copiedColumns(table, sqliteColumns(file, name));
    file.execute(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(name)));
    // The server's key is written into rowid, so each row keeps its key.
    QStringList fileNames{QStringLiteral("rowid")};
    QStringList parameters{QStringLiteral("?1")};
    for (qsizetype i = 1; i < copied.names.size(); ++i) {
        fileNames << quoteIdentifier(copied.names[i]);
        parameters << QStringLiteral("?") + QString::number(i + 1);
    }
    SqliteStatement insert(file,
                           QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quoteIdentifier(name), fileNames.join(QLatin1String(", ")),
                                    parameters.join(QLatin1String(", "))));
    // The whole result, ordered by key, is fetched before the first insert.
    const PgResult rows =
        server.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                       .arg(quotedIdentifierList(copied.names), table.quotedName()));
    for (int row = 0; row < rows.rows(); ++row) {
        for (qsizetype i = 0; i < copied.names.size(); ++i)
            insert.bind(static_cast<int>(i) + 1,
                        storedFromServer(rows, row, static_cast<int>(i),
                                         copied.kinds[static_cast<std::size_t>(i)]));
        insert.run();
    }
    return rows.rows();
}

} // namespace

std::vector<TableCount> copyFileToServer(const QString& sqliteFile, const PgConnection& server,
                                         const QString& schema)
{
    // Read-only: here the file is only a source.
    const auto file = SqliteConnection::open(resolveCaseInsensitive(sqliteFile),
                                             SqliteConnection::Access::ReadOnly);
    std::vector<TableCount> counts;
    PgTransaction transaction(server, QStringLiteral("copy"));
    // commit is reached only after every table is copied; a throw from any table leaves it
    // unreached.
    for (const QString& name : tableNamesIn(*file))
        counts.push_back({name, copyTableToServer(*file, name, server, schema)});
    transaction.commit();
    return counts;
}

std::vector<TableCount> copyServerToFile(const PgConnection& server, const QString& schema,
                                         const QString& sqliteFile)
{
    const auto file = SqliteConnection::open(resolveCaseInsensitive(sqliteFile),
                                             SqliteConnection::Access::ReadWrite);
    std::vector<TableCount> counts;
    // As on the server side, the savepoint is committed only after every table is copied.
    SqliteSavepoint transaction(*file);
    for (const QString& name : tableNamesIn(*file))
        counts.push_back({name, copyTableToFile(server, schema, name, *file)});
    transaction.commit();
    return counts;
}

} // namespace formdesk
