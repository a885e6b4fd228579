#pragma once

#include <QString>

namespace formdesk {

// Rebuilds the damaged SQLite file at `path`: keeps its bytes beside it as
// "<path>.damaged-<yyyyMMdd-hhmmss>", builds a new file with the schema and
// every row that can still be read, and puts it in place in one rename.
// Returns false, leaving the file as it was, when nothing can be read (not a
// database at all) or the new file cannot be written. An Access file is never
// touched.
bool repairSqliteFile(const QString& path, QString* keptCopy);

} // namespace formdesk
