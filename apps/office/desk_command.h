#pragma once

#include <QString>

class QTextStream;

namespace formdesk::office {

// Writes the server's URI into the set-up row of the program folder's
// SETUPTAC.MDB as its data path (making the row when the table has none).
void pointDeskAtServer(const QString& uri, const QString& programFolder, QTextStream& out);

} // namespace formdesk::office
