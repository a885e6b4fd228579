#pragma once

#include <QStringList>

class QTextStream;

namespace formdesk::office {

// Runs the office tool with its arguments (without the program's name):
// what it did goes to `out`, what went wrong to `err`. Returns the exit
// code: 0 done, 1 failed, 2 a command line it cannot take.
int runOfficeTool(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace formdesk::office
