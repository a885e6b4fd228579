#pragma once

#include <QString>

namespace formdesk {

// Throws 3044 when the folder of `path` does not exist and 3024 when `path`
// is not a file; both name the file.
void requireExistingFile(const QString& path);

// Flushes a file, or a folder's entries, to the disk; false when it cannot.
bool syncToDisk(const QString& path);

} // namespace formdesk
