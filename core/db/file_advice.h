#pragma once

#include "core/db/db_error.h"

#include <QString>

namespace formdesk {

// What the user can do about a data file the engine could not use, in a
// sentence or two to put after the error's description; empty for an error
// that is no matter of the file (a missing record, say).
QString whatToDo(const DbError& error);

// The error as the user is told it: what is wrong, naming the file, then what
// to do about it.
QString toldProblem(const DbError& error);

// The notice of a repair: the file, that every row that could still be read
// is kept, and where the damaged bytes lie unchanged.
QString repairNotice(const QString& file, const QString& keptCopy);

// A damaged file that could not be repaired: named, left as it is, and what
// to do.
QString unrepairedNotice(const QString& file);

} // namespace formdesk
