/*
 * Verifies and reports row counts for data copied between SQLite data files and a PostgreSQL
 * server. requireSameCounts checks three numbers for each copied table: the count in the file, the
 * count on the server and the count the copy reported. tellCopied prints the copied counts per
 * file, and rowsText supplies the singular or plural wording that both use.
 */
#include "apps/office/copy_counts.h"

#include "apps/office/server_session.h"
#include "apps/office/tool_failure.h"
#include "core/db/database.h"
#include "core/db/server/pg_connection.h"
#include "core/db/shared/sql_identifier.h"
#include "core/db/sqlite/sqlite_connection.h"

#include <QTextStream>

namespace formdesk::office {

namespace {

QString rowsText(qint64 rows)
{
    // 1 gives "1 row"; 0 gives "0 rows".
    return rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
}

qint64 rowsInFile(const SqliteConnection& file, const QString& table)
{
    // The table name is quoted as an identifier because it is spliced into the SQL text, not bound
    // as a parameter.
    SqliteStatement count(file,
                          QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table)));
    // A query that returns no row counts as 0.
    return count.next() ? count.integer(0) : 0;
}

} // namespace

void requireSameCounts(const PgConnection& server, const QString& schema, const QString& sqliteFile,
                       const CopiedFile& copied)
{
    // Read only: an import's source is an office's own data file.
    const auto file = SqliteConnection::open(resolveCaseInsensitive(sqliteFile),
                                             SqliteConnection::Access::ReadOnly);
    for (const TableCount& table : copied.tables) {
        const qint64 inFile = rowsInFile(*file, table.table);
        const qint64 onServer =
            numberOf(server, QStringLiteral("SELECT pg_catalog.count(*) FROM %1.%2")
                                 .arg(quoteIdentifier(schema), quoteIdentifier(table.table)));
        // All three numbers must agree; for example, 5 in the file and 5 on the server with 4
        // copied still fails. The loop stops at the first table that differs.
        if (inFile != onServer || table.rows != onServer)
            throw ToolFailure(QStringLiteral("The rows of %1 table %2 differ after copying: %3 in "
                                             "the file, %4 on the server, %5 copied. Nothing "
                                             "was kept.")
                                  .arg(copied.fileName, table.table, rowsText(inFile),
                                       rowsText(onServer), rowsText(table.rows)));
    }
}

void tellCopied(const std::vector<CopiedFile>& files, QTextStream& out)
{
    for (const CopiedFile& file : files) {
        out << file.fileName;
        // The note follows the name in parentheses only when it is set.
        if (!file.note.isEmpty())
            out << QStringLiteral(" (%1)").arg(file.note);
        out << QStringLiteral(":\n");
        for (const TableCount& table : file.tables)
            out << QStringLiteral("  %1: %2\n").arg(table.table, rowsText(table.rows));
    }
}

} // namespace formdesk::office
