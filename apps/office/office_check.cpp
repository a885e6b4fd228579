/*
 * Checks, before a command works on a server, that every schema officeSchemas names exists there.
 * If any is absent it stops with a ToolFailure that lists the missing schemas and points to init.
 */
#include "apps/office/office_check.h"

#include "apps/office/office_schemas.h"
#include "apps/office/server_session.h"
#include "apps/office/tool_failure.h"
#include "core/db/server/pg_connection.h"

namespace formdesk::office {

void requireOfficeLaidOut(const PgConnection& server)
{
    const QStringList schemas = officeSchemas();
    // One query checks all the names: the list is bound as a single text array parameter, so no
    // name is spliced into the SQL text.
    const QStringList present = firstColumn(
        server, QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname = ANY($1::text[])"),
        {serverArray(schemas)});
    QStringList missing;
    for (const QString& schema : schemas)
        if (!present.contains(schema))
            missing << schema;
    if (!missing.isEmpty())
        throw ToolFailure(QStringLiteral("%1 holds no office yet (the schemas %2 are missing): "
                                         "run formdesk-office init first.")
                              .arg(server.serverName(), missing.join(QLatin1String(", "))));
}

} // namespace formdesk::office
