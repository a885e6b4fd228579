/*
 * Builds a server copy of an office for tests. It runs the server office statements, then copies
 * each server office file from the given folder into that file's schema. becomeDataPathOf points a
 * folder's setup file at the server, and scalar and count read single values back through column.
 */
#include "support/server_office.h"

#include "core/db/conversion/server_copy.h"
#include "core/db/server/pg_connection.h"
#include "core/db/server/server_schema.h"
#include "core/db/server_uri.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/platform/program_folder.h"

namespace formdesk::test {

ServerOffice::ServerOffice(const QString& folder)
{
    const auto server = PgConnection::connect(database_.uri());
    // All statements run, in their listed order, before any file is copied.
    for (const QString& statement : serverOfficeStatements())
        server->run(statement);
    for (const QString& file : serverOfficeFiles())
        copyFileToServer(folder + QLatin1Char('/') + file, *server, serverSchemaFor(file));
}

void ServerOffice::becomeDataPathOf(const QString& folder, const QString& uri) const
{
    const auto setup = SqliteConnection::open(folder + QLatin1Char('/') + datafile::setup,
                                              SqliteConnection::Access::ReadWrite);
    // Setup is cleared first, so afterwards it holds exactly one row, whose DataPath is the URI.
    setup->execute(QStringLiteral("DELETE FROM Setup"));
    SqliteStatement insert(*setup, QStringLiteral("INSERT INTO Setup (DataPath) VALUES (?1)"));
    // An empty uri means this office's own uri().
    insert.bind(1, uri.isEmpty() ? this->uri() : uri);
    insert.run();
}

QString ServerOffice::scalar(const QString& sql) const
{
    const QStringList values = column(sql);
    // Gives an empty QString when the query returns no rows.
    return values.isEmpty() ? QString() : values.front();
}

int ServerOffice::count(const QString& schemaAndTable) const
{
    // schemaAndTable is pasted into the SQL as given. toInt turns empty or non-numeric text into
    // 0.
    return scalar(QStringLiteral("SELECT count(*) FROM %1").arg(schemaAndTable)).toInt();
}

} // namespace formdesk::test
