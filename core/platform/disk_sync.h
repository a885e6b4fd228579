#pragma once

#include <QString>

namespace formdesk {

// Flushes a file, or a folder's entries, to the disk; false when it cannot.
bool syncToDisk(const QString& path);

} // namespace formdesk
