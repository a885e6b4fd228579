#pragma once

#include <QString>

namespace formdesk {

// `name` as an SQL identifier: in double quotes, inner quotes doubled. Both
// engines read identifiers so.
inline QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace formdesk
