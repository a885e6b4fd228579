#include "apps/office/init_command.h"

#include "apps/office/office_schemas.h"
#include "apps/office/server_session.h"
#include "core/db/pg_connection.h"
#include "core/db/server_schema.h"
#include "core/db/sql_identifier.h"

#include <QMap>
#include <QTextStream>

namespace formdesk::office {

namespace {

// What the office is on the server: each schema, relation and the role by a
// line of its kind and name, with its grants.
using OfficeObjects = QMap<QString, QString>;

OfficeObjects officeObjects(const PgConnection& server, const QString& role)
{
    const QString schemas = serverArray(officeSchemas());
    const QStringList rows = firstColumn(
        server,
        QStringLiteral(
            "SELECT 'schema ' || n.nspname || E'\\t' || coalesce(n.nspacl::text, '') "
            "FROM pg_namespace n WHERE n.nspname = ANY($1::text[]) "
            "UNION ALL "
            "SELECT CASE c.relkind WHEN 'r' THEN 'table ' WHEN 'p' THEN 'table ' "
            "WHEN 'i' THEN 'index ' WHEN 'S' THEN 'sequence ' WHEN 'v' THEN 'view ' "
            "ELSE 'relation ' END || n.nspname || '.' || c.relname "
            "|| E'\\t' || coalesce(c.relacl::text, '') "
            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = ANY($1::text[]) "
            "UNION ALL "
            "SELECT 'group role ' || rolname || E'\\t' FROM pg_roles WHERE rolname = $2"),
        {schemas, role});
    OfficeObjects objects;
    for (const QString& row : rows)
        objects.insert(row.section(QLatin1Char('\t'), 0, 0), row.section(QLatin1Char('\t'), 1));
    return objects;
}

void makeRole(const PgConnection& server, const QString& role)
{
    if (numberOf(server, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = $1"),
                 {role}) == 0)
        server.run(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(quoteIdentifier(role)));
}

// A desk reads and writes rows and draws keys; it never changes a table.
void grantDeskRights(const PgConnection& server, const QString& role)
{
    const QString grantee = quoteIdentifier(role);
    for (const QString& schema : officeSchemas()) {
        const QString name = quoteIdentifier(schema);
        server.run(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(name, grantee));
        server.run(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN "
                                  "SCHEMA %1 TO %2")
                       .arg(name, grantee));
        server.run(
            QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(name, grantee));
    }
}

void tellChanges(const OfficeObjects& before, const OfficeObjects& after, const QString& role,
                 const QString& server, QTextStream& out)
{
    QStringList made;
    QStringList granted;
    for (auto object = after.cbegin(); object != after.cend(); ++object) {
        if (!before.contains(object.key()))
            made << object.key();
        if (before.value(object.key()) != object.value() && !object.key().startsWith("index "))
            granted << object.key();
    }
    if (made.isEmpty() && granted.isEmpty()) {
        out << QStringLiteral("The office on %1 was already laid out, with the rights of %2: "
                              "nothing changed.\n")
                   .arg(server, role);
        return;
    }
    if (!made.isEmpty())
        out << QStringLiteral("Made on %1:\n  %2\n").arg(server, made.join("\n  "));
    if (!granted.isEmpty())
        out << QStringLiteral("Granted to %1 (rows only, no changes to tables) on:\n  %2\n")
                   .arg(role, granted.join("\n  "));
}

} // namespace

void initOffice(const QString& uri, const QString& role, QTextStream& out)
{
    const auto server = connectToServer(uri);
    PgTransaction transaction(*server, QString());
    const OfficeObjects before = officeObjects(*server, role);
    for (const QString& statement : serverOfficeStatements())
        server->run(statement);
    makeRole(*server, role);
    grantDeskRights(*server, role);
    const OfficeObjects after = officeObjects(*server, role);
    // Nothing new is not committed: the commit itself would write a row.
    if (before != after)
        transaction.commit();
    tellChanges(before, after, role, server->serverName(), out);
}

} // namespace formdesk::office
