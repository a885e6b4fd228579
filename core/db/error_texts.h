#pragma once

#include "core/db/db_error.h"
#include "core/db/repair_report.h"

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
// The same, saying also how many rows each rebuilt table refused and which
// byte ranges of the file could not be read.
QString repairNotice(const QString& file, const RepairReport& report);

// A file that cannot be opened at all can only be repaired by putting a new
// file in its place: every program on every desk must have closed it first.
QString replaceQuestion(const QString& file);

// A damaged file that could not be repaired: named, left as it is, and what
// to do.
QString unrepairedNotice(const QString& file);

} // namespace formdesk
