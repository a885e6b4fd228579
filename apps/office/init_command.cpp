#include "apps/office/init_command.h"

#include "apps/office/office_schemas.h"
#include "apps/office/server_session.h"
#include "apps/office/tool_failure.h"
#include "core/db/server/pg_connection.h"
#include "core/db/server/server_schema.h"
#include "core/db/shared/sql_identifier.h"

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
        QStringLiteral("SELECT 'schema ' || n.nspname || E'\\t' || coalesce(n.nspacl::text, '') "
                       "FROM pg_catalog.pg_namespace n WHERE n.nspname = ANY($1::text[]) "
                       "OR n.nspname = 'public' "
                       "UNION ALL "
                       "SELECT CASE c.relkind WHEN 'r' THEN 'table ' WHEN 'p' THEN 'table ' "
                       "WHEN 'i' THEN 'index ' WHEN 'S' THEN 'sequence ' WHEN 'v' THEN 'view ' "
                       "ELSE 'relation ' END || n.nspname || '.' || c.relname "
                       "|| E'\\t' || coalesce(c.relacl::text, '') "
                       "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                       "ON n.oid = c.relnamespace WHERE n.nspname = ANY($1::text[]) "
                       "UNION ALL "
                       "SELECT 'group role ' || rolname || E'\\t' FROM pg_catalog.pg_roles "
                       "WHERE rolname = $2 "
                       "UNION ALL "
                       "SELECT 'default ' || pg_catalog.split_part(setting, '=', 1) || E'\\t' || "
                       "pg_catalog.substr(setting, pg_catalog.strpos(setting, '=') + 1) "
                       "FROM pg_catalog.pg_db_role_setting s "
                       "JOIN pg_catalog.pg_database d ON d.oid = s.setdatabase "
                       "CROSS JOIN LATERAL pg_catalog.unnest(s.setconfig) AS setting "
                       "WHERE d.datname = pg_catalog.current_database() AND s.setrole = 0"),
        {schemas, role});
    OfficeObjects objects;
    for (const QString& row : rows)
        objects.insert(row.section(QLatin1Char('\t'), 0, 0), row.section(QLatin1Char('\t'), 1));
    return objects;
}

void makeRole(const PgConnection& server, const QString& role)
{
    if (numberOf(server,
                 QStringLiteral(
                     "SELECT pg_catalog.count(*) FROM pg_catalog.pg_roles WHERE rolname = $1"),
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

// The office database's defaults, which every session starts with (also each
// one a pooler opens): names are looked up in the server's catalog only, and
// a desk gone silent in the middle of a save, or waiting for a lock, frees
// the other desks within seconds.
const QStringList kDatabaseDefaults = {
    QStringLiteral("search_path = pg_catalog, pg_temp"),
    QStringLiteral("idle_in_transaction_session_timeout = '10s'"),
    QStringLiteral("lock_timeout = '5s'")};

void setDatabaseDefaults(const PgConnection& server)
{
    const QString database = quoteIdentifier(
        firstColumn(server, QStringLiteral("SELECT pg_catalog.current_database()")).value(0));
    for (const QString& setting : kDatabaseDefaults)
        server.run(QStringLiteral("ALTER DATABASE %1 SET %2").arg(database, setting));
}

// Nobody but the schema's owner makes objects in public, where they would
// stand in for the server's own functions in another role's session.
void closePublicSchema(const PgConnection& server)
{
    if (numberOf(server, QStringLiteral("SELECT pg_catalog.count(*) FROM pg_catalog.pg_namespace "
                                        "WHERE nspname = 'public'")) == 0)
        return;
    server.run(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
    // A role that does not own the schema is only warned that it revoked nothing.
    if (firstColumn(server, QStringLiteral("SELECT pg_catalog.has_schema_privilege('public', "
                                           "'public', 'CREATE')"))
            .value(0) == QLatin1String("t"))
        throw ToolFailure(
            QStringLiteral("Every role may make objects in the schema public of %1, and this "
                           "role may not take that right back: run init as the owner of the "
                           "database (or of the schema public).")
                .arg(server.serverName()));
}

const QString kPublicSchema = QStringLiteral("schema public");
const QString kDefaultPrefix = QStringLiteral("default ");

// What init changed, by kind: made, granted to the desks' role, set as the
// database's defaults, and whether public was closed.
struct OfficeChanges {
    QStringList made;
    QStringList granted;
    QStringList defaults;
    bool publicClosed = false;

    bool none() const
    {
        return made.isEmpty() && granted.isEmpty() && defaults.isEmpty() && !publicClosed;
    }
};

OfficeChanges changesBetween(const OfficeObjects& before, const OfficeObjects& after)
{
    OfficeChanges changes;
    for (auto object = after.cbegin(); object != after.cend(); ++object) {
        const QString& key = object.key();
        const bool changed = !before.contains(key) || before.value(key) != object.value();
        if (!changed)
            continue;
        if (key == kPublicSchema)
            changes.publicClosed = true;
        else if (key.startsWith(kDefaultPrefix))
            changes.defaults << QStringLiteral("%1 = %2").arg(key.mid(kDefaultPrefix.size()),
                                                              object.value());
        else if (!before.contains(key))
            changes.made << key;
        else if (!key.startsWith(QLatin1String("index ")))
            changes.granted << key;
    }
    return changes;
}

void tellChanges(const OfficeChanges& changes, const QString& role, const QString& server,
                 QTextStream& out)
{
    if (changes.none()) {
        out << QStringLiteral("The office on %1 was already laid out, with the rights of %2: "
                              "nothing changed.\n")
                   .arg(server, role);
        return;
    }
    if (!changes.made.isEmpty())
        out << QStringLiteral("Made on %1:\n  %2\n").arg(server, changes.made.join("\n  "));
    if (!changes.granted.isEmpty())
        out << QStringLiteral("Granted to %1 (rows only, no changes to tables) on:\n  %2\n")
                   .arg(role, changes.granted.join("\n  "));
    if (!changes.defaults.isEmpty())
        out << QStringLiteral("Set as the defaults of every session of the office database:\n"
                              "  %1\n")
                   .arg(changes.defaults.join("\n  "));
    if (changes.publicClosed)
        out << QStringLiteral("Taken back from every role: making objects in the schema public.\n");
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
    setDatabaseDefaults(*server);
    closePublicSchema(*server);
    const OfficeObjects after = officeObjects(*server, role);
    // Nothing new is not committed: the commit itself would write a row.
    if (before != after)
        transaction.commit();
    tellChanges(changesBetween(before, after), role, server->serverName(), out);
}

} // namespace formdesk::office
