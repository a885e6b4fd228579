#pragma once

#include <QString>
#include <QStringList>

namespace formdesk {

// `name` as an SQL identifier: in double quotes, inner quotes doubled. Both
// engines read identifiers so.
inline QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// `names` as identifiers, comma-separated, as a column list reads them.
inline QString quotedIdentifierList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << quoteIdentifier(name);
    return quoted.join(QLatin1String(", "));
}

} // namespace formdesk
