#pragma once

#include <QString>

namespace formdesk {

// Throws InvalidPath when the folder of `path` does not exist and FileNotFound when `path`
// is not a file; both name the file.
void requireExistingFile(const QString& path);

// A free name beside `path` for a copy kept of it:
// "<path>.<kind>-<yyyyMMdd-hhmmss>", with "-2", "-3"... when taken.
QString keptCopyName(const QString& path, const QString& kind);

// Flushes a file, or a folder's entries, to the disk; false when it cannot.
bool syncToDisk(const QString& path);

} // namespace formdesk
