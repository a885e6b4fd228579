#include "support/server_office.h"

#include "core/db/office_server.h"
#include "core/db/pg_connection.h"
#include "core/db/server_schema.h"
#include "support/program_folder.h"

namespace formdesk::test {

ServerOffice::ServerOffice(const TemporaryProgramFolder& folder)
{
    const auto server = PgConnection::connect(database_.uri());
    for (const QString& statement : serverOfficeStatements())
        server->run(statement);
    for (const QString& file : serverOfficeFiles())
        copyFileToServer(folder.file(file), *server, serverSchemaFor(file));
}

void ServerOffice::becomeDataPathOf(const TemporaryProgramFolder& folder) const
{
    folder.exec(QStringLiteral("SETUPTAC.MDB"), QStringLiteral("DELETE FROM Setup"));
    folder.exec(QStringLiteral("SETUPTAC.MDB"),
                QStringLiteral("INSERT INTO Setup (DataPath) VALUES ('%1')").arg(uri()));
}

QString ServerOffice::scalar(const QString& sql) const
{
    const QStringList values = column(sql);
    return values.isEmpty() ? QString() : values.front();
}

int ServerOffice::count(const QString& schemaAndTable) const
{
    return scalar(QStringLiteral("SELECT count(*) FROM %1").arg(schemaAndTable)).toInt();
}

} // namespace formdesk::test
