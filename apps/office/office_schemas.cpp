/*
 * Gives the office's schema names, and turns a string list into PostgreSQL's text array literal so
 * the list can be bound as one query parameter.
 */
#include "apps/office/office_schemas.h"

#include "core/db/server/pg_connection.h"
#include "core/db/server_uri.h"

namespace formdesk::office {

QStringList officeSchemas()
{
    QStringList schemas;
    for (const QString& file : serverOfficeFiles())
        schemas << serverSchemaFor(file);
    schemas << QString::fromLatin1(kBookkeepingSchema);
    return schemas;
}

QString serverArray(const QStringList& texts)
{
    QStringList elements;
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslash just added before each quote. Example: [a, b"c] gives {"a","b\"c"}, and an empty
    // list gives {}.
    for (QString text : texts)
        elements << QLatin1Char('"') +
                        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                            .replace(QLatin1Char('"'), QLatin1String("\\\"")) +
                        QLatin1Char('"');
    return QLatin1Char('{') + elements.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace formdesk::office
