#pragma once

#include "core/db/repair_report.h"

#include <QString>

namespace formdesk {

// Rebuilds the damaged SQLite file at `path` and copies the result into the
// file itself, under SQLite's lock, so that programs on other desks that
// have it open go on with the repaired content. The damaged bytes are kept
// beside it as "<path>.damaged-<yyyyMMdd-hhmmss>". Tables are made from the
// programs' delivered schemas; a table they do not deliver from its own
// CREATE TABLE statement, run only when it does nothing else. When another
// program changed the file during the rebuild, the rebuild starts over; when
// another program repaired it meanwhile, nothing is done. Only a file SQLite
// cannot open at all is replaced under its name, and only when `mayReplace`
// agrees. An Access file is never touched.
RepairReport repairSqliteFile(const QString& path, const ReplaceConsent& mayReplace = {});

} // namespace formdesk
