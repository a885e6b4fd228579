#pragma once

#include <QString>
#include <QStringList>

namespace formdesk::office {

// The server's schemas of the office: one per office file, and the
// programs' bookkeeping.
QStringList officeSchemas();

// `texts` as one PostgreSQL text array value, to be bound as $n::text[].
QString serverArray(const QStringList& texts);

} // namespace formdesk::office
