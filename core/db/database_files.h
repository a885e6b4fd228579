#pragma once

#include "core/platform/disk_sync.h"

#include <QByteArray>
#include <QString>

namespace formdesk {

// Throws InvalidPath when the folder of `path` does not exist and FileNotFound when `path`
// is not a file; both name the file.
void requireExistingFile(const QString& path);

// A free name beside `path` for a copy kept of it:
// "<path>.<kind>-<yyyyMMdd-hhmmss>", with "-2", "-3"... when taken.
QString keptCopyName(const QString& path, const QString& kind);

// A file made to take `original`'s place takes its mode and group, so that
// the other desks' users, who share the folder through its group, may still
// open it. A group its owner is no member of stays the owner's own.
void takeAccessOf(const QString& original, const QString& made);

// The first `length` bytes of a file (fewer when it is shorter; none when it
// cannot be read), read through SQLite's own file layer. A descriptor of ours
// closed on a file would drop every lock this process holds on it, those of
// its SQLite connections too: another program could then write a file that
// one of ours is in the middle of writing. SQLite keeps its descriptor open
// until its connections have let go of the file.
QByteArray readFileStart(const QString& path, int length);

} // namespace formdesk
