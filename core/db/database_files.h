#pragma once

#include <QByteArray>
#include <QString>

namespace formdesk {

// Throws InvalidPath when the folder of `path` does not exist and FileNotFound when `path`
// is not a file; both name the file.
void requireExistingFile(const QString& path);

// A free name beside `path` for a copy kept of it:
// "<path>.<kind>-<yyyyMMdd-hhmmss>", with "-2", "-3"... when taken.
QString keptCopyName(const QString& path, const QString& kind);

// The first `length` bytes of a file (fewer when it is shorter; none when it
// cannot be read), read through SQLite's own file layer. A descriptor of ours
// closed on a file would drop every lock this process holds on it, those of
// its SQLite connections too: another program could then write a file that
// one of ours is in the middle of writing. SQLite keeps its descriptor open
// until its connections have let go of the file.
QByteArray readFileStart(const QString& path, int length);

// Flushes a file, or a folder's entries, to the disk; false when it cannot.
bool syncToDisk(const QString& path);

} // namespace formdesk
