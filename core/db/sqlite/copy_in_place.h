#pragma once

#include <QString>

namespace formdesk {

// Putting a rebuilt file's content in place of a damaged one: into the file
// itself, so that the programs that have it open go on with it, or, for a
// file SQLite cannot open at all, under its name.
namespace repair {

enum class Copy {
    Done,
    Again,      // another program changed the file, or holds it: start over
    CannotOpen, // SQLite cannot open the file to copy into it
    Failed,
};

// Copies the rebuilt file's pages into the damaged file itself, through a
// connection of its own: the name stays on the same file, and every program
// that has it open reads the new content at its next look (SQLite compares
// the change counter). The first step takes the file for writing; when it
// changed since `counterSeen`, nothing is copied and the repair starts over.
Copy copyInPlace(const QString& rebuilt, const QString& path, quint32 counterSeen);

// Only for a file SQLite cannot open at all, after every program has closed
// it: the rebuilt file takes its name, with the damaged file's access; a
// journal beside it goes with `keptCopy`. False when the rename fails.
bool replaceUnderName(const QString& rebuilt, const QString& path, const QString& keptCopy);

// The rebuilt file starts where the damaged one's change counter stands:
// a program that has the damaged file open compares the counter with the one
// it read last, and a rebuilt file that happened to end on the same number
// would leave it reading its old pages. SQLite counts this copy on.
bool continueChangeCounter(const QString& rebuilt, quint32 damagedCounter);

} // namespace repair
} // namespace formdesk
